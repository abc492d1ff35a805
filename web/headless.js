// The page's API for scripts and tests: window.murkoHeadless, a headless run of a fresh game,
// window.murkoState, the running game's state, window.murkoFrames, its frames so far, and
// window.murkoKeySeed and murkoTakeKeySeed, the player's key read and replaced.
import {newGame, ready, writeFiles} from './loader.js';
import {page} from './shared.js';

// The files of a folder and those below it, by their names relative to it.
function readFolder(fs, dir, prefix, out) {
  for (const name of fs.readdir(dir)) {
    if (name === '.' || name === '..') continue;
    const path = dir + '/' + name;
    const mode = fs.stat(path).mode;
    if (fs.isDir(mode)) readFolder(fs, path, prefix + name + '/', out);
    else if (fs.isFile(mode)) out[prefix + name] = fs.readFile(path);
  }
  return out;
}

// A headless run of a fresh game, as a process of the native program would make it:
// argv after the program's name, files (name to string or Uint8Array) in its working folder.
// Resolves to {code, stderr, files}, the files being those of the folder afterwards.
function murkoHeadless(argv, files) {
  if (!ready) return Promise.reject(new Error('this browser has no WebAssembly'));
  return ready.then(() => {
    const stderr = [];
    return newGame({print: () => {}, printErr: (text) => stderr.push(text + '\n')})
      .then((m) => {
        const dir = '/run';
        writeFiles(m.FS, dir, files);
        const code = m.callMain(argv.map(String));
        return {code, stderr: stderr.join(''), files: readFolder(m.FS, dir, '', {})};
      });
  });
}

// The running game's state, as the desktop's --dump-state writes it; null before it runs.
function murkoState() {
  const {game} = page;
  if (!game || !game.ccall('WebDumpState', 'number', ['string'], ['/tmp/state.json'])) return null;
  return JSON.parse(game.FS.readFile('/tmp/state.json', {encoding: 'utf8'}));
}

// The game frames the running game has run so far; 0 before it runs.
const murkoFrames = () => (page.game ? page.game._WebFrames() : 0);

// The player's key's seed in hex (null without a key), and a seed in hex that takes its place
// ('' when it does, else why not): what a transfer code moves, through the game's own calls.
const murkoKeySeed = () => (page.game ? page.game.ccall('WebPlayerKeySeed', 'string', [], []) || null
  : null);
const murkoTakeKeySeed = (hex) => (page.game
  ? page.game.ccall('WebTakePlayerKeySeed', 'string', ['string'], [String(hex)]) : 'no game runs');

export function offer() {
  window.murkoKeySeed = murkoKeySeed;
  window.murkoTakeKeySeed = murkoTakeKeySeed;
  window.murkoHeadless = murkoHeadless;
  window.murkoState = murkoState;
  window.murkoFrames = murkoFrames;
}
