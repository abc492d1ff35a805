// Layout and scaling: the picture by whole device pixels, the touch controls under or beside it
// (on the side, at the size and shown as the game's settings say), the frames shown on the
// canvas, and fullscreen.
import {page} from './shared.js';

const SIZES = [0.75, 1, 1.25];  // the touch buttons' sizes: small, medium, large
const CORNER_STEP = 42;  // CSS pixels from one corner button's right edge to the next one's
let picture = null;  // the canvas's pixels: the game's size, or a whole multiple of it
let part = null;  // rows of the canvas's pixels, for a picture between frames
let touchSettings = {right: false, size: 1, shown: true};  // as the game's settings have them

// A canvas of width x height pixels, and the pixels it is drawn from.
function sizeCanvas(width, height) {
  page.canvas.width = width;
  page.canvas.height = height;
  picture = page.canvas.getContext('2d').createImageData(width, height);
}

// Sizes the canvas as the game's picture; the touch controls show from now on, when there is
// a picture to place them by.
export function setUpPicture() {
  sizeCanvas(page.facts.width, page.facts.height);
  document.body.classList.add('ready');
}

// Rows top .. top + rows - 1 of a picture of the game, R, G, B, A bytes a pixel: a frame, or the
// moving part of one between two frames at the scale the game was told (tellScale).
export function show(rgba, width, height, top, rows) {
  if (width !== picture.width || height !== picture.height) sizeCanvas(width, height);
  const context = page.canvas.getContext('2d');
  if (rows === height) {
    picture.data.set(rgba);
    context.putImageData(picture, 0, 0);
  } else {
    if (!part || part.width !== width || part.height !== rows)
      part = context.createImageData(width, rows);
    part.data.set(rgba);
    context.putImageData(part, 0, top);
  }
  if (window.murkoFirstFrameMs === undefined) window.murkoFirstFrameMs = performance.now();
}

// Device pixels per picture pixel: the largest whole number that fits, with the touch
// controls under the picture (portrait) or beside it (landscape).
export function layout() {
  if (!page.facts) return;
  const {width, height} = page.facts;
  const {canvas} = page;
  const ratio = window.devicePixelRatio || 1;
  const vw = window.innerWidth;
  const vh = window.innerHeight;
  const touch = document.body.classList.contains('touch') && touchSettings.shown;
  const portrait = vh >= vw;
  const band = touch && portrait ? Math.min(vh * 0.32, 260) : 0;
  const side = touch && !portrait ? Math.min(vw * 0.22, 220) : 0;
  const strip = page.strip.hidden ? 0 : page.strip.offsetHeight;  // the world table's, above
  const roomW = (vw - 2 * side) * ratio;
  const roomH = (vh - band - strip) * ratio;
  const fit = Math.min(roomW / width, roomH / height);
  const scale = fit >= 1 ? Math.floor(fit) : fit;
  const w = Math.floor(width * scale);
  const h = Math.floor(height * scale);
  page.scale = Math.max(1, Math.floor(scale));
  tellScale();
  const left = Math.floor((vw * ratio - w) / 2);
  const top = Math.floor(strip * ratio + (roomH - h) / 2);
  Object.assign(canvas.style, {left: left / ratio + 'px', top: top / ratio + 'px',
    width: w / ratio + 'px', height: h / ratio + 'px'});
  corner().forEach((button, i) => Object.assign(button.style,
    {top: strip + 6 + 'px', right: 6 + i * CORNER_STEP + 'px', left: 'auto', bottom: 'auto'}));
  if (touch) placeControls(portrait, (top + h) / ratio, side);
}

// The game makes its pictures between frames as fine as the page shows them.
export function tellScale() {
  if (page.game) page.game._WebSetScale(page.scale);
}

// The corner buttons, from the right: fullscreen, settings, pause.
const corner = () => [page.fullscreen, page.settings, page.pause];

// The d-pad and the A button: under the picture's bottom edge, or in the side bands; the d-pad on
// the left, or (mirrored) on the right.
function placeControls(portrait, under, side) {
  const {dpad, abutton} = page;
  const vw = window.innerWidth;
  const vh = window.innerHeight;
  const scale = SIZES[touchSettings.size] || 1;
  let size, dpadX, aX, y;
  if (portrait) {
    const room = vh - under;
    size = Math.min(room * 0.8 * scale, vw * 0.44 * scale, room * 0.96, vw * 0.5);
    y = under + (room - size) / 2;
    dpadX = vw * 0.04;
    aX = vw * 0.96 - size * 0.62;
    const shown = corner().filter((button) => getComputedStyle(button).display !== 'none');
    const first = (vw - 36) / 2 - (shown.length - 1) * CORNER_STEP / 2;  // centred under it
    shown.forEach((button, i) => Object.assign(button.style,
      {top: 'auto', bottom: '6px', right: first + i * CORNER_STEP + 'px'}));
  } else {
    size = Math.min(side * 0.9 * scale, vh * 0.6 * scale, side * 0.98);
    y = (vh - size) / 2;
    dpadX = (side - size) / 2;
    aX = vw - side + (side - size * 0.62) / 2;
  }
  if (touchSettings.right) [dpadX, aX] = [vw - dpadX - size, vw - aX - size * 0.62];
  Object.assign(dpad.style, {left: dpadX + 'px', top: y + 'px', width: size + 'px',
    height: size + 'px'});
  Object.assign(abutton.style, {left: aX + 'px', top: y + size * 0.19 + 'px',
    width: size * 0.62 + 'px', height: size * 0.62 + 'px', fontSize: size * 0.22 + 'px'});
}

// Where the touch buttons stand, how big and whether they show, as the game's settings say.
export function configureTouch(settings) {
  touchSettings = settings;
  document.body.classList.toggle('touchhidden', !settings.shown);
  layout();
}

// Whether the page shows touch buttons: a finger was seen (or the pointer is coarse).
export const touchScreen = () => document.body.classList.contains('touch');

// The touch controls shown (a finger was seen) or hidden (a mouse was).
export function setTouch(on) {
  if (document.body.classList.contains('touch') === on) return;
  document.body.classList.toggle('touch', on);
  layout();
}

export function toggleFullscreen() {
  const d = document;
  if (d.fullscreenElement || d.webkitFullscreenElement) {
    (d.exitFullscreen || d.webkitExitFullscreen).call(d);
    return;
  }
  const root = d.documentElement;
  const enter = root.requestFullscreen || root.webkitRequestFullscreen;
  if (!enter) return;
  Promise.resolve(enter.call(root)).then(() => {
    if (screen.orientation && screen.orientation.lock)
      return screen.orientation.lock('portrait').catch(() => {});
  }).catch(() => {});
}

// Lays the page out now and whenever the window or the strip (its lines) changes; pointers tell
// touch from mouse.
export function listen() {
  setTouch(window.matchMedia('(pointer: coarse)').matches);
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  new ResizeObserver(layout).observe(page.strip);
  window.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'touch') setTouch(true);
    if (e.pointerType === 'mouse') setTouch(false);
  }, true);
  page.fullscreen.addEventListener('click', toggleFullscreen);
}
