// Sound start-up and shut-down: the host's output, the two tunes and the bark, by their ids.
#pragma once

// Starts the host's sound, loads the music and the bark, plays the menu music. An output that will
// not start is tried again for a second, pumpWhileWaiting called between the tries.
void InitSound(void (*pumpWhileWaiting)());
void ShutdownSound();  // stops and frees the music and the bark, closes the output
