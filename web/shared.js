// The state the page's modules share: the game, the facts it hands over, the page's elements.
const element = (id) => document.getElementById(id);

export const page = {
  game: null,  // the game being played, once it is loaded
  facts: null,  // what the game tells the page (its WebFacts): size, keys, buttons, storage
  scale: 1,  // device pixels a picture pixel has on the page (a whole number, at least 1)
  canvas: element('screen'),  // the picture
  dpad: element('dpad'),  // the touch d-pad
  abutton: element('abutton'),  // the touch A button
  fullscreen: element('fullscreen'),  // the corner button that switches fullscreen
  settings: element('settings'),  // the corner button that opens the game's settings
  pause: element('pause'),  // the corner button that pauses the game, or lets it go on
  note: element('note'),  // a line at the bottom telling the player what went wrong
  strip: element('strip'),  // the world table's strip above the picture (hidden without a server)
};

// Tells the player something on the page's bottom line.
export function tell(text) {
  page.note.textContent = text;
  page.note.classList.add('shown');
}

// Presses or lets go of one of the game's buttons for one source (a key, a finger, a pad).
export function press(button, down, source) {
  if (page.game) page.game._WebButton(button, down ? 1 : 0, source);
}

// The game's button sources, each source held apart: the bound keys, then the touch d-pad's
// four directions and its A button, then two a gamepad (its buttons, its stick).
export const sources = {
  key: (i) => i,
  touch: (i) => page.facts.keySources + i,
  pad: (slot) => page.facts.keySources + 5 + 2 * slot,
  stick: (slot) => page.facts.keySources + 6 + 2 * slot,
};
