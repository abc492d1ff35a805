// The player's key pair (Ed25519), which signs every run the page sends to a world table, so that
// a name the player's first signed run claimed stays theirs. The browser's WebCrypto makes it on
// first use; IndexedDB keeps it (a database of its own) as the halves the desktop's key file holds,
// its 32-byte seed and its public key, so that a key moves between editions. It is read before the
// game starts and kept in memory: the game asks for the seed between two frames and has it at once.
const DATABASE = 'murko key';  // the key's database, apart from the game's folder
const STORE = 'keys';  // its object store
const PLAYER = 'player';  // the record of the player's key: {seed, publicKey, made}
const ED25519 = {name: 'Ed25519'};
// A private key's PKCS #8 DER, but for its 32 seed bytes, which follow.
const PKCS8_HEAD = Uint8Array.from([0x30, 0x2e, 0x02, 0x01, 0x00, 0x30, 0x05, 0x06, 0x03, 0x2b,
  0x65, 0x70, 0x04, 0x22, 0x04, 0x20]);
const SEED_BYTES = 32;

let key = null;  // {seed, publicKey, signer}: the key signing now; null while the page has none
let turn = Promise.resolve();  // the key's changes, one after another; a run is signed after them
let unable = '';  // why this browser cannot sign at all ('' while it may)

// Bytes as lowercase hex, as libsodium's sodium_bin2hex writes them.
const hex = (bytes) => Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');

// The key of seed: its signing half and its public half (the JWK's "x", base64url).
async function keyOf(seed) {
  const der = new Uint8Array(PKCS8_HEAD.length + SEED_BYTES);
  der.set(PKCS8_HEAD);
  der.set(seed, PKCS8_HEAD.length);
  const signer = await crypto.subtle.importKey('pkcs8', der, ED25519, true, ['sign']);
  const {x} = await crypto.subtle.exportKey('jwk', signer);
  const publicKey = Uint8Array.from(atob(x.replace(/-/g, '+').replace(/_/g, '/')),
    (c) => c.charCodeAt(0));
  return {seed: Uint8Array.from(seed), publicKey, signer};
}

// A key made afresh: its seed the last 32 bytes of the private half's PKCS #8 DER.
async function freshKey() {
  const pair = await crypto.subtle.generateKey(ED25519, true, ['sign', 'verify']);
  const der = new Uint8Array(await crypto.subtle.exportKey('pkcs8', pair.privateKey));
  return keyOf(der.slice(der.length - SEED_BYTES));
}

// One request of the key's store in a transaction of its own; resolves to its result once the
// transaction is committed.
function keyStore(mode, ask) {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open(DATABASE, 1);
    open.onupgradeneeded = () => open.result.createObjectStore(STORE);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const transaction = open.result.transaction([STORE], mode);
      const request = ask(transaction.objectStore(STORE));
      transaction.oncomplete = () => {
        open.result.close();
        resolve(request.result);
      };
      transaction.onabort = () => {
        open.result.close();
        reject(transaction.error || new Error('a transaction was aborted'));
      };
    };
  });
}

const record = (k) => ({seed: k.seed, publicKey: k.publicKey, made: new Date()});

// The kept key, or made: a fresh key is stored only where none is yet (two tabs' first uses at
// once end with one key, the first stored), and the stored one is read back and taken.
async function keptKey() {
  if (!window.isSecureContext || !crypto.subtle) throw new Error('the page is not served securely');
  let stored = await keyStore('readonly', (store) => store.get(PLAYER));
  if (!stored) {
    const fresh = await freshKey();
    await keyStore('readwrite', (store) => store.add(record(fresh), PLAYER)).catch((e) => {
      if (e.name !== 'ConstraintError') throw e;
    });
    stored = await keyStore('readonly', (store) => store.get(PLAYER));
  }
  if (!(stored && stored.seed instanceof Uint8Array && stored.seed.length === SEED_BYTES))
    throw new Error('the stored key is no key of murko\'s');
  return keyOf(stored.seed);
}

// The player's key read (or made and kept) before the game starts; resolves either way. Without
// one, runs are sent unsigned, as an older game's were, and the console says so once.
export function loadKey() {
  turn = keptKey().then((k) => {
    key = k;
  }, (e) => {
    unable = String(e && e.message || e);
    console.warn(`murko: this browser cannot keep a player's key (${unable}); ` +
      'runs are sent unsigned');
  });
  return turn;
}

// The seed of the key signing now; null when there is none.
export const keySeed = () => (key ? Uint8Array.from(key.seed) : null);

// The key of seed takes the page's own one's place, in memory at once (the next run sent is
// signed with it) and in IndexedDB; '' when it does, else why not. A key that cannot be stored
// is the page's until it closes, and the console says so.
export function takeKeySeed(seed) {
  if (unable) return 'this browser cannot sign runs: ' + unable;
  if (!(seed instanceof Uint8Array) || seed.length !== SEED_BYTES) return 'a key\'s seed is 32 bytes';
  const before = key;
  key = {seed: Uint8Array.from(seed), publicKey: null, signer: null};  // the seed, at once
  turn = turn.then(() => keyOf(seed)).then((k) => {
    key = k;
    return keyStore('readwrite', (store) => store.put(record(k), PLAYER)).catch((e) =>
      console.warn('murko: the key taken is kept only while this page is open:', e));
  }, (e) => {
    key = before;
    console.warn('murko: the key could not be taken; the earlier one signs:', e);
  });
  return '';
}

// The query's "&key=HEX&sig=HEX" signing body (the exact bytes sent), once the key's changes
// asked for before are done; '' without a key.
export function signRun(body) {
  return turn.then(async () => {
    if (!key || !key.signer) return '';
    const signature = await crypto.subtle.sign(ED25519, key.signer, body);
    return '&key=' + hex(key.publicKey) + '&sig=' + hex(new Uint8Array(signature));
  }).catch((e) => {
    console.warn('murko: a run could not be signed; it is sent unsigned:', e);
    return '';
  });
}
