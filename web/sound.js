// Sound start: browsers let a page play sound only after a touch, click or key; a hidden tab
// stops it until the tab shows again.
import {page} from './shared.js';

let wasRunning = false;  // sound played when the page was hidden

function audioContext() {
  return page.game && page.game.SDL2 && page.game.SDL2.audioContext;
}

function wakeSound() {
  const audio = audioContext();
  if (audio && audio.state === 'suspended' && !document.hidden) audio.resume();
}

// The tab was hidden (the sound stops) or shown again (it goes on if it played before).
export function soundHidden(hidden) {
  const audio = audioContext();
  if (hidden) {
    wasRunning = !!audio && audio.state === 'running';
    if (wasRunning) audio.suspend();
  } else if (audio && wasRunning) {
    audio.resume();
  }
}

// Whether this browser can play sound at all.
export const canPlay = () => !!(window.AudioContext || window.webkitAudioContext);

export function listen() {
  for (const type of ['pointerdown', 'pointerup', 'keydown', 'touchend'])
    window.addEventListener(type, wakeSound, true);
}
