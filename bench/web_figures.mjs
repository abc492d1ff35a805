// The web edition's figures (scripts/web.sh --figures): the site's transfer size with gzip, page
// load to first frame on 127.0.0.1 in headless Chromium, headless frames a second in the page
// against the native program, and a page playing: its game frames a second over 10 s and how often
// its canvas changes during a walk, in smooth and in classic motion. Prints one Markdown table.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {serve} from '../scripts/web_serve.mjs';

const SITE = process.env.MURKO_SITE;
const NATIVE = process.env.MURKO_NATIVE;
const puppeteer = createRequire(path.join(process.env.MURKO_NPM, 'package.json'))('puppeteer-core');
const DATA = path.dirname(NATIVE);
const LOADS = 7;  // cold page loads timed
const FRAMES = 60000;  // frames of the headless replay
// Level 9 (250 spiders), walked, then standing in the spiders' way.
const SCRIPT = '2 tap 100 200\n5 tap 100 300\n10 down right\n40 up right\n41 down down\n70 up down\n';
const ARGS = ['--headless', '--data', '.', '--seed', '1', '--input', 'in.txt', '--frames',
  String(FRAMES)];

const PLAY_MS = 10000;  // a page's own play measured
// Level 1 walked up and down its corridor for longer than PLAY_MS.
const WALK = '2 tap 100 200\n5 tap 100 40\n20 down up\n70 up up\n71 down down\n120 up down\n' +
  '121 down up\n170 up up\n171 down down\n220 up down\n221 down up\n270 up up\n' +
  '271 down down\n320 up down\n321 down up\n370 up up\n371 down down\n420 up down\n';

const REPORT = process.env.MURKO_REPORT;  // the performance report, whose web section is rewritten
const HEADING = '## Web edition';

// The report's "Web edition" section (up to the next heading of its rank) holds this run's table;
// the rest of the report stays as it is.
function writeReport(lines) {
  const old = fs.existsSync(REPORT) ? fs.readFileSync(REPORT, 'utf8') : '# Performance\n';
  const section = [HEADING, '',
    '`scripts/web.sh --figures` on the web edition: the site in `build-web/site/` served on',
    '127.0.0.1 to Debian\'s Chromium, headless; "cold" is a browser context with no cache and no',
    'service worker. The headless replay runs the same scripted level 9 (250 spiders) through',
    '`murkoHeadless` in the page and through the native program, median of three each. A page',
    'playing walks level 1 for 10 s: its game frames a second by `murkoFrames()`, and how often the',
    'pixels of its canvas change, in smooth and in classic motion.', '',
    ...lines, ''].join('\n');
  const start = old.indexOf(HEADING + '\n');
  let text;
  if (start < 0) {
    text = old.replace(/\n*$/, '\n\n') + section;
  } else {
    const next = old.slice(start + HEADING.length).search(/\n## /);
    const end = next < 0 ? old.length : start + HEADING.length + next + 1;
    text = old.slice(0, start) + section + (end < old.length ? '\n' + old.slice(end) : '');
  }
  fs.writeFileSync(REPORT, text);
}

const median = (values) => values.sort((a, b) => a - b)[values.length >> 1];

// A page playing the walk in a motion: its game frames and its canvas's changes a second.
async function play(browser, motion) {
  const start = {argv: ['--seed', '9', '--motion', motion, '--input', 'walk.txt'],
    files: {'walk.txt': WALK}};
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(`window.murkoStart = ${JSON.stringify(start)};`);
  await page.goto(server.url);
  await page.waitForFunction(() => window.murkoFrames() > 22, {timeout: 20000});
  const rates = await page.evaluate((ms) => new Promise((resolve) => {
    const canvas = document.getElementById('screen');
    const first = window.murkoFrames(), t0 = performance.now();
    let changes = 0, last = -1;
    const look = () => {
      const pixels = new Uint32Array(canvas.getContext('2d')
        .getImageData(0, 0, canvas.width, canvas.height).data.buffer);
      let sum = 0;
      for (let i = 0; i < pixels.length; i += 7) sum = (sum * 31 + pixels[i]) >>> 0;
      changes += sum !== last;
      last = sum;
      const seconds = (performance.now() - t0) / 1000;
      if (seconds * 1000 < ms) requestAnimationFrame(look);
      else resolve([(window.murkoFrames() - first) / seconds, changes / seconds]);
    };
    requestAnimationFrame(look);
  }), PLAY_MS);
  await page.close();
  return rates;
}

function transferSize() {
  let raw = 0;
  let gzipped = 0;
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, {withFileTypes: true})) {
      const file = path.join(dir, entry.name);
      if (entry.isDirectory()) {
        walk(file);
        continue;
      }
      const bytes = fs.readFileSync(file);
      raw += bytes.length;
      gzipped += zlib.gzipSync(bytes, {level: 9}).length;
    }
  };
  walk(SITE);
  return {raw, gzipped};
}

