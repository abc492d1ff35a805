// The game's loading: murko.js, murko.wasm compiled once and murko.data fetched once, and from
// them as many fresh games as the page asks for, each with its own memory and file system.
let wasmModule = null;  // murko.wasm compiled once, instantiated for every game
let dataPackage = null;  // murko.data, the pictures and sounds, copied into every game

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error('cannot load ' + src));
    document.head.appendChild(script);
  });
}

function fetchOk(url) {
  return fetch(url).then((r) => {
    if (!r.ok) throw new Error('cannot load ' + url + ' (' + r.status + ')');
    return r;
  });
}

// Compiled streaming where the server names murko.wasm's type, else from its bytes.
function compileWasm() {
  const bytes = () => fetchOk('murko.wasm').then((r) => r.arrayBuffer())
    .then((b) => WebAssembly.compile(b));
  if (!WebAssembly.compileStreaming) return bytes();
  return WebAssembly.compileStreaming(fetchOk('murko.wasm')).catch(bytes);
}

// Whether this browser runs WebAssembly at all.
export const hasWasm = typeof WebAssembly === 'object' && typeof WebAssembly.compile === 'function';

// Resolves once everything a game is made of is here; null without WebAssembly.
export const ready = hasWasm
  ? Promise.all([loadScript('murko.js'), compileWasm(),
    fetchOk('murko.data').then((r) => r.arrayBuffer())])
    .then(([, compiled, data]) => {
      wasmModule = compiled;
      dataPackage = data;
    })
  : null;

// A fresh game, not yet started: its own memory and file system, the pictures and sounds at
// /murko. options are emscripten's (print, printErr, ...) and the page's own murko* callbacks.
export function newGame(options) {
  return window.createMurko(Object.assign({
    noInitialRun: true,
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(wasmModule, imports).then((instance) => done(instance, wasmModule));
      return {};
    },
    getPreloadedPackage: () => dataPackage.slice(0),
  }, options));
}

// What a game tells the page of itself: its picture's size, its keys, its storage.
export const factsOf = (m) => JSON.parse(m.ccall('WebFacts', 'string', [], []));

// A working folder holding files (name to string or Uint8Array), made the current one.
export function writeFiles(fs, dir, files) {
  fs.mkdirTree(dir);
  for (const [name, content] of Object.entries(files || {})) {
    const slash = name.lastIndexOf('/');
    if (slash > 0) fs.mkdirTree(dir + '/' + name.slice(0, slash));
    fs.writeFile(dir + '/' + name, content);
  }
  fs.chdir(dir);
}
