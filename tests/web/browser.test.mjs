// The web edition in Debian's Chromium, driven by puppeteer-core: the page, the keys, the touch
// controls, the high scores kept across a reload, offline play, and headless runs of the native
// suite's scenarios that must end as their goldens, byte for byte. scripts/web.sh --test runs it.
import assert from 'node:assert/strict';
import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import {createRequire} from 'node:module';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {serve} from '../../scripts/web_serve.mjs';

const env = (name) => process.env[name] || assert.fail(`${name} is not set (run scripts/web.sh --test)`);
const SITE = env('MURKO_SITE');  // build-web/site
const puppeteer = createRequire(path.join(env('MURKO_NPM'), 'package.json'))('puppeteer-core');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const LEVEL9_LOST = '2 tap 100 200\n5 tap 100 300\n';  // seed 132: standing still, lost by frame 900

let server;
let browser;

before(async () => {
  server = await serve(SITE);
  browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A page in a context of its own (its own storage and service workers) or in the one given, the
// script run before each of its documents; console errors are kept.
async function openPage(url, {viewport = {width: 480, height: 700}, script = '', context} = {}) {
  const page = await (context || await browser.createBrowserContext()).newPage();
  page.errors = [];  // console errors, and the game's own complaints (a sound that failed)
  page.on('console', (m) => (m.type() === 'error' || m.text().startsWith('murko:')) &&
    page.errors.push(m.text()));
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(script);
  await page.goto(url);
  return page;
}

// The page said nothing wrong; its context goes.
async function done(page) {
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
}

const state = (page) => page.evaluate(() => window.murkoState());
const click = (page) => (x, y) => page.mouse.click(x, y);

async function waitFor(page, check, what, ms = 20000) {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(100)) {
    const s = await state(page);
    if (s && check(s)) return s;
  }
  assert.fail(`waited ${ms} ms for ${what}`);
}

// Page coordinates of a picture pixel.
async function at(page, x, y) {
  const r = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
  return [r.left + (x + 0.5) * r.width / 240, r.top + (y + 0.5) * r.height / 320];
}

// PLAY GAME, then LEVEL 1, by clicks or taps on the picture.
async function startLevel(page, press) {
  await waitFor(page, (s) => s.ScreenState === 2 && s.FrameCount > 2, 'the menu');
  await press(...await at(page, 100, 200));
  await waitFor(page, (s) => s.ScreenState === 5, 'the level list');
  await press(...await at(page, 100, 40));
  return waitFor(page, (s) => s.ScreenState === 0, 'a game');
}

// A standard gamepad the page reads in place of the browser's, with none of its buttons held.
const PAD = `window.pad = {connected: true, mapping: 'standard', axes: [0, 0],
  buttons: Array.from({length: 17}, () => ({pressed: false}))};
navigator.getGamepads = () => [window.pad];`;
const padButton = (page, b, on) => page.evaluate((b, on) => { window.pad.buttons[b].pressed = on; },
  b, on);

// The directions, each with its step and the state field that holds it down ("UpDown").
const STEP = {Up: [0, -1], Down: [0, 1], Left: [-1, 0], Right: [1, 0]};

// Holds each direction in turn by hold(direction), which resolves to its release: the game must
// hold it, and let it go again.
async function holdsEach(page, hold) {
  for (const direction in STEP) {
    const release = await hold(direction);
    await waitFor(page, (s) => s[direction + 'Down'] === 1, `${direction} held`);
    await release();
    await waitFor(page, (s) => s[direction + 'Down'] === 0, `${direction} let go`);
  }
}

test('the menu shows; clicks start a game; arrow keys and a pad hold each direction', async () => {
  const page = await openPage(server.url);
  await waitFor(page, (s) => s.ScreenState === 2 && s.FrameCount > 5, 'the menu');
  // The menu's items stand still (rows 196..302 left of the speaker): the canvas must hold them
  // as a headless run's PNG does, which the last test holds to the native program's.
  assert.equal(await page.evaluate(async () => {
    const run = await window.murkoHeadless('--headless --frames 5 --screenshot m.png'.split(' '));
    const scratch = new OffscreenCanvas(240, 320).getContext('2d');
    scratch.drawImage(await createImageBitmap(new Blob([run.files['m.png']])), 0, 0);
    const want = scratch.getImageData(0, 196, 220, 107).data;
    const shown = new OffscreenCanvas(240, 320).getContext('2d');  // the canvas, at 240 x 320
    shown.imageSmoothingEnabled = false;
    shown.drawImage(document.getElementById('screen'), 0, 0, 240, 320);
    const have = shown.getImageData(0, 196, 220, 107).data;
    // The PNG and the canvas widen RGB565 to eight bits alike: every byte is the same.
    return want.filter((v, i) => v !== have[i]).length;
  }), 0);
  await startLevel(page, click(page));
  await holdsEach(page, async (direction) => {
    await page.keyboard.down('Arrow' + direction);
    return () => page.keyboard.up('Arrow' + direction);
  });
  // A standard gamepad stands in for the browser's: d-pad buttons 12 to 15.
  await page.evaluate(PAD);
  await holdsEach(page, async (direction) => {
    const b = 12 + Object.keys(STEP).indexOf(direction);
    await padButton(page, b, true);
    return () => padButton(page, b, false);
  });
  await done(page);
});

// Level 1 walked up and back down: the page keeps the game's 32.26 frames a second (a 60 Hz page
// used to give it 30), and shows pictures between them: the canvas changes more often than that.
test('frames come at the game\'s own speed, and pictures between them', async () => {
  const walk = '2 tap 100 200\n5 tap 100 40\n20 down up\n70 up up\n71 down down\n120 up down\n';
  const start = {argv: ['--seed', '9', '--input', 'walk.txt'], files: {'walk.txt': walk}};
  const page = await openPage(server.url,
    {script: `window.murkoStart = ${JSON.stringify(start)};`});
  await waitFor(page, (s) => s.ScreenState === 0 && s.FrameCount > 25, 'the walk');
  const [frames, changes] = await page.evaluate(() => new Promise((resolve) => {
    const canvas = document.getElementById('screen');
    const first = window.murkoFrames(), end = performance.now() + 3000;
    let changes = 0, last = -1;
    const look = () => {
      const pixels = new Uint32Array(canvas.getContext('2d')
        .getImageData(0, 0, canvas.width, canvas.height).data.buffer);
      let sum = 0;
      for (let i = 0; i < pixels.length; i += 7) sum = (sum * 31 + pixels[i]) >>> 0;
      changes += sum !== last;
      last = sum;
      if (performance.now() < end) requestAnimationFrame(look);
      else resolve([window.murkoFrames() - first, changes]);
    };
    requestAnimationFrame(look);
  }));
  assert.ok(frames >= 93 && frames <= 100, `${frames} frames in 3 s`);
  assert.ok(changes > frames * 1.3, `the canvas changed ${changes} times in ${frames} frames`);
  await done(page);
});

test('storage that fails is told on the page, and the game goes on', async () => {
  const page = await openPage(server.url,
    {script: 'indexedDB.open = () => { throw new DOMException("refused", "SecurityError"); };'});
  await startLevel(page, click(page));
  assert.match(await page.$eval('#note', (p) => p.textContent), /will not keep the high scores/);
  assert.match(page.errors.join('\n'), /cannot keep a player's key .*; runs are sent unsigned/);
  await page.browserContext().close();
});

test('without WebAssembly the page says so', async () => {
  const page = await openPage(server.url, {script: 'delete window.WebAssembly;'});
  assert.ok(await page.$eval('#nowasm', (p) => p.checkVisibility()));
  await done(page);
});

test('?server= takes only an http: or https: address, and says so', async () => {
  for (const named of ['javascript:alert(1)//x', 'ftp://127.0.0.1']) {
    const page = await openPage(server.url + '?server=' + encodeURIComponent(named));
    await waitFor(page, (s) => s.ScreenState === 2, 'the menu');
    assert.equal(await page.$eval('#strip-link', (a) => a.getAttribute('href')), null, named);
    assert.ok(await page.$eval('#strip', (e) => e.hidden), named);
    assert.deepEqual(page.errors, ['murko: ?server= takes an address http://HOST[:PORT] or ' +
      `https://..., not ${JSON.stringify(named)}`]);
    await page.browserContext().close();
  }
});

test('on a phone, taps start a game; the d-pad holds each way, and A works beside it', async () => {
  const phone = {width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
  const page = await openPage(server.url, {viewport: phone});
  await startLevel(page, (x, y) => page.touchscreen.tap(x, y));
  const box = async (id) => page.$eval(id, (e) => e.getBoundingClientRect().toJSON());
  const dpad = await box('#dpad');
  const touch = (direction) => page.touchscreen.touchStart(
    dpad.left + dpad.width * (0.5 + 0.4 * STEP[direction][0]),
    dpad.top + dpad.height * (0.5 + 0.4 * STEP[direction][1]));
  await holdsEach(page, async (direction) => {
    const finger = await touch(direction);
    return () => finger.end();
  });
  // With a direction held by one finger, a second finger presses A: the game sees both at once
  // (the press waits in its latch, or has opened the map for a frame).
  const finger = await touch('Left');
  await waitFor(page, (s) => s.LeftDown === 1, 'left held');
  const a = await box('#abutton');
  const thumb = await page.touchscreen.touchStart(a.left + a.width / 2, a.top + a.height / 2);
  await page.waitForFunction(() => {
    const s = window.murkoState();
    return (s.ALatch === 1 || s.MapView === 1) && s.LeftDown === 1;
  }, {polling: 'raf', timeout: 3000});
  await thumb.end();
  await finger.end();
  await waitFor(page, (s) => s.LeftDown === 0, 'the d-pad let go');
  // The corner's pause button, the only pause a touch screen has, stops the frames.
  const pause = await box('#pause');
  await page.touchscreen.tap(pause.left + pause.width / 2, pause.top + pause.height / 2);
  await sleep(300);
  const paused = (await state(page)).FrameCount;
  await sleep(600);
  assert.equal((await state(page)).FrameCount, paused, 'paused by the corner button');
  assert.equal(await page.$eval('#pause', (b) => b.getAttribute('aria-label')), 'Go on');
  await page.touchscreen.tap(pause.left + pause.width / 2, pause.top + pause.height / 2);
  await waitFor(page, (s) => s.FrameCount > paused, 'going on by the same button');
  await done(page);
});

// The box the game asks in (a binding's key, another name) is shown: its white edge at (228, 160),
// on a canvas that may hold the picture at a larger scale.
const boxShown = (page, on) => page.waitForFunction((on) => {
  const canvas = document.getElementById('screen');
  const k = canvas.width / 240;
  const d = canvas.getContext('2d').getImageData(228 * k, 160 * k, 1, 1);
  return d.data.slice(0, 3).every((v) => v === 255) === on;
}, {}, on);

test('the settings move the touch buttons, rebind a key and a pad button; a reload keeps them',
  async () => {
    const phone = {width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
    const page = await openPage(server.url, {viewport: phone, script: PAD});
    const dpadRight = () => page.waitForFunction(
      () => document.getElementById('dpad').getBoundingClientRect().left > 180);
    const tapRow = async (row) => page.touchscreen.tap(...await at(page, 100, 29 + 14 * row));
    await waitFor(page, (s) => s.ScreenState === 2 && s.FrameCount > 2, 'the menu');
    const gear = await page.$eval('#settings', (e) => e.getBoundingClientRect().toJSON());
    await page.touchscreen.tap(gear.left + gear.width / 2, gear.top + gear.height / 2);
    await tapRow(15);  // the d-pad's side
    await dpadRight();
    await tapRow(7);  // up: W
    await boxShown(page, true);
    await page.keyboard.press('KeyW');
    await boxShown(page, false);
    await tapRow(11);  // A: the pad's east button
    await boxShown(page, true);
    await padButton(page, 1, true);
    await boxShown(page, false);
    await padButton(page, 1, false);
    await page.touchscreen.tap(...await at(page, 100, 300));  // BACK
    await sleep(500);  // the settings reach IndexedDB after the pass that saved them
    await page.reload();
    await dpadRight();
    await startLevel(page, (x, y) => page.touchscreen.tap(x, y));
    await page.keyboard.down('KeyW');
    await waitFor(page, (s) => s.UpDown === 1, 'W holding up');
    await page.keyboard.up('KeyW');
    await padButton(page, 1, true);
    await waitFor(page, (s) => s.ALatch === 1 || s.MapView === 1, 'the east button pressing A');
    await done(page);
  });

// The game's folder: the name of the site's IndexedDB database, and its files' keys begin so.
const FOLDER = '/home/web_user/.local/share/murko';

// Stores records ([key, bytes as text]) in the site's IndexedDB, as another tab or another
// program of the site may; resolves to the keys it holds.
const stored = (page, records = []) => page.evaluate((folder, records) => new Promise((resolve) => {
  indexedDB.open(folder).onsuccess = (e) => {
    const files = e.target.result.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
    for (const [key, text] of records) {
      const contents = Uint8Array.from(text, (c) => c.charCodeAt(0));
      files.put({timestamp: new Date(), mode: 0o100600, contents}, key);
    }
    files.getAllKeys().onsuccess = (e) => resolve(e.target.result);
  };
}), FOLDER, records);

// A paused tab brought to the front goes on.
async function goOn(page) {
  await page.bringToFront();
  const paused = await state(page);
  await page.keyboard.press('KeyP');
  await waitFor(page, (s) => s.FrameCount > paused.FrameCount, 'the game going on');
}

test('two tabs keep each other\'s scores and runs; a hidden tab pauses and a reload takes its ' +
  'run up; a run that ends is forgotten, the storage full; only the game\'s files are read',
{timeout: 150000}, async () => {
  const context = await browser.createBrowserContext();
  const start = {argv: ['--seed', '132', '--input', 'lost.txt'], files: {'lost.txt': LEVEL9_LOST}};
  const a = await openPage(server.url,
    {context, script: `window.murkoStart = ${JSON.stringify(start)};`});
  await waitFor(a, (s) => s.FrameCount > 0, 'A playing');
  await stored(a, [[FOLDER + '/Mhighscore.dat', 'OTHER\0\0\0\0\0\0\0\x30\x75'],  // 30000 on top
    ['/murko/Graph/brick.tga', 'bad']]);
  const b = await openPage(server.url, {context});  // A, hidden behind it, pauses
  await startLevel(b, click(b));
  assert.deepEqual(b.errors, [], 'B read only the game\'s own files');
  await goOn(a);  // B, hidden now, pauses and puts its run away
  const left = await state(b);
  const lost = await waitFor(a, (s) => s.ScreenState === 3, 'the name entry', 90000);
  await a.keyboard.type('WEB', {delay: 20});
  await a.keyboard.press('Enter');
  await waitFor(a, (s) => s.ScreenState === 1, 'the high-score table');
  await sleep(500);  // the save reaches IndexedDB after the frame that made it
  await a.close();
  assert.ok((await stored(b)).includes(FOLDER + '/Msuspend.dat'), 'B\'s run outlives A');
  await b.reload();
  const run = ({FrameStartTick, HighScoreTable, ...rest}) => rest;  // not the clock nor A's entry
  assert.deepEqual(run(await waitFor(b, (s) => s.ScreenState === 0, 'B\'s run')), run(left));
  await b.evaluate(() => {
    IDBObjectStore.prototype.put = function () {
      this.transaction.abort();
      throw new DOMException('the quota is used up', 'QuotaExceededError');
    };
  });
  await goOn(b);
  await b.mouse.click(...await at(b, 239, 1));  // the exit icon (beside the fullscreen button)
  await waitFor(b, (s) => s.ScreenState === 2, 'the menu');
  await sleep(500);
  const c = await openPage(server.url, {context});
  await sleep(1000);
  const fresh = await state(c);
  assert.equal(fresh.ScreenState, 2, 'B\'s run is not taken up again');
  assert.deepEqual(fresh.HighScoreTable.slice(0, 3), [{name: 'OTHER', score: 30000},
    {name: 'WEB', score: lost.Score}, {name: 'Murko-Dog', score: 90}]);
  await done(c);
});

// A copy of the site in root/name whose game and service worker say mark: a build of its own.
function build(root, name, mark) {
  const dir = path.join(root, name);
  fs.cpSync(SITE, dir, {recursive: true});
  fs.appendFileSync(path.join(dir, 'murko.js'), `// ${mark}\n`);
  const worker = path.join(dir, 'sw.js');
  fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace("VERSION = '", '$&' + mark));
}

test('sites of one origin keep their offline copies apart; a page keeps its version', async () => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'murko-sites-'));
  build(root, 'a', 'one');
  build(root, 'b', 'two');
  const own = await serve(root);  // an origin of its own, stopped halfway
  const context = await browser.createBrowserContext();
  const controlled = (page) => page.waitForFunction(() => navigator.serviceWorker.controller);
  const game = (page) => page.evaluate(() => fetch('murko.js').then((r) => r.text()));
  const a = await openPage(own.url + 'a/', {context});
  await controlled(a);
  assert.equal((await a.goto(own.url + 'a/nothing.html')).status(), 404, 'a page it lacks');
  await a.goto(own.url + 'a/');
  build(root, 'a', 'three');  // a new build of a/ comes while its page is open
  await a.evaluate(() => new Promise((resolve) => {
    navigator.serviceWorker.oncontrollerchange = resolve;
    navigator.serviceWorker.getRegistration().then((r) => r.update());
  }));
  assert.match(await game(a), /one\n$/);
  await controlled(await openPage(own.url + 'b/', {context}));
  own.close();
  own.closeAllConnections();
  await a.bringToFront();
  await a.reload();
  assert.match(await game(a), /three\n$/);
  await startLevel(a, click(a));
  await context.close();
  fs.rmSync(root, {recursive: true});
});

