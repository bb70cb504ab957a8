// What the page tests share: a static server for the browser build, Debian's Chromium driven
// by puppeteer-core, the page contract read back (snapshots, text dumps, status, messages) and
// native headless runs of the same scripts to compare with.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {createRequire} from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before} from 'node:test';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');
const {PNG} = require('pngjs');
export {PNG};

export const WEB_DIR = process.env.SCR_WEB_DIR;
// What `make web` ships: the tests run against the site folder alone.
export const SITE_DIR = WEB_DIR && path.join(WEB_DIR, 'site');
export const NATIVE_DIR = process.env.SCR_NATIVE_DIR;
const CHROMIUM = process.env.SCR_CHROMIUM || '/usr/bin/chromium';
if (!WEB_DIR || !NATIVE_DIR) throw new Error('set SCR_WEB_DIR and SCR_NATIVE_DIR');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves SITE_DIR on a free loopback port; resolves to {url, close}.
export function serve(root = SITE_DIR) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(path.resolve(root)) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}

export async function launch() {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    // Chromium will not start as root with its sandbox; nobody else needs it turned off.
    args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-gpu',
      '--autoplay-policy=no-user-gesture-required', '--window-size=1600,1200'],
    defaultViewport: {width: 1600, height: 1200},
  });
}

// For a test file: one server and one browser for all its tests, both closed at the end.
// The returned object has .server and .browser once the tests run.
export function useBrowser() {
  const context = {};
  before(async () => {
    context.server = await serve();
    context.browser = await launch();
  });
  after(async () => {
    await context.browser?.close();
    await context.server?.close();
  });
  return context;
}

// A new page that records every uncaught error and console error it sees.
// `prepare(page)` runs before the page loads.
// Before the page's own scripts: every oscillator the page starts goes into window.tones, to
// see the tones it plays.
export async function countTones(page) {
  await page.evaluateOnNewDocument(() => {
    window.tones = [];
    const create = AudioContext.prototype.createOscillator;
    AudioContext.prototype.createOscillator = function () {
      const oscillator = create.call(this);
      window.tones.push(oscillator);
      return oscillator;
    };
  });
}

export async function openPage(browser, url, prepare = async () => {}) {
  const page = await browser.newPage();
  await prepare(page);
  const errors = [];
  page.on('pageerror', (error) => errors.push('uncaught: ' + error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push('console: ' + message.text());
  });
  page.on('requestfailed', (request) => errors.push('request failed: ' + request.url()));
  await page.goto(url, {waitUntil: 'load'});
  return {page, errors};
}

export function programUrl(base, parameters) {
  return base + '?' + new URLSearchParams(parameters).toString();
}

export async function waitForStatus(page, timeout = 120000) {
  await page.waitForFunction(() => document.body.dataset.status !== undefined, {timeout, polling: 100});
  return page.evaluate(() => document.body.dataset.status);
}

// The page's snapshots (decoded to RGBA) and text dumps by name, and its message.
export async function pageResults(page) {
  const found = await page.evaluate(() => ({
    snaps: [...document.querySelectorAll('#snaps img.snap')].map((img) => [img.dataset.name, img.src]),
    texts: [...document.querySelectorAll('#snaps pre.text')].map((pre) => [pre.dataset.name, pre.textContent]),
    message: document.getElementById('message').textContent,
  }));
  const snaps = new Map();
  for (const [name, src] of found.snaps) {
    const prefix = 'data:image/png;base64,';
    if (!src.startsWith(prefix)) throw new Error(`snapshot ${name} is not a PNG data URL`);
    snaps.set(name, PNG.sync.read(Buffer.from(src.slice(prefix.length), 'base64')));
  }
  return {snaps, texts: new Map(found.texts), message: found.message};
}

// Runs the native program headless with `script` in a fresh folder; the files it wrote by
// name (PNGs decoded, texts as Latin-1 strings) and its exit status.
export function runNative(program, script, extraArgs = []) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'scr-native-'));
  try {
    fs.writeFileSync(path.join(folder, 'run.txt'), script);
    const binary = path.join(NATIVE_DIR, program, program);
    const result = spawnSync(binary, ['--headless', '--script', 'run.txt', ...extraArgs],
      {cwd: folder, encoding: 'latin1', timeout: 120000});
    const snaps = new Map();
    const texts = new Map();
    for (const name of fs.readdirSync(folder)) {
      if (name === 'run.txt') continue;
      const data = fs.readFileSync(path.join(folder, name));
      if (name.endsWith('.png')) snaps.set(name, PNG.sync.read(data));
      else texts.set(name, data.toString('latin1'));
    }
    return {status: result.status, stderr: result.stderr, snaps, texts};
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

// The first pixel where two decoded pictures differ, or null when they are the same.
export function firstDifference(a, b) {
  if (a.width !== b.width || a.height !== b.height) return `size ${a.width}x${a.height} vs ${b.width}x${b.height}`;
  for (let i = 0; i < a.data.length; i += 4) {
    for (let c = 0; c < 4; ++c) {
      if (a.data[i + c] !== b.data[i + c]) {
        const p = i / 4;
        return `pixel (${p % a.width}, ${Math.floor(p / a.width)})`;
      }
    }
  }
  return null;
}

// Rows [top, bottom) of the canvas as lit (1) / dark (0) per screen pixel.
export async function canvasBits(page, top, bottom) {
  return page.evaluate((top, bottom) => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, top, 720, bottom - top).data;
    const bits = [];
    for (let i = 0; i < data.length; i += 4) bits.push(data[i] + data[i + 1] + data[i + 2] > 192 ? 1 : 0);
    return bits.join('');
  }, top, bottom);
}

// The same rows of a decoded snapshot (lit white, dark black).
export function snapshotBits(png, top, bottom) {
  const bits = [];
  for (let y = top; y < bottom; ++y) {
    for (let x = 0; x < 720; ++x) bits.push(png.data[(y * 720 + x) * 4] > 127 ? 1 : 0);
  }
  return bits.join('');
}

// The native picture after `keys` (script lines), rows [top, bottom) left of column `right`.
export function nativeRegion(program, keys, top, bottom, right) {
  const run = runNative(program, `wait 1000\n${keys}\nwait 1000\nsnap ref.png\nquit\n`);
  assert.equal(run.status, 0, run.stderr);
  return cut(snapshotBits(run.snaps.get('ref.png'), top, bottom), right);
}

export function cut(bits, right) {
  const rows = [];
  for (let i = 0; i < bits.length; i += 720) rows.push(bits.slice(i, i + right));
  return rows.join('\n');
}

// Waits until the canvas region shows `expected` (keys take a frame or so to show; a busy machine
// may take far longer, hence the generous bound).
export async function expectCanvas(page, expected, top, bottom, right, what) {
  const giveUp = Date.now() + 60000;
  while (Date.now() < giveUp) {
    const shown = cut(await canvasBits(page, top, bottom), right);
    if (shown === expected) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.fail(`${what}: the canvas does not show what the native program shows`);
}
