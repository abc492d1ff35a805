// Storage: the folder the game keeps its scores and its suspended run in lives in IndexedDB, read
// before the game starts and written after each save, and at once when the page may be dropped.
import {page, tell} from './shared.js';

let stamp = 0;  // the folder's last change that was handed to IndexedDB
let syncing = false;  // a write to IndexedDB is under way
let syncAgain = false;  // and another must follow it
let told = false;  // the player has been told the scores cannot be kept

// The game's folder, as the file system names its mount point (no slash at the end).
const folder = () => page.facts.folder.replace(/\/+$/, '');

function storageFailed(error) {
  if (told) return;
  told = true;
  console.warn('murko: the browser storage failed:', error);
  tell('This browser will not keep the high scores (its storage is unavailable or full); ' +
    'the game goes on.');
}

function folderStamp(m) {
  try {
    return m.FS.lookupPath(folder()).node.timestamp;
  } catch (error) {
    return 0;
  }
}

// The folder mounted from IndexedDB and read; resolves when the game may start, kept or not.
export function mountScores(m) {
  return new Promise((resolve) => {
    try {
      if (!folder()) throw new Error('the game names no folder for its scores');
      m.FS.mkdirTree(folder());
      m.FS.mount(m.IDBFS, {}, folder());
    } catch (error) {
      storageFailed(error);
      resolve();
      return;
    }
    m.FS.syncfs(true, (error) => {
      if (error) storageFailed(error);
      stamp = folderStamp(m);
      resolve();
    });
  });
}

// A save renames a finished file into the folder, which stamps it; the change then goes to
// IndexedDB in one transaction.
export function keepScores() {
  const {game} = page;
  const now = folderStamp(game);
  if (now === stamp) return;
  stamp = now;
  if (syncing) {
    syncAgain = true;
    return;
  }
  syncing = true;
  game.FS.syncfs(false, (error) => {
    syncing = false;
    if (error) storageFailed(error);
    if (syncAgain) {
      syncAgain = false;
      stamp = 0;
      keepScores();
    }
  });
}

// The page may be dropped: the run in progress goes to its suspend file, and the kept files go
// to IndexedDB in one transaction asked for at once, as a page being unloaded runs no callback
// that a whole synchronisation would wait for.
export function suspend() {
  const {game} = page;
  if (!game) return;
  game._WebSuspend();
  const idbfs = game.IDBFS;
  const db = idbfs && idbfs.dbs && idbfs.dbs[folder()];
  if (!db) return;
  try {
    const transaction = db.transaction([idbfs.DB_STORE_NAME], 'readwrite');
    const store = transaction.objectStore(idbfs.DB_STORE_NAME);
    const done = (error) => error && storageFailed(error);
    for (const name of page.facts.kept) {
      const path = folder() + '/' + name;
      if (game.FS.analyzePath(path).exists) {
        idbfs.loadLocalEntry(path, (error, entry) => {
          if (error) done(error);
          else idbfs.storeRemoteEntry(store, path, entry, done);
        });
      } else {
        idbfs.removeRemoteEntry(store, path, done);
      }
    }
    transaction.onerror = () => storageFailed(transaction.error);
    if (transaction.commit) transaction.commit();
    stamp = folderStamp(game);
  } catch (error) {
    storageFailed(error);
  }
}