// The scenario goldens' hash of a file: FNV-1a, 64 bits, from their own starting value; in hex.
function hash(bytes) {
  let h = 0x14650fb0739d0383n;
  for (const c of bytes) h = BigInt.asUintN(64, (h ^ BigInt(c)) * 0x100000001b3n);
  return h.toString(16).padStart(16, '0');
}

// Every scenario of the native suite, played headless in the page on the site's data, ends as its
// golden says (the dump but the clock and the folders, and a hash of the picture), but for the
// picture of the closing help page, which tells each edition's own controls.
test('murkoHeadless plays every scenario to its golden', async () => {
  const page = await openPage(server.url);
  const scenarios = new URL('../scenarios/', import.meta.url);
  for (const name of fs.readdirSync(scenarios)) {
    const script = fs.readFileSync(new URL(name, scenarios), 'utf8');
    const argv = ('--headless --audio nosound --data /murko/ --input in.txt --dump-state d.json ' +
      '--screenshot d.png ' + script.match(/# run: (.*)/)[1]).split(' ');
    const run = await page.evaluate(async (argv, script) => {
      const r = await window.murkoHeadless(argv, {'in.txt': script});
      return [r.code, r.stderr, new TextDecoder().decode(r.files['d.json']), [...r.files['d.png']]];
    }, argv, script);
    const dump = run[2].split('\n').filter((line) => !/"FrameStartTick"|Folder"/.test(line));
    const closing = dump.includes('  "ScreenState": 4,') && dump.includes('  "HelpPage": 2,');
    const golden = fs.readFileSync(new URL(`../golden/scenarios/${name}`, import.meta.url), 'utf8');
    assert.deepEqual(run.slice(0, 2), [0, ''], name);
    assert.equal(golden.includes(`\npicture ${hash(run[3])}\n`), !closing, `${name}: the picture`);
    assert.equal(golden.replace(/picture .*\nscores .*\n$/, ''), dump.join('\n'), name);
  }
  const bad = await page.evaluate(() => window.murkoHeadless(['--seed', 'x']));
  assert.deepEqual([bad.code, bad.stderr.split(':')[0]], [2, 'murko'], 'a bad seed');
  await done(page);
});

// A murko-server on 127.0.0.1 serving the site under /play/, its table in SQLite, its own secret.
async function worldTable() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'murko-world-'));
  const args = ['--listen', '127.0.0.1:0', '--site', SITE, '--database', `sqlite:${dir}/db`,
    '--secret-file', `${dir}/secret`, '--pace-check', 'off', '--workers', '1'];
  const child = spawn(env('MURKO_SERVER'), args, {env: {...process.env, TMPDIR: dir}});
  let said = '';
  const port = await new Promise((resolve, reject) => {
    child.stderr.on('data', (d) => (said += d) && /127\.0\.0\.1:(\d+)\//.test(said) &&
      resolve(/127\.0\.0\.1:(\d+)\//.exec(said)[1]));
    child.on('exit', () => reject(new Error(said)));
  });
  const ticket = (seed) => execFileSync(env('MURKO_SERVER'),
    ['--issue-ticket', seed, '--secret-file', `${dir}/secret`]).toString().trim();
  return {url: `http://127.0.0.1:${port}`, ticket, close: () => child.kill(), dir};
}

const PHONE = {width: 360, height: 740};  // a phone's window, in CSS pixels

// The world table's strip fits a phone: nothing in it cut off or squeezed (its words wider than
// their box), every button and link on the page.
async function stripFits(page, what) {
  const [scroll, client, out] = await page.$eval('#strip', (strip) => [
    strip.scrollWidth, strip.clientWidth,
    [...strip.querySelectorAll('*')].filter((e) => e.checkVisibility()).filter((e) => {
      const r = e.getBoundingClientRect();
      const below = r.bottom > strip.getBoundingClientRect().bottom;
      return r.left < 0 || r.right > innerWidth || below ||
        e.scrollWidth > e.clientWidth + 1;  // + 1: the two are rounded apart
    }).map((e) => e.textContent)]);
  assert.ok(scroll <= client, `${what}: the strip is ${scroll} pixels wide in ${client}`);
  assert.deepEqual(out, [], `${what}: cut off`);
}

// The game's frames counted over ms of the page's time.
async function framesIn(page, ms) {
  const first = (await state(page)).FrameCount;
  await sleep(ms);
  return (await state(page)).FrameCount - first;
}

test('under /play/ a run goes to the table it came from, its name its key\'s; ?watch= plays it ' +
  'back, then races it',
  {timeout: 240000}, async (t) => {
    const world = await worldTable();
    t.after(world.close);  // a failed check must not leave the server holding the test open
    const start = {argv: ['--ticket', world.ticket('132'), '--input', 'lost.txt'],
      files: {'lost.txt': LEVEL9_LOST}};
    const page = await openPage(world.url + '/play/',
      {viewport: PHONE, script: `window.murkoStart = ${JSON.stringify(start)};`});
    await waitFor(page, (s) => s.FrameCount > 0, 'the game');
    await stripFits(page, 'playing');
    await waitFor(page, (s) => s.ScreenState === 3, 'the name entry', 90000);
    // a frame, two and three apart (30 ms a frame): the entry takes every key however fast
    for (const [keys, delay] of [['WE', 30], ['BA', 60], ['CK', 90]])
      await page.keyboard.type(keys, {delay});
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => /World table: 1st of 1/.test(
      document.getElementById('strip-text').textContent), {timeout: 30000});
    assert.match(await (await fetch(world.url + '/')).text(), /<td>WEBACK<\/td>/);  // signed
    const [row] = (await (await fetch(world.url + '/api/scores')).json()).scores;
    assert.equal(row.signed, true);
    const seed = await page.evaluate(() => window.murkoKeySeed());
    await stripFits(page, 'the rank told');
    // The daily run: the strip says what the server answered, not that it is still asking.
    await page.click('#daily');
    await page.waitForFunction(() => /^Daily run \d{4}-\d\d-\d\d: (it starts at the main|playing)/
      .test(document.getElementById('strip-text').textContent), {timeout: 10000});
    await stripFits(page, 'the daily run');
    const daily = await page.$eval('#strip-text', (e) => e.textContent);
    assert.deepEqual(page.errors, ['murko: world table: rank 1 of 1', 'murko: d' + daily.slice(1)]);
    await page.browserContext().close();
    // The name is the key's: another page's own key is refused it, and told so where the rank
    // shows; a page the key was moved into (through the game's seam) is given it.
    const claim = async (moved) => {
      const again = {...start, argv: ['--ticket', world.ticket('132'), '--input', 'lost.txt']};
      const other = await openPage(world.url + '/play/',
        {script: `window.murkoStart = ${JSON.stringify(again)};`});
      await waitFor(other, (s) => s.FrameCount > 0, 'the game');
      if (moved) assert.equal(await other.evaluate((k) => window.murkoTakeKeySeed(k), seed), '');
      await waitFor(other, (s) => s.ScreenState === 3, 'the name entry', 90000);
      await other.keyboard.type('WEBACK', {delay: 90});
      await other.keyboard.press('Enter');
      await other.waitForFunction(() => /World table: \d|belongs/.test(
        document.getElementById('strip-text').textContent), {timeout: 30000});
      let told = await other.$eval('#strip-text', (e) => e.textContent);
      if (!moved) {  // refused: the game asks for another name, and sends the run again under it
        await boxShown(other, true);
        await other.keyboard.type('ROVER', {delay: 60});
        await other.keyboard.press('Enter');
        await other.waitForFunction(() => /World table: \d/.test(
          document.getElementById('strip-text').textContent), {timeout: 30000});
        told += ' / ' + await other.$eval('#strip-text', (e) => e.textContent);
      }
      await other.browserContext().close();
      return told;
    };
    const [refused, moved] = await Promise.all([claim(false), claim(true)]);
    assert.match(refused, /belongs to another player; enter another name \/ World table: \d/);
    assert.match(await (await fetch(world.url + '/')).text(), /<td>ROVER<\/td>/);
    assert.match(moved, /World table: 2nd of 2/);  // behind the first run, the same score

    const watch = await openPage(`${world.url}/play/?watch=${row.id}&rank=1`, {viewport: PHONE});
    await waitFor(watch, (s) => s.FrameCount > 30, 'the run watched');
    await stripFits(watch, 'watching');
    assert.match(await watch.title(), /WEB/);
    const slow = await framesIn(watch, 1500);
    await watch.keyboard.press('Digit4');
    const fast = await framesIn(watch, 1500);
    assert.ok(fast > 3 * slow && fast < 5 * slow, `4x ran ${fast} frames to 1x's ${slow}`);
    await watch.click('#controls [data-speed="8"]');  // a phone's way: it has no keys
    await watch.waitForFunction(() => /has ended/.test(
      document.getElementById('strip-text').textContent), {timeout: 60000});
    await stripFits(watch, 'the run ended');
    const recording = await (await fetch(`${world.url}/api/runs/${row.id}`)).text();
    fs.writeFileSync(`${world.dir}/run.rec`, recording);
    execFileSync(env('MURKO_NATIVE'), ['--headless', '--audio', 'nosound', '--play',
      `${world.dir}/run.rec`, '--frames', 'end', '--screenshot', `${world.dir}/end.png`]);
    const png = [...fs.readFileSync(`${world.dir}/end.png`)];
    assert.equal(await watch.evaluate(async (png) => {
      const scratch = new OffscreenCanvas(240, 320).getContext('2d');
      scratch.drawImage(await createImageBitmap(new Blob([new Uint8Array(png)])), 0, 0);
      const want = scratch.getImageData(0, 0, 240, 320).data;
      const shown = new OffscreenCanvas(240, 320).getContext('2d');  // the canvas, at 240 x 320
      shown.imageSmoothingEnabled = false;
      shown.drawImage(document.getElementById('screen'), 0, 0, 240, 320);
      const have = shown.getImageData(0, 0, 240, 320).data;
      return want.filter((v, i) => v !== have[i]).length;
    }, png), 0);
    // Its end offers to race it: the same seed, its recording fetched for the game to track.
    await Promise.all([watch.waitForNavigation(), watch.click('#race-link')]);
    await watch.waitForFunction((id) => document.getElementById('strip-text').textContent ===
      'Racing run ' + id, {timeout: 30000}, row.id);
    await waitFor(watch, (s) => s.FrameCount > 5, 'the race');
    await done(watch);
  });
