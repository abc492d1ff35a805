// Keyboard and gamepads: the keys and pad buttons the game binds (its facts name them) press its
// buttons, pause it or switch fullscreen; keys also type the player's name.
import {toggleFullscreen} from './layout.js';
import {page, press, sources} from './shared.js';

const PADS = 8;  // gamepads followed at once
// The USB usage numbers (the game's key numbers) of the keys the browser names (e.code) apart
// from the letters, digits and F1..F12.
const USAGES = {
  Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45, Equal: 46,
  BracketLeft: 47, BracketRight: 48, Backslash: 49, Semicolon: 51, Quote: 52, Backquote: 53,
  Comma: 54, Period: 55, Slash: 56, CapsLock: 57, Insert: 73, Home: 74, PageUp: 75, Delete: 76,
  End: 77, PageDown: 78, ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81, ArrowUp: 82,
  NumpadEnter: 88, ControlLeft: 224, ShiftLeft: 225, AltLeft: 226, MetaLeft: 227,
  ControlRight: 228, ShiftRight: 229, AltRight: 230, MetaRight: 231,
};
const pads = [];  // per gamepad slot: the buttons and stick last handed to the game, or null

// The usage number of a key the browser names, 0 for one the game cannot bind.
export function usage(code) {
  let m;
  if ((m = /^Key([A-Z])$/.exec(code))) return 4 + m[1].charCodeAt(0) - 65;
  if ((m = /^Digit([0-9])$/.exec(code))) return 30 + (Number(m[1]) + 9) % 10;
  if ((m = /^F([1-9]|1[0-2])$/.exec(code))) return 57 + Number(m[1]);
  return USAGES[code] || 0;
}

const plain = (e) => !e.ctrlKey && !e.metaKey && !e.altKey;

// A key also types, for the name entry: a printable character, Backspace or Enter.
function typed(e) {
  const {backspace, enter, first, last} = page.facts.typed;
  let c = 0;
  if (e.key === 'Backspace') c = backspace;
  else if (e.key === 'Enter') c = enter;
  else if (e.key.length === 1) c = e.key.charCodeAt(0);
  if (c === backspace || c === enter || (c >= first && c <= last)) page.game._WebTyped(c);
  if (c === backspace) e.preventDefault();
}

function key(e, down) {
  const {game, facts} = page;
  if (!game) return;
  const code = usage(e.code);
  let bound = false;
  facts.keys.forEach(([k, button], i) => {
    if (k !== code) return;
    press(button, down, sources.key(i));  // a held key's repeats press A again, as the device did
    bound = true;
  });
  if (bound) e.preventDefault();
  if (!down || !plain(e)) return;
  const pause = facts.pauseKeys.find(([k]) => k === code);
  if (pause && !bound && !e.repeat) game._WebPause(pause[1]);
  typed(e);
  if (code === facts.fullscreenKey && !e.repeat && !game._WebTakesText()) toggleFullscreen();
}

// A gamepad's buttons and stick now against what the game was last told.
function padChange(slot, old, now) {
  page.facts.pads.forEach(([, button], k) => {
    if (now.buttons[k] !== old.buttons[k]) press(button, now.buttons[k], sources.pad(slot));
  });
  for (let a = 0; a < 2; a++)
    if (now.axes[a] !== old.axes[a]) page.game._WebStick(sources.stick(slot), a, now.axes[a]);
}

const pressed = (pad, b) => !!(pad.buttons[b] && pad.buttons[b].pressed);

// Gamepads are read once a frame: changes go to the game as presses, releases and stick moves.
// A pad without the standard layout has only its A, its first button.
export function pollPads() {
  const {game, facts} = page;
  const list = navigator.getGamepads ? navigator.getGamepads() : [];
  const followed = Math.min(PADS, Math.floor((facts.sources - sources.pad(0)) / 2));
  const idle = {buttons: facts.pads.map(() => false), axes: [0, 0]};
  for (let i = 0; i < followed; i++) {
    const pad = list[i];
    const old = pads[i];
    if (!pad || !pad.connected) {
      if (old) padChange(i, old, idle);
      pads[i] = null;
      continue;
    }
    const standard = pad.mapping === 'standard';
    const start = standard && pressed(pad, facts.padStart);
    if (start && !(old && old.start)) game._WebPause(facts.startKey);
    const now = {
      start,
      buttons: facts.pads.map(([b, button]) =>
        (standard || button === facts.buttons.a) && pressed(pad, standard ? b : 0)),
      axes: [0, 1].map((a) => Math.round((pad.axes[a] || 0) * 32767)),
    };
    padChange(i, old || idle, now);
    pads[i] = now;
  }
}

// Every key and pad button let go, as far as the page knows (the game is told apart).
export function releaseKeys() {
  pads.fill(null);
}

export function listen() {
  window.addEventListener('keydown', (e) => key(e, true));
  window.addEventListener('keyup', (e) => key(e, false));
}