function nativeRate() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'murko-figures-'));
  for (const folder of ['Graph', 'Sound'])
    fs.cpSync(path.join(DATA, folder), path.join(dir, folder), {recursive: true});
  fs.writeFileSync(path.join(dir, 'in.txt'), SCRIPT);
  const times = [];
  for (let i = 0; i < 3; i++) {
    const start = process.hrtime.bigint();
    execFileSync(NATIVE, ARGS, {cwd: dir, stdio: 'ignore'});
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  fs.rmSync(dir, {recursive: true, force: true});
  return FRAMES / median(times) * 1000;
}

const server = await serve(SITE);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'murko-chromium-'));
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`],
});
try {
  const firstFrames = [];
  for (let i = 0; i < LOADS; i++) {
    const context = await browser.createBrowserContext();  // cold: no cache, no service worker
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.murkoFirstFrameMs !== undefined);
    firstFrames.push(await page.evaluate(() => window.murkoFirstFrameMs));
    await context.close();
  }
  const page = await browser.newPage();
  await page.goto(server.url);
  const files = {'in.txt': SCRIPT};
  for (const folder of ['Graph', 'Sound'])
    for (const name of fs.readdirSync(path.join(DATA, folder)))
      if (!name.startsWith('.')) files[`${folder}/${name}`] = [...fs.readFileSync(path.join(DATA, folder, name))];
  const pageMs = await page.evaluate(async (argv, files) => {
    for (const name in files) if (Array.isArray(files[name])) files[name] = new Uint8Array(files[name]);
    const times = [];
    for (let i = 0; i < 3; i++) {
      const start = performance.now();
      await window.murkoHeadless(argv, files);
      times.push(performance.now() - start);
    }
    return times.sort((a, b) => a - b)[1];
  }, ARGS, files);
  const pageRate = FRAMES / pageMs * 1000;
  const [smoothFrames, smoothChanges] = await play(browser, 'smooth');
  const [classicFrames, classicChanges] = await play(browser, 'classic');
  const nativeFrames = nativeRate();
  const size = transferSize();
  const first = median(firstFrames);
  const verdict = (ok) => (ok ? 'met' : '**missed**');
  const lines = [];
  const say = (line) => lines.push(line);
  say('| measure | this run | reference | target | verdict |');
  say('|---|---|---|---|---|');
  say(`| site transfer size, gzip -9 | ${(size.gzipped / 1024).toFixed(0)} KB | ` +
    `${(size.raw / 1024).toFixed(0)} KB unpacked | < 1024 KB | ${verdict(size.gzipped < 1048576)} |`);
  say(`| page load to first frame, 127.0.0.1, cold (median of ${LOADS}) | ` +
    `${first.toFixed(0)} ms | - | < 500 ms | ${verdict(first < 500)} |`);
  say(`| headless replay in the page, level 9 | ${pageRate.toFixed(0)} frames/s | ` +
    `native: ${nativeFrames.toFixed(0)} frames/s | >= 0.5 x native | ` +
    `${(pageRate / nativeFrames).toFixed(2)} x: ${verdict(pageRate >= nativeFrames / 2)} |`);
  say(`| a page playing, smooth motion: game frames a second over ${PLAY_MS / 1000} s | ` +
    `${smoothFrames.toFixed(2)} | ` +
    `classic motion: ${classicFrames.toFixed(2)}; before: 28.8 to 29.3 | ` +
    `32.26 +- 1 % | ${verdict(Math.abs(smoothFrames / 32.26 - 1) <= 0.01)} |`);
  say(`| a page playing a walk: canvas changes a second | ${smoothChanges.toFixed(1)} | ` +
    `classic motion: ${classicChanges.toFixed(1)} | > 32 | ${verdict(smoothChanges > 32)} |`);
  say(`\nMeasured ${new Date().toISOString().slice(0, 16).replace('T', ' ')} UTC, ` +
    `${os.cpus().length} cores, load average ${os.loadavg().map((l) => l.toFixed(2)).join(' ')}.`);
  console.log(lines.join('\n'));
  if (REPORT) writeReport(lines);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, {recursive: true, force: true});
}
