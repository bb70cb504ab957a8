// The page for everyone, against the site folder as shipped: the picture in view from a phone
// to a 4K screen, the on-screen keys by touch, keys wherever the focus is, settings kept between
// visits, the site folder alone, its manifests and icons.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';
import zlib from 'node:zlib';

import {canvasBits, openPage, PNG, programUrl, runNative, SITE_DIR, snapshotBits, useBrowser,
  waitForStatus} from './support.mjs';

const use = useBrowser();

const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const LAPTOP = {width: 1280, height: 720};

async function openProgram(parameters, viewport, context = use.browser) {
  const opened = await openPage(context, programUrl(use.server.url, parameters),
    (page) => page.setViewport(viewport));
  await opened.page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined,
    {timeout: 60000});
  return opened;
}

// Where the canvas and the bar are, and whether anything sticks out of the viewport.
function layout(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen').getBoundingClientRect();
    const bar = document.getElementById('bar').getBoundingClientRect();
    return {
      canvas: {x: canvas.x, y: canvas.y, width: canvas.width, height: canvas.height},
      bar: bar.height,
      view: {width: innerWidth, height: innerHeight},
      scrollWidth: document.documentElement.scrollWidth,
      keypad: !document.getElementById('keypad').hidden,
      touchAction: ['stage', 'keypad'].map((id) =>
        getComputedStyle(document.getElementById(id)).touchAction),
      rendering: getComputedStyle(document.getElementById('screen')).imageRendering,
    };
  });
}

const screens = [
  // [what, viewport, parameters, the canvas's width when it is known, keypad shown at first]
  ['a 390 x 844 phone held upright', PHONE, {}, 390, true],
  ['the 390 x 844 phone sideways', {...PHONE, width: 844, height: 390, isLandscape: true}, {}, null, true],
  ['a 360 x 640 phone', {...PHONE, width: 360, height: 640, deviceScaleFactor: 2}, {}, 360, true],
  ['the 360 x 640 phone sideways', {...PHONE, width: 640, height: 360, deviceScaleFactor: 2, isLandscape: true},
    {}, null, true],
  ['a 1280 x 720 laptop', LAPTOP, {}, null, false],
  ['a 4K screen: at most scale 2', {width: 3840, height: 2160}, {}, 1440, false],
  ['a 4K screen with scale=1', {width: 3840, height: 2160}, {scale: '1'}, 720, false],
];
for (const [what, viewport, parameters, width, keypad] of screens) {
  test(`${what}: the whole picture in view, its shape kept, crisp; the bar one line`, async () => {
    const {page, errors} = await openProgram({program: 'flyboard', ...parameters}, viewport);
    // The picture is fitted once the page has laid itself out.
    await page.waitForFunction(() => document.getElementById('screen').style.width !== '',
      {timeout: 60000});
    const shown = await layout(page);
    const {canvas, view} = shown;
    assert.ok(canvas.x >= 0 && canvas.y >= 0 && canvas.x + canvas.width <= view.width &&
      canvas.y + canvas.height <= view.height, JSON.stringify(shown));
    assert.ok(Math.abs(canvas.width / canvas.height - 1440 / 1044) < 0.01, JSON.stringify(canvas));
    if (width !== null) assert.equal(canvas.width, width);
    assert.ok(canvas.width <= 1440 && canvas.width > 300, JSON.stringify(canvas));
    assert.ok(shown.bar <= 41, `the bar is ${shown.bar} px high`);
    assert.ok(shown.scrollWidth <= view.width, `the page is ${shown.scrollWidth} px wide`);
    assert.equal(shown.rendering, 'pixelated');
    assert.deepEqual(shown.touchAction, ['none', 'none']);
    assert.equal(shown.keypad, keypad);
    // What does not fit the bar is in its menu, which opens.
    if (view.width <= 1160) {
      assert.equal(await page.$eval('#phosphor', (s) => s.getBoundingClientRect().width), 0);
      await page.click('#menu');
      assert.ok(await page.$eval('#save-keys', (b) => b.getBoundingClientRect().width > 0));
    }
    assert.deepEqual(errors, []);
    await page.close();
  });
}

// The native picture's top rows after `script`.
function nativeRows(program, script, top, bottom) {
  const run = runNative(program, `${script}\nwait 1000\nsnap ref.png\nquit\n`);
  assert.equal(run.status, 0, run.stderr);
  return snapshotBits(run.snaps.get('ref.png'), top, bottom);
}

