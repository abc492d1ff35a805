// Storage: the game's two files, its scores and its suspended run, live in IndexedDB (in the
// database and records emscripten's IDBFS keeps): read into the game's folder before it starts,
// handed back after each save and when the page may be dropped. Tabs of one site share them: one
// writes at a time (a Web Lock), a score table goes in merged with the one stored there, and a run
// leaves IndexedDB only by the tab that stored it or took it up.
import {page, tell} from './shared.js';

let game = null;  // the game whose folder is kept
let db = null;  // the folder's database, once open
let stamp = 0;  // the folder's last change that was handed over
let queued = false;  // a handing-over waits for the lock
let told = false;  // the player has been told the scores cannot be kept
const known = {};  // each kept file as this tab last read it from IndexedDB or wrote it there
const FILE_MODE = 0o100600;  // a regular file of the player's, as IDBFS records a file's mode

// The game's folder, as the file system names it (no slash at the end).
const folder = () => page.facts.folder.replace(/\/+$/, '');
// A kept file's key in IndexedDB: its path in the game's file system.
const key = (name) => folder() + '/' + name;
// Whether two files' bytes (null: no file) are the same.
const same = (a, b) => a === b ||
  (!!a && !!b && a.length === b.length && a.every((byte, i) => byte === b[i]));
// A record's bytes when it holds a file, else null.
const contents = (entry) => (entry && entry.contents instanceof Uint8Array ? entry.contents : null);
const record = (bytes) => ({timestamp: new Date(), mode: FILE_MODE, contents: bytes});

function storageFailed(error) {
  if (told) return;
  told = true;
  console.warn('murko: the browser storage failed:', error);
  tell('This browser will not keep the high scores (its storage is unavailable or full); ' +
    'the game goes on.');
}

function folderStamp() {
  try {
    return game.FS.lookupPath(folder()).node.timestamp;
  } catch (error) {
    return 0;
  }
}

// A kept file's bytes in the game's folder; null when there is none.
function local(name) {
  try {
    return game.FS.readFile(key(name));
  } catch (error) {
    return null;
  }
}

// One transaction of the folder's database, filled by fill(store); resolves once it is committed.
// now: committed at once, with nothing more to ask of it.
function transact(mode, fill, now = false) {
  return new Promise((resolve, reject) => {
    const transaction = db.transaction([game.IDBFS.DB_STORE_NAME], mode);
    fill(transaction.objectStore(game.IDBFS.DB_STORE_NAME));
    transaction.oncomplete = resolve;
    transaction.onabort = () => reject(transaction.error || new Error('a transaction was aborted'));
    if (now && transaction.commit) transaction.commit();
  });
}

// Only the game's own files, each into the game's folder, are read; nothing else its database
// holds ever reaches the file system.
function readKept() {
  return transact('readonly', (store) => {
    for (const name of page.facts.kept) {
      const request = store.get(key(name));
      request.onsuccess = () => {
        known[name] = contents(request.result);
        if (known[name]) game.FS.writeFile(key(name), known[name]);
      };
    }
  });
}

// The folder made and read from IndexedDB; resolves when the game may start, kept or not.
export function mountScores(m) {
  game = m;
  return new Promise((resolve, reject) => {
    if (!folder()) throw new Error('the game names no folder for its scores');
    m.FS.mkdirTree(folder());
    m.IDBFS.getDB(folder(), (error, opened) => (opened ? resolve(opened) : reject(error)));
  }).then((opened) => {
    db = opened;
    return readKept();
  }).catch((error) => {
    db = null;
    storageFailed(error || new Error('IndexedDB would not open'));
  }).then(() => {
    stamp = folderStamp();
  });
}

// The game's own merge of two tabs' score files (WebMergeScores).
function merged(ours, base, theirs) {
  const none = new Uint8Array(0);
  const files = [ours, base || none, theirs || none];
  const at = game.ccall('WebMergeScores', 'number',
    ['array', 'number', 'array', 'number', 'array', 'number'],
    files.flatMap((bytes) => [bytes, bytes.length]));
  return game.HEAPU8.slice(at, at + page.facts.scoreBytes);
}

// A file this tab removed (a run that ended) leaves IndexedDB if IndexedDB still holds what this
// tab last read or wrote there: another tab's run stays. It goes first, on its own, so that no
// write that fails (a full quota) can keep it.
function forget(name) {
  return transact('readwrite', (store) => {
    const request = store.get(key(name));
    request.onsuccess = () => {
      if (same(contents(request.result), known[name])) store.delete(key(name));
    };
  }).then(() => {
    known[name] = null;
  });
}

// The files this tab changed, in one transaction: a run as it is, the scores merged with the table
// IndexedDB holds at that moment.
function write(names, files) {
  const scores = page.facts.kept[0];
  return transact('readwrite', (store) => {
    for (const name of names) {
      if (name !== scores) {
        store.put(record(files[name]), key(name));
        continue;
      }
      const request = store.get(key(name));
      request.onsuccess = () => store.put(
        record(merged(files[name], known[name], contents(request.result))), key(name));
    }
  }).then(() => names.forEach((name) => (known[name] = files[name])));
}

// What changed in the folder since this tab last handed it over, read once the lock is had, so
// that changes made while it waited go along.
async function handOver() {
  queued = false;
  const run = page.facts.kept[1];
  const files = Object.fromEntries(page.facts.kept.map((name) => [name, local(name)]));
  if (!files[run] && known[run]) await forget(run);
  const changed = page.facts.kept.filter((name) => files[name] && !same(files[name], known[name]));
  if (changed.length) await write(changed, files);
}

// One tab at a time hands its changes over (where the browser has no locks, each transaction
// still reads and writes as a whole).
function sync() {
  if (queued || !db) return;
  queued = true;
  const locks = navigator.locks;
  (locks ? locks.request('murko ' + folder(), handOver) : handOver()).catch(storageFailed);
}

// A save renames a finished file into the folder, which stamps it; the change then goes over.
export function keepScores() {
  const now = folderStamp();
  if (now === stamp || !db) return;
  stamp = now;
  sync();
}

// The page may be dropped: the run in progress goes to its suspend file, and over. A page being
// left runs no callback that a lock would wait for: its run goes in a transaction asked for and
// committed at once, a lone write that takes whole or not at all.
export function suspend(event) {
  if (!page.game) return;
  page.game._WebSuspend();
  if (!db) return;
  const run = page.facts.kept[1];
  const bytes = local(run);
  if (event && event.type === 'pagehide' && bytes && !same(bytes, known[run])) {
    transact('readwrite', (store) => store.put(record(bytes), key(run)), true)
      .then(() => (known[run] = bytes), storageFailed);
  }
  sync();
}
