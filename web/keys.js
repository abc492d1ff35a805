// Keyboard and gamepads: the keys and pad buttons the game binds (it tells the page at its start
// and at every change) press its buttons, pause it or open its settings; F switches fullscreen;
// keys also type the player's name. While the game asks for a key or a pad button to bind, the
// next one pressed goes to it as it is.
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
let bound = null;  // what the game binds: keys, pause keys, pad buttons, gamepads on or off
let capturing = false;  // the game waits for a key or a pad button to bind

// The usage number of a key the browser names, 0 for one the game cannot bind.
export function usage(code) {
  let m;
  if ((m = /^Key([A-Z])$/.exec(code))) return 4 + m[1].charCodeAt(0) - 65;
  if ((m = /^Digit([0-9])$/.exec(code))) return 30 + (Number(m[1]) + 9) % 10;
  if ((m = /^F([1-9]|1[0-2])$/.exec(code))) return 57 + Number(m[1]);
  if ((m = /^Numpad([1-9])$/.exec(code))) return 88 + Number(m[1]);
  return USAGES[code] || (code === 'Numpad0' ? 98 : 0);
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
  if (!game || !bound) return;
  const code = usage(e.code);
  if (capturing) {  // the key goes to the binding, and to nothing else
    if (code) e.preventDefault();
    if (code && down && !e.repeat) game._WebBind(0, code);
    return;
  }
  let pressed = false;
  bound.keys.forEach(([k, button], i) => {
    if (k !== code) return;
    press(button, down, sources.key(i));  // a held key's repeats press A again, as the device did
    pressed = true;
  });
  if (pressed || (code && code === bound.settingsKey)) e.preventDefault();
  if (!down || !plain(e)) return;
  const pause = bound.pauseKeys.find(([k]) => k === code);
  if (pause && !e.repeat) game._WebPause(pause[1]);
  if (code && code === bound.settingsKey && !e.repeat) game._WebSettings();
  typed(e);
  if (code === facts.fullscreenKey && !e.repeat && !game._WebTakesText()) toggleFullscreen();
}

// A gamepad's buttons and stick now against what the game was last told.
function padChange(slot, old, now) {
  bound.pads.forEach(([, button], k) => {
    if (now.buttons[k] !== old.buttons[k]) press(button, now.buttons[k], sources.pad(slot));
  });
  for (let a = 0; a < 2; a++)
    if (now.axes[a] !== old.axes[a]) page.game._WebStick(sources.stick(slot), a, now.axes[a]);
}

const pressed = (pad, b) => !!(pad.buttons[b] && pad.buttons[b].pressed);

// What a pad's bound buttons hold, by the standard buttons held (all): a pad without the standard
// layout has only its A, its first button.
function boundHeld(all, standard) {
  return bound.pads.map(([b, button]) =>
    standard ? all[b] : button === page.facts.buttons.a && all[0]);
}

// One followed pad against what it held at the last poll: a button newly pressed is the one a
// binding waits for; else the pause's and the settings' buttons act, and the rest press the
// game's buttons.
function pollPad(i, pad, old, idle) {
  const {game, facts} = page;
  const standard = pad.mapping === 'standard';
  const all = Array.from({length: facts.padButtons}, (_, b) => pressed(pad, b));
  const newly = (b) => all[b] && !(old && old.all[b]);
  if (capturing) {
    const b = all.findIndex((on, b) => newly(b));
    if (b >= 0 && standard) game._WebBind(1, b);
    pads[i] = {...(old || idle), all};
    return;
  }
  if (standard && newly(bound.padPause)) game._WebPause(bound.startKey);
  if (standard && newly(bound.padSettings)) game._WebSettings();
  const now = {
    all,
    standard,
    buttons: boundHeld(all, standard),
    axes: [0, 1].map((a) => Math.round((pad.axes[a] || 0) * 32767)),
  };
  padChange(i, old || idle, now);
  pads[i] = now;
}

// Gamepads are read once a frame: changes go to the game as presses, releases and stick moves.
// Whether the key (by its usage number) is one the game pauses with.
export const pausesWith = (code) => !!bound && bound.pauseKeys.some(([k]) => k === code);

// Pauses the game, or lets it go on, as a pad's Start does.
export const togglePause = () => bound && page.game._WebPause(bound.startKey);

export function pollPads() {
  const {facts} = page;
  if (!bound) return;
  const list = bound.gamepad && navigator.getGamepads ? navigator.getGamepads() : [];
  const followed = Math.min(PADS, Math.floor((facts.sources - sources.pad(0)) / 2));
  const idle = {all: [], buttons: bound.pads.map(() => false), axes: [0, 0]};
  for (let i = 0; i < followed; i++) {
    const pad = list[i];
    if (pad && pad.connected) {
      pollPad(i, pad, pads[i], idle);
      continue;
    }
    if (pads[i]) padChange(i, pads[i], idle);
    pads[i] = null;
  }
}

// Every key and pad button let go, as far as the page knows (the game is told apart).
export function releaseKeys() {
  pads.fill(null);
}

// What the game binds now. The game has let every button go; a pad button still held counts as
// held under the new bindings, so it does not press again.
export function configure(config) {
  bound = config;
  for (const pad of pads) if (pad) pad.buttons = boundHeld(pad.all, pad.standard);
}

// The game waits for a key or pad button to bind, or no longer does.
export function capture(on) {
  capturing = on;
}

export function listen() {
  window.addEventListener('keydown', (e) => key(e, true));
  window.addEventListener('keyup', (e) => key(e, false));
}
