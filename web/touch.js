// The touch controls: the on-screen d-pad and A button, held by any number of fingers at once,
// and a touch or click on the picture, which is the stylus.
import {page, press, sources} from './shared.js';

const DIRECTIONS = ['up', 'down', 'left', 'right'];  // the d-pad's, as the game names its buttons
const dpadPointers = new Map();  // pointers down on the d-pad, each with its direction or -1
const aPointers = new Set();  // pointers down on the A button

// The direction of the pointer from the d-pad's middle, which presses nothing (-1).
function dpadDirection(e) {
  const r = page.dpad.getBoundingClientRect();
  const dx = e.clientX - (r.left + r.width / 2);
  const dy = e.clientY - (r.top + r.height / 2);
  if (Math.hypot(dx, dy) < r.width * 0.12) return -1;
  if (Math.abs(dx) > Math.abs(dy)) return dx < 0 ? 2 : 3;
  return dy < 0 ? 0 : 1;
}

function pressDirection(direction, down) {
  press(page.facts.buttons[DIRECTIONS[direction]], down, sources.touch(direction));
}

// A pointer on the d-pad now points in a direction (-1: none), or has left it (undefined).
function dpadSet(pointer, direction) {
  const old = dpadPointers.has(pointer) ? dpadPointers.get(pointer) : -1;
  if (direction === undefined) dpadPointers.delete(pointer);
  else dpadPointers.set(pointer, direction);
  const now = direction === undefined ? -1 : direction;
  if (now === old) return;
  const held = new Set(dpadPointers.values());
  if (old >= 0 && !held.has(old)) pressDirection(old, false);
  if (now >= 0) pressDirection(now, true);
  page.dpad.className = 'control ' + DIRECTIONS.filter((n, i) => held.has(i)).join(' ');
}

// The A button is down while any pointer holds it.
function aSet(pointer, down) {
  const before = aPointers.size;
  if (down) aPointers.add(pointer);
  else aPointers.delete(pointer);
  const held = aPointers.size > 0;
  if ((before > 0) !== held) press(page.facts.buttons.a, held, sources.touch(DIRECTIONS.length));
  page.abutton.classList.toggle('held', held);
}

// Every finger lifted, as far as the page knows (the game is told apart).
export function releaseTouch() {
  dpadPointers.clear();
  aPointers.clear();
  page.dpad.className = 'control';
  page.abutton.classList.remove('held');
}

// A press on the picture: the stylus at that picture pixel.
function tap(e) {
  if (!page.game || (e.pointerType === 'mouse' && e.button !== 0)) return;
  const {width, height} = page.facts;
  const r = page.canvas.getBoundingClientRect();
  const x = Math.floor((e.clientX - r.left) * width / r.width);
  const y = Math.floor((e.clientY - r.top) * height / r.height);
  page.game._WebTap(x, y);
}

// Each pointer held by the control it went down on, until it is lifted or taken away.
export function listen() {
  const {canvas, dpad, abutton} = page;
  const ends = ['pointerup', 'pointercancel', 'lostpointercapture'];
  canvas.addEventListener('pointerdown', tap);
  dpad.addEventListener('pointerdown', (e) => {
    if (!page.facts) return;
    dpad.setPointerCapture(e.pointerId);
    dpadSet(e.pointerId, dpadDirection(e));
  });
  dpad.addEventListener('pointermove', (e) => {
    if (dpadPointers.has(e.pointerId)) dpadSet(e.pointerId, dpadDirection(e));
  });
  for (const type of ends) dpad.addEventListener(type, (e) => dpadSet(e.pointerId, undefined));
  abutton.addEventListener('pointerdown', (e) => {
    if (!page.facts) return;
    abutton.setPointerCapture(e.pointerId);
    aSet(e.pointerId, true);
  });
  for (const type of ends) abutton.addEventListener(type, (e) => aSet(e.pointerId, false));
}
