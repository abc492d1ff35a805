// Back buffer primitives: clear, and the sound indicator in the bottom-right corner.
#pragma once

#include <cstdint>

void ClearBackBuffer(int value);     // every byte to value's low 8 bits
void DrawSpeakerIcon(int x, int y);  // the 16 x 16 speaker picture, opaque
void DrawMuteCross();                // the red cross, while sound is off