async function expectRows(page, expected, top, bottom, what) {
  await page.waitForFunction(async (top, bottom, expected) => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, top, 720,
      bottom - top).data;
    let bits = '';
    for (let i = 0; i < data.length; i += 4) bits += data[i] + data[i + 1] + data[i + 2] > 192 ? 1 : 0;
    return bits === expected;
  }, {timeout: 60000, polling: 100}, top, bottom, expected).catch(() => {});
  assert.equal(await canvasBits(page, top, bottom), expected, what);
}

test('on a phone, tapping F1 2 5 0 Enter sets WAYPLOT5\'s speed as natively', async () => {
  const {page, errors} = await openProgram({program: 'wayplot5'}, PHONE);
  for (const key of ['F1', '2', '5', '0', 'Enter']) await page.tap(`#keypad button[data-key="${key}"]`);
  // The readout row.
  await expectRows(page, nativeRows('wayplot5', 'wait 1000\nkey F1\nwait 100\ntype 250\nkey Enter',
    0, 14), 0, 14, 'the readout after F1 250 Enter');
  // No button kept the focus: it would take Enter and Space as clicks.
  assert.notEqual(await page.evaluate(() => document.activeElement.tagName), 'BUTTON');
  assert.deepEqual(errors, []);
  await page.close();
});

// FLYBOARD's turn-rate readout: text row 14, from column 62 (cells 9 x 14 pixels).
const TURN_RATE = {top: 14 * 14, bottom: 15 * 14, left: 62 * 9};

function turnRateCells(bits) {
  const rows = [];
  for (let y = 0; y < TURN_RATE.bottom - TURN_RATE.top; ++y) {
    rows.push(bits.slice(y * 720 + TURN_RATE.left, (y + 1) * 720));
  }
  return rows.join('\n');
}

test('a held arrow repeats as a keyboard does', async () => {
  // The readout for each turn rate a repeat can reach: -2 (one repeat) to -20 (the least).
  const repeated = new Set();
  for (let n = 2; n <= 20; ++n) {
    const lefts = Array(n).fill('Left').join(' ');
    repeated.add(turnRateCells(nativeRows('flyboard', `wait 1000\nkey ${lefts}`, TURN_RATE.top,
      TURN_RATE.bottom)));
  }
  const {page, errors} = await openProgram({program: 'flyboard'}, PHONE);
  const box = await (await page.$('#keypad button[data-key="Left"]')).boundingBox();
  await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
  // Held until the readout shows more than the one press.
  const giveUp = Date.now() + 60000;
  let shown = '';
  while (Date.now() < giveUp && !repeated.has(shown)) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    shown = turnRateCells(await canvasBits(page, TURN_RATE.top, TURN_RATE.bottom));
  }
  await page.touchscreen.touchEnd();
  assert.ok(repeated.has(shown), 'the turn rate never went past -1 while Left was held');
  assert.deepEqual(errors, []);
  await page.close();
});

test('F2 ends FLYBOARD with the focus off the canvas', async () => {
  const {page, errors} = await openProgram({program: 'flyboard'}, LAPTOP);
  await page.click('#keys-toggle');
  await page.click('#key-table');
  assert.notEqual(await page.evaluate(() => document.activeElement.id), 'screen');
  await page.keyboard.press('F2');
  assert.equal(await waitForStatus(page), '0');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the phosphor and the keys shown are kept for the next visit; a URL parameter wins for its own', async () => {
  const context = await use.browser.createBrowserContext();
  try {
    const first = await openProgram({program: 'wayplot5'}, LAPTOP, context);
    await first.page.select('#phosphor', 'amber');
    await first.page.click('#keys-toggle');
    // Opened again from the index, whose links name no phosphor.
    await Promise.all([first.page.waitForNavigation(), first.page.click('#home')]);
    await Promise.all([first.page.waitForNavigation(), first.page.click('#programs a[href="?program=wayplot5"]')]);
    await first.page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined, {timeout: 60000});
    const brightest = (page) => page.waitForFunction(() => {
      const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 720, 14).data;
      for (let i = 0; i < data.length; i += 4) if (data[i + 1] === 0xB0) return true;
      return false;
    }, {timeout: 60000});
    await brightest(first.page);
    assert.equal(await first.page.$eval('#phosphor', (s) => s.value), 'amber');
    assert.equal(await first.page.$eval('#keypad', (k) => k.hidden), false);
    assert.deepEqual(first.errors, []);
    await first.page.close();

    const asked = await openProgram({program: 'wayplot5', phosphor: 'green'}, LAPTOP, context);
    assert.equal(await asked.page.$eval('#phosphor', (s) => s.value), 'green');
    await asked.page.close();
    const again = await openProgram({program: 'wayplot5'}, LAPTOP, context);
    assert.equal(await again.page.$eval('#phosphor', (s) => s.value), 'amber');
    await again.page.close();
  } finally {
    await context.close();
  }
});

