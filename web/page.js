// The web edition's page: starts the game and ties the page's modules to the browser's events.
// An embedding page may set window.murkoStart = {argv, files} before this script runs.
import {offer} from './headless.js';
import * as keys from './keys.js';
import * as layout from './layout.js';
import {factsOf, newGame, ready, writeFiles} from './loader.js';
import {keySeed, loadKey, signRun, takeKeySeed} from './player_key.js';
import {page, tell} from './shared.js';
import * as sound from './sound.js';
import {keepScores, mountScores, suspend} from './storage.js';
import * as touch from './touch.js';
import * as world from './world.js';

function failed(what) {
  console.error(what);
  page.canvas.style.display = 'none';
  tell('Murko-Dog could not start: ' + (what && what.message ? what.message : what));
}

// Every button the page holds let go: the window lost the keyboard, or the tab was hidden.
function releaseEverything() {
  touch.releaseTouch();
  keys.releaseKeys();
  if (page.game) page.game._WebReleaseAll();
}

// A hidden tab pauses the game at once and puts the run away, as the browser may drop it.
function hiddenChanged() {
  sound.soundHidden(document.hidden);
  if (!document.hidden) return;
  releaseEverything();
  if (page.game) page.game._WebLookedAway();
  suspend();
}

// The player's key, read while the game loads (a watched run sends nothing).
const keyLoaded = ready && !world.watching ? loadKey() : null;

// The game, its facts read, its folder and the player's key read from IndexedDB, then started.
function start() {
  return newGame({
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    murkoShow: layout.show,
    murkoNote: world.note,
    murkoStopped: () => {
      if (world.watching) return world.ended();
      keepScores();
      tell('Murko-Dog has ended; reload the page to play again.');
    },
    murkoConfigure: (config) => {
      keys.configure(config);
      layout.configureTouch(config.touch);
    },
    murkoCapture: keys.capture,
    murkoHeld: (held) => {  // the pause button lets a held game go on
      page.pause.classList.toggle('held', held);
      page.pause.title = held ? 'Go on (P, Esc)' : 'Pause (P, Esc)';
      page.pause.setAttribute('aria-label', held ? 'Go on' : 'Pause');
    },
    murkoTouchScreen: layout.touchScreen,
    murkoSignRun: signRun,
    murkoKeySeed: keySeed,
    murkoTakeKeySeed: takeKeySeed,
    preMainLoop: world.watching ? null : keys.pollPads,
    postMainLoop: world.watching ? null : keepScores,
  }).then((m) => {
    page.facts = factsOf(m);
    layout.setUpPicture();
    layout.layout();
    // a watched run keeps nothing: the player's own folder is not even read
    return world.watching ? m : Promise.all([mountScores(m), keyLoaded]).then(() => m);
  }).then((m) => world.gameArgs(window.murkoStart || {}).then(({argv, files}) => {
    if (!sound.canPlay()) argv.push('--audio', 'nosound');
    writeFiles(m.FS, '/play', files);
    page.game = m;
    layout.tellScale();
    m.callMain(argv);
    if ('serviceWorker' in navigator && location.protocol !== 'file:')
      navigator.serviceWorker.register('sw.js')
        .catch((e) => console.warn('murko: offline play unavailable:', e));
  }));
}

offer();
if (ready) {
  world.listen();
  layout.listen();
  if (!world.watching) {  // a watched run takes no input but its own strip's
    touch.listen();
    keys.listen();
  }
  sound.listen();
  window.addEventListener('blur', releaseEverything);
  document.addEventListener('visibilitychange', hiddenChanged);
  window.addEventListener('pagehide', suspend);
  window.addEventListener('contextmenu', (e) => e.preventDefault());
  page.settings.addEventListener('click', () => {
    page.settings.blur();  // Space or Enter must not press it again
    if (page.game) page.game._WebSettings();
  });
  page.pause.addEventListener('click', () => {
    page.pause.blur();  // as the settings button
    if (page.game) keys.togglePause();  // as a pad's Start: on a touch screen, the only pause
  });
  ready.then(start).catch(failed);
} else {
  page.canvas.style.display = 'none';
  page.fullscreen.style.display = 'none';
  page.settings.style.display = 'none';
  page.pause.style.display = 'none';
  document.getElementById('nowasm').hidden = false;
}
