// Storage: the game's own files (its scores, its suspended run, its settings and the runs the
// world table has not answered) live in IndexedDB (in the database and records emscripten's IDBFS
// keeps): read into the game's folder before it starts, handed back after each save and when the
// page may be dropped. Tabs of one site share them: one writes at a time (a Web Lock), a score
// table goes in merged with the one stored there, a file the game removed leaves IndexedDB only by
// the tab that stored it or read it, and a run another open tab is
// playing is neither taken up nor written over by a save of the game's own (only by a tab that is
// being hidden or left, which must put its run away).
import {page, tell} from './shared.js';

let game = null;  // the game whose folder is kept
let db = null;  // the folder's database, once open
let stamp = 0;  // the folder's last change that was handed over
let queued = false;  // a handing-over waits for the lock
let told = false;  // the player has been told the scores cannot be kept
let replacing = false;  // the handing-over waiting may write over another open tab's run
const known = {};  // each kept file as this tab last read it from IndexedDB or wrote it there
const FILE_MODE = 0o100600;  // a regular file of the player's, as IDBFS records a file's mode
const LIVE = 'murko live ';  // the lock each tab holds while it is open, followed by its name
const tab = tabName();  // this tab's name, written with the runs it stores

// A name for this tab, kept over a reload (the tab's own session storage), so that the run it
// stored before is its own again.
function tabName() {
  const made = String(Math.random()).slice(2);
  try {
    const name = sessionStorage.getItem('murko tab') || made;
    sessionStorage.setItem('murko tab', name);
    return name;
  } catch (error) {
    return made;
  }
}

// The locks held now: the open tabs' among them (none where the browser has no locks).
async function heldLocks() {
  return new Set(navigator.locks ? (await navigator.locks.query()).held.map((l) => l.name) : []);
}

// Whether a stored file is a run another open tab is playing now.
const playedElsewhere = (name, entry, held) => name === page.facts.kept[1] &&
  !!entry && !!entry.tab && entry.tab !== tab && held.has(LIVE + entry.tab);

// The game's folder, as the file system names it (no slash at the end).
const folder = () => page.facts.folder.replace(/\/+$/, '');
// A kept file's key in IndexedDB: its path in the game's file system.
const key = (name) => folder() + '/' + name;
// Whether two files' bytes (null: no file) are the same.
const same = (a, b) => a === b ||
  (!!a && !!b && a.length === b.length && a.every((byte, i) => byte === b[i]));
// A record's bytes when it holds a file, else null.
const contents = (entry) => (entry && entry.contents instanceof Uint8Array ? entry.contents : null);
const record = (bytes) => ({timestamp: new Date(), mode: FILE_MODE, contents: bytes, tab});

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

// A kept file's bytes in the game's folder; null when there is none. The folder's listing decides:
// a file saved over another leaves the older one findable by its name once the newer is removed.
function local(name) {
  try {
    return game.FS.readdir(folder()).includes(name) ? game.FS.readFile(key(name)) : null;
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
// holds ever reaches the file system, nor a run another open tab plays.
function readKept(held) {
  return transact('readonly', (store) => {
    for (const name of page.facts.kept) {
      const request = store.get(key(name));
      request.onsuccess = () => {
        known[name] = playedElsewhere(name, request.result, held) ? null : contents(request.result);
        if (known[name]) game.FS.writeFile(key(name), known[name]);
      };
    }
  });
}

// The folder made and read from IndexedDB; resolves when the game may start, kept or not.
export function mountScores(m) {
  game = m;
  if (navigator.locks) navigator.locks.request(LIVE + tab, () => new Promise(() => {}));
  return new Promise((resolve, reject) => {
    if (!folder()) throw new Error('the game names no folder for its scores');
    m.FS.mkdirTree(folder());
    m.IDBFS.getDB(folder(), (error, opened) => (opened ? resolve(opened) : reject(error)));
  }).then((opened) => {
    db = opened;
    return heldLocks();
  }).then((held) => readKept(held)).catch((error) => {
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

// The files this tab changed, in one transaction: the scores merged with the table IndexedDB
// holds at that moment, the others as they are, but a run over one another open tab is playing
// only when replace.
function write(names, files, held, replace) {
  const scores = page.facts.kept[0];
  const written = [];
  return transact('readwrite', (store) => {
    for (const name of names) {
      const request = store.get(key(name));
      request.onsuccess = () => {
        if (name === scores) {
          store.put(record(merged(files[name], known[name], contents(request.result))), key(name));
        } else if (replace || !playedElsewhere(name, request.result, held)) {
          store.put(record(files[name]), key(name));
        } else {
          return;
        }
        written.push(name);
      };
    }
  }).then(() => written.forEach((name) => (known[name] = files[name])));
}

// What changed in the folder since this tab last handed it over, read once the lock is had, so
// that changes made while it waited go along.
async function handOver() {
  queued = false;
  const replace = replacing;
  replacing = false;
  const held = await heldLocks();
  const files = Object.fromEntries(page.facts.kept.map((name) => [name, local(name)]));
  for (const name of page.facts.kept.slice(1)) {  // the score file is never removed
    if (!files[name] && known[name]) await forget(name);
  }
  const changed = page.facts.kept.filter((name) => files[name] && !same(files[name], known[name]));
  if (changed.length) await write(changed, files, held, replace);
}

// One tab at a time hands its changes over (where the browser has no locks, each transaction
// still reads and writes as a whole); replace: its run may go over another open tab's.
function sync(replace = false) {
  replacing ||= replace;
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
  sync(true);
}