// Every file of the folder, relative to it.
function filesUnder(folder, prefix = '') {
  return fs.readdirSync(folder, {withFileTypes: true}).flatMap((entry) => entry.isDirectory() ?
    filesUnder(path.join(folder, entry.name), prefix + entry.name + '/') : [prefix + entry.name]);
}

function pngSize(file) {
  const data = fs.readFileSync(file);
  assert.equal(data.subarray(1, 4).toString(), 'PNG', file);
  return [data.readUInt32BE(16), data.readUInt32BE(20)];
}

test('the site folder holds the site and nothing else; each program has a manifest and icons', () => {
  const programs = ['flyboard', 'wayplot5', 'glidevue'];
  const expected = ['index.html', 'app.js', 'keypad.js', 'timeline.js', 'gamepad.js', 'style.css',
    'page_tables.js', 'sw.js', ...programs.flatMap((p) => [`${p}.js`, `${p}.wasm`, `${p}.webmanifest`,
      ...[32, 256, 512].map((size) => `icons/${p}-${size}.png`)])];
  // Each file also compressed beside it, for servers that send it so.
  assert.deepEqual(filesUnder(SITE_DIR).sort(), expected.flatMap((name) => [name, name + '.gz']).sort());
  for (const name of expected) {
    assert.ok(zlib.gunzipSync(fs.readFileSync(path.join(SITE_DIR, name + '.gz')))
      .equals(fs.readFileSync(path.join(SITE_DIR, name))), name);
  }
  for (const program of programs) {
    const manifest = JSON.parse(fs.readFileSync(path.join(SITE_DIR, `${program}.webmanifest`), 'utf8'));
    assert.equal(manifest.name, program.toUpperCase());
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'landscape');
    assert.equal(manifest.start_url, `./?program=${program}`);
    for (const icon of manifest.icons) {
      const [side] = icon.sizes.split('x').map(Number);
      assert.deepEqual(pngSize(path.join(SITE_DIR, icon.src)), [side, side], icon.src);
    }
    assert.ok(manifest.icons.some((icon) => icon.sizes === '512x512'));
  }
  // The page's icons are the desktop's, cut by the native build from the same pictures.
  const nativeIcons = path.join(process.env.SCR_NATIVE_DIR, 'icons');
  for (const program of programs) {
    assert.ok(fs.readFileSync(path.join(SITE_DIR, `icons/${program}-256.png`))
      .equals(fs.readFileSync(path.join(nativeIcons, `${program}-256.png`))), program);
  }
});

test('the page names its program\'s icon and manifest, and the browser finds them', async () => {
  const {page, errors} = await openProgram({program: 'glidevue'}, LAPTOP);
  const links = await page.evaluate(() => ({
    icon: document.querySelector('link[rel="icon"]').href,
    manifest: document.querySelector('link[rel="manifest"]').href,
  }));
  assert.match(links.icon, /icons\/glidevue-32\.png$/);
  assert.match(links.manifest, /glidevue\.webmanifest$/);
  for (const url of Object.values(links)) {
    assert.equal(await page.evaluate(async (u) => (await fetch(u)).status, url), 200, url);
  }
  const session = await page.createCDPSession();
  const {url, errors: manifestErrors} = await session.send('Page.getAppManifest');
  assert.match(url, /glidevue\.webmanifest$/);
  assert.deepEqual(manifestErrors, []);
  assert.deepEqual(errors, []);
  await page.close();
});

// A tap: pressed and let go in one task of the page, with no time between.
function tap(page, selector) {
  return page.$eval(selector, (button) => {
    const at = {bubbles: true, pointerId: 7, pointerType: 'touch', isPrimary: true, button: 0};
    button.dispatchEvent(new PointerEvent('pointerdown', at));
    button.dispatchEvent(new PointerEvent('pointerup', at));
  });
}

const furthest = (page) => page.$eval('#timeline', (range) => Number(range.dataset.furthestUs));

for (const [program, key] of [['flyboard', 'F2'], ['flyboard', 'Alt+Q'], ['glidevue', 'Esc']]) {
  test(`on a phone, ${program}'s ${key} ends the program only when held, and says so`, async () => {
    const {page, errors} = await openProgram({program}, PHONE);
    const button = `#keypad button[data-key="${key}"]`;
    assert.deepEqual(await page.$eval(button, (b) => [b.classList.contains('ends'), b.textContent]),
      [true, key + ' hold']);
    await tap(page, button);
    // The run goes on a second after the tap.
    const then = await furthest(page);
    await page.waitForFunction((then) => Number(document.getElementById('timeline').dataset.furthestUs) >
      then + 1_000_000, {timeout: 60000}, then);
    assert.equal(await page.evaluate(() => document.body.dataset.status), undefined);
    const box = await (await page.$(button)).boundingBox();
    await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
    assert.equal(await waitForStatus(page), '0');
    await page.touchscreen.touchEnd();
    assert.deepEqual(errors, []);
    await page.close();
  });
}

for (const [what, viewport] of [['390 x 844', PHONE], ['360 x 640', {...PHONE, width: 360, height: 640}],
  ['an 820 x 1180 tablet', {...PHONE, width: 820, height: 1180, deviceScaleFactor: 2}]]) {
  test(`held upright (${what}): the picture at the top under the bar, then the timeline, then the keys`, async () => {
    const {page, errors} = await openProgram({program: 'wayplot5'}, viewport);
    await page.waitForFunction(() => document.getElementById('screen').style.width !== '', {timeout: 60000});
    const box = (id) => page.$eval('#' + id, (e) => {
      const r = e.getBoundingClientRect();
      return {top: r.top, bottom: r.bottom, width: r.width};
    });
    const [bar, canvas, timeline, transport, keypad] =
      await Promise.all(['bar', 'screen', 'timeline', 'transport', 'keypad'].map(box));
    const shown = JSON.stringify({bar, canvas, timeline, transport, keypad});
    assert.ok(canvas.top >= bar.bottom && canvas.top <= bar.bottom + 12, shown);
    assert.ok(transport.top >= canvas.bottom && transport.top <= canvas.bottom + 12, shown);
    assert.ok(timeline.top >= canvas.bottom, shown);
    assert.ok(keypad.top >= transport.bottom && keypad.top <= transport.bottom + 4, shown);
    assert.ok(keypad.bottom <= viewport.height, shown);
    // As wide as the page, or as large as the page leaves room for under the keys.
    assert.ok(canvas.width === Math.min(viewport.width, 1440) || keypad.bottom >= viewport.height - 8, shown);
    assert.deepEqual(errors, []);
    await page.close();
  });
}

for (const [phosphor, dim] of [['white', [0x51, 0x52, 0x53]], ['amber', [0x59, 0x3d, 0x00]],
  ['green', [0x12, 0x59, 0x12]]]) {
  test(`the screen's edge in ${phosphor}'s dim colour, outside the picture, none of the canvas`, async () => {
    const {page, errors} = await openProgram({program: 'wayplot5', phosphor}, LAPTOP);
    const canvas = await (await page.$('#screen')).boundingBox();
    // Screen pixels from 4 left of the picture to 1 inside it, halfway down.
    const strip = PNG.sync.read(await page.screenshot({clip: {x: Math.round(canvas.x) - 4,
      y: Math.round(canvas.y + canvas.height / 2), width: 5, height: 1}}));
    const pixel = (x) => [...strip.data.subarray(x * 4, x * 4 + 3)];
    assert.deepEqual(pixel(0), [0, 0, 0]);
    assert.deepEqual(pixel(1), dim);
    assert.deepEqual(pixel(2), [0, 0, 0]);
    assert.deepEqual(pixel(3), [0, 0, 0]);
    // The canvas's own pixels are the picture's: lit or dark, nothing of the edge.
    const colours = await page.evaluate(() => {
      const screen = document.getElementById('screen');
      const data = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
      const seen = new Set();
      for (let i = 0; i < data.length; i += 4) seen.add(`${data[i]},${data[i + 1]},${data[i + 2]}`);
      return [...seen];
    });
    assert.ok(!colours.includes(dim.join(',')), colours.join(' '));
    assert.deepEqual(errors, []);
    await page.close();
  });
}
