// Going back in a run on the page, in real time with real input: the timeline dragged, the
// run's buttons, a shared link. Wherever it stops, the canvas is what a native headless run of
// the page's kept keys ("Save keys") shows at that program time, pixel for pixel.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {test} from 'node:test';

import {canvasBits, openPage, programUrl, runNative, snapshotBits, useBrowser, waitForStatus}
  from './support.mjs';

const use = useBrowser();

async function openReal(url, context = use.browser) {
  const opened = await openPage(context, url, (page) => page.setViewport({width: 1280, height: 720}));
  await opened.page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined,
    {timeout: 60000});
  return opened;
}

const timeline = (page) => page.$eval('#timeline', (range) => ({
  at: Number(range.dataset.atUs ?? 0),
  furthest: Number(range.dataset.furthestUs ?? 0),
  told: Number(range.dataset.told ?? 0),
  value: Number(range.value),
  max: Number(range.max),
}));

const status = (page) => page.$eval('#status', (e) => e.textContent);

async function untilFurthest(page, us) {
  await page.waitForFunction((us) => Number(document.getElementById('timeline').dataset.furthestUs) >= us,
    {timeout: 60000}, us);
}

// Paused, and told where it stands since: the moment shown.
async function pausedMoment(page) {
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('paused'),
    {timeout: 60000});
  const {told} = await timeline(page);
  await page.waitForFunction((told) => Number(document.getElementById('timeline').dataset.told) > told,
    {timeout: 60000}, told);
  return (await timeline(page)).at;
}

// The script "Save keys" downloads.
async function savedKeys(page) {
  await page.evaluate(() => {
    window.saved = [];
    HTMLAnchorElement.prototype.click = function () {
      window.saved.push({name: this.download, href: this.href});
    };
  });
  await page.click('#save-keys');
  return page.evaluate(async () => {
    const {name, href} = window.saved.at(-1);
    return {name, text: await (await fetch(href)).text()};
  });
}

// The native picture at `atUs` of a run of the saved keys: their closing quit (and the wait to
// it) give way to a wait to the moment and a snapshot.
function nativeAt(program, saved, atUs) {
  // The kept keys nobody took over follow the quit as comment lines.
  const lines = saved.split('\n').filter((line) => line !== '');
  lines.length = lines.indexOf('quit') + 1;
  assert.equal(lines.pop(), 'quit', saved);
  if (lines.at(-1).startsWith('wait ')) lines.pop();
  let waited = 0;
  for (const line of lines) {
    if (line.startsWith('wait ')) waited += Math.round(Number(line.slice(5)) * 1000);
  }
  assert.ok(waited <= atUs, `${waited} > ${atUs}`);
  if (atUs > waited) lines.push(`wait ${(atUs - waited) / 1000}`);
  const run = runNative(program, lines.concat(['snap at.png', 'quit', '']).join('\n'));
  assert.equal(run.status, 0, run.stderr);
  return snapshotBits(run.snaps.get('at.png'), 0, 348);
}

// A saved script's keys at their program times ("12345 key Up"), the kept keys after its end
// brought back in: their comment marks and the quit taken off.
function keysBroughtBack(saved) {
  const keys = [];
  let at = 0;
  let kept = false;
  for (let line of saved.split('\n')) {
    if (kept && line.startsWith('# ')) line = line.slice(2);
    if (line.startsWith('# To play them too')) kept = true;
    if (line.startsWith('wait ')) at += Math.round(Number(line.slice(5)) * 1000);
    if (line.startsWith('key ')) keys.push(...line.slice(4).split(' ').map((k) => `${at} key ${k}`));
    if (line.startsWith('type ')) keys.push(...[...line.slice(5)].map((c) => `${at} type ${c}`));
  }
  return keys;
}

async function expectCanvas(page, expected, what) {
  await page.waitForFunction((expected) => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 720, 348).data;
    for (let i = 0, p = 0; i < data.length; i += 4, ++p) {
      if ((data[i] + data[i + 1] + data[i + 2] > 192 ? '1' : '0') !== expected[p]) return false;
    }
    return true;
  }, {timeout: 60000, polling: 200}, expected).catch(() => {});
  assert.ok((await canvasBits(page, 0, 348)) === expected, `${what}: the canvas differs from native`);
}

// FLYBOARD steered with real keys: a turn, more speed, a menu moved.
async function flyAWhile(page) {
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  await untilFurthest(page, 1_500_000);
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('PageUp');
  await untilFurthest(page, 3_000_000);
}

test('the timeline dragged back shows that moment paused, as natively; the focus goes back to the page', async () => {
  const {page, errors} = await openReal(programUrl(use.server.url, {program: 'flyboard'}));
  await flyAWhile(page);
  // Live at the furthest moment, the thumb stands at the end of the range.
  const live = await timeline(page);
  assert.ok(live.max > 0 && live.value === live.max, JSON.stringify(live));
  const box = await (await page.$('#timeline')).boundingBox();
  const y = box.y + box.height / 2;
  await page.mouse.move(box.x + box.width - 4, y);
  await page.mouse.down();
  for (const share of [0.8, 0.6, 0.35]) await page.mouse.move(box.x + box.width * share, y, {steps: 3});
  await page.mouse.up();
  const {value} = await timeline(page);
  const at = await pausedMoment(page);
  // Only the last place dragged to is where the run stands.
  assert.equal(at, value * 1000);
  assert.ok(at > 0 && at < 3_000_000, String(at));
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  const saved = await savedKeys(page);
  assert.match(saved.name, /^flyboard-\d{8}-\d{6}\.txt$/);
  assert.match(saved.text, new RegExp(`^# replay: flyboard --headless --script ${saved.name} --max-time \\d+\\n`));
  await expectCanvas(page, nativeAt('flyboard', saved.text, at), 'dragged back');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the run\'s buttons: held rewind, pause, a frame back and on, back to the start', async () => {
  const {page, errors} = await openReal(programUrl(use.server.url, {program: 'flyboard'}));
  await flyAWhile(page);
  const rewind = await (await page.$('#transport [data-control="rewind"]')).boundingBox();
  await page.mouse.move(rewind.x + rewind.width / 2, rewind.y + rewind.height / 2);
  await page.mouse.down();
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('◀◀'),
    {timeout: 60000});
  const from = (await timeline(page)).furthest;
  // Held until the pictures have gone back a second.
  await page.waitForFunction((from) => Number(document.getElementById('timeline').dataset.atUs) < from - 1_000_000,
    {timeout: 60000}, from);
  await page.mouse.up();
  await page.waitForFunction(() => !document.getElementById('status').textContent.startsWith('◀◀'),
    {timeout: 60000});
  await page.click('#play-pause');
  const paused = await pausedMoment(page);
  assert.ok(paused < from, `${paused} >= ${from}`);
  await expectCanvas(page, nativeAt('flyboard', (await savedKeys(page)).text, paused), 'rewound and paused');

  // Paused, ◀◀ steps back a frame and ▶▶ one on.
  for (const [control, frames] of [['rewind', -1], ['rewind', -2], ['forward', -1]]) {
    const {told} = await timeline(page);
    await page.click(`#transport [data-control="${control}"]`);
    await page.waitForFunction((told) => Number(document.getElementById('timeline').dataset.told) > told,
      {timeout: 60000}, told);
    const {at} = await timeline(page);
    assert.ok(Math.abs(at - (paused + frames * 1e6 / 60)) <= 1e6 / 60, `${control}: ${at} after ${paused}`);
  }
  const stepped = (await timeline(page)).at;
  await expectCanvas(page, nativeAt('flyboard', (await savedKeys(page)).text, stepped), 'stepped');

  const before = (await savedKeys(page)).text;
  await page.click('#transport [data-control="start"]');
  await page.waitForFunction(() => document.getElementById('timeline').dataset.atUs === '0', {timeout: 60000});
  assert.match(await status(page), /^paused/);
  // Back at the start, Save keys keeps every key as a kept one nobody took over yet.
  const atStart = (await savedKeys(page)).text;
  assert.match(atStart, /^# To play them too/m);
  assert.ok(keysBroughtBack(atStart).length >= 4, atStart);
  assert.deepEqual(keysBroughtBack(atStart), keysBroughtBack(before));
  assert.deepEqual(errors, []);
  await page.close();
});

// Ctrl let go before Left at the end of a rewind: the rest of Left's hold (its repeats) is the
// rewind's, so the keys kept from before play on instead of plain Left keys taking over.
test('Ctrl let go before Left after a rewind: Left\'s repeats reach nothing, the kept keys play on', async () => {
  const {page, errors} = await openReal(programUrl(use.server.url, {program: 'flyboard'}));
  await flyAWhile(page);
  const from = (await timeline(page)).furthest;
  await page.keyboard.down('Control');
  await page.keyboard.down('ArrowLeft');
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('◀◀'),
    {timeout: 60000});
  await page.waitForFunction((from) => Number(document.getElementById('timeline').dataset.atUs) < from - 2_000_000,
    {timeout: 60000}, from);
  await page.keyboard.up('Control');
  await page.waitForFunction(() => !document.getElementById('status').textContent.startsWith('◀◀'),
    {timeout: 60000});
  // Pressed again while held: what the browser sends as the key repeats.
  for (let i = 0; i < 5; ++i) await page.keyboard.down('ArrowLeft');
  await page.keyboard.up('ArrowLeft');
  await untilFurthest(page, from + 500_000);
  const {text} = await savedKeys(page);
  assert.doesNotMatch(text, /^key .*\bLeft\b/m, text);
  // Up and Page Up came after the moment rewound to: kept, they played again.
  assert.match(text, /^key .*\bPgUp\b/m, text);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a shared link opens at its moment, paused, with the same pixels; play goes on', async () => {
  const {page, errors} = await openReal(programUrl(use.server.url, {program: 'flyboard'}));
  await flyAWhile(page);
  await page.click('#play-pause');
  const at = await pausedMoment(page);
  await page.click('#share');
  await page.waitForFunction(() => !document.getElementById('share-link').hidden, {timeout: 60000});
  const link = await page.$eval('#share-link', (a) => a.href);
  const url = new URL(link);
  assert.equal(url.searchParams.get('program'), 'flyboard');
  assert.equal(Math.round(Number(url.searchParams.get('start-at')) * 1e6), at);
  assert.match(url.hash, /^#keys=[A-Za-z0-9_-]+$/);
  // The picture of the moment, once the canvas has it.
  const shown = nativeAt('flyboard', (await savedKeys(page)).text, at);
  await expectCanvas(page, shown, 'paused before sharing');
  await page.close();

  // A fresh visitor: nothing kept from the first page.
  const context = await use.browser.createBrowserContext();
  try {
    const opened = await openReal(link, context);
    assert.equal(await pausedMoment(opened.page), at);
    await expectCanvas(opened.page, shown, 'the shared moment');
    await opened.page.click('#play-pause');
    await untilFurthest(opened.page, at + 500_000);
    assert.doesNotMatch(await status(opened.page), /paused/);
    assert.deepEqual(opened.errors, []);
  } finally {
    await context.close();
  }
  assert.deepEqual(errors, []);
});

test('Share while the run goes on links the picture on the canvas at the click', async () => {
  const {page, errors} = await openReal(programUrl(use.server.url, {program: 'flyboard'}));
  await flyAWhile(page);
  const shares = [];
  for (let i = 0; i < 3; ++i) {
    const before = await page.$eval('#share-link', (a) => a.href);
    // The look at the canvas and the click in one task of the page: no frame comes between.
    const shown = await page.evaluate(() => {
      const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 720, 348).data;
      let bits = '';
      for (let p = 0; p < data.length; p += 4) bits += data[p] + data[p + 1] + data[p + 2] > 192 ? 1 : 0;
      document.getElementById('share').click();
      return bits;
    });
    await page.waitForFunction((before) => document.getElementById('share-link').href !== before,
      {timeout: 60000}, before);
    shares.push({shown, link: await page.$eval('#share-link', (a) => a.href)});
    await untilFurthest(page, (await timeline(page)).furthest + 700_000);
  }
  await page.close();
  for (const {shown, link} of shares) {
    const context = await use.browser.createBrowserContext();
    try {
      const opened = await openReal(link, context);
      await expectCanvas(opened.page, shown, `the link ${new URL(link).search}`);
      assert.deepEqual(opened.errors, []);
    } finally {
      await context.close();
    }
  }
  assert.deepEqual(errors, []);
});

// A keys file dropped on the page, as a browser delivers one.
function dropFile(page, name, text) {
  return page.evaluate((name, text) => {
    const files = new DataTransfer();
    files.items.add(new File([text], name, {type: 'text/plain'}));
    document.getElementById('stage').dispatchEvent(new DragEvent('drop', {bubbles: true, cancelable: true,
      dataTransfer: files}));
  }, name, text);
}

test('Load keys replays a saved keys file from its start, to the picture a native replay ends on', async () => {
  const first = await openReal(programUrl(use.server.url, {program: 'flyboard'}));
  await flyAWhile(first.page);
  const saved = await savedKeys(first.page);
  await first.page.close();
  assert.match(saved.text, /\nkey /);

  const context = await use.browser.createBrowserContext();
  try {
    const {page, errors} = await openReal(programUrl(use.server.url, {program: 'flyboard'}), context);
    const [chooser] = await Promise.all([page.waitForFileChooser({timeout: 60000}), page.click('#load-keys')]);
    const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'scr-keys-')), saved.name);
    fs.writeFileSync(file, saved.text);
    await Promise.all([page.waitForNavigation({waitUntil: 'load'}), chooser.accept([file])]);
    assert.match(page.url(), /#replay=/);
    await page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined, {timeout: 60000});
    // From the start, not paused: it plays to the file's quit, where the run ends.
    assert.doesNotMatch(await status(page), /paused/);
    assert.equal(await page.$eval('#timeline', (range) => Number(range.dataset.atUs) < 2_000_000), true);
    const endUs = saved.text.split('\n').filter((line) => line.startsWith('wait '))
      .reduce((sum, line) => sum + Math.round(Number(line.slice(5)) * 1000), 0);
    assert.equal(await waitForStatus(page), '0');
    await expectCanvas(page, nativeAt('flyboard', saved.text, endUs), 'the replay\'s end');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

const badFiles = [
  // [what, the file, what the message says]
  ['an unknown key on line 3', 'wait 100\nkey Left\nkey Nokey\n', /line 3: .*Nokey/],
  ['a line too long on line 2', 'wait 1\ntype ' + 'a'.repeat(5000) + '\n', /line 2: line longer than 4096 bytes/],
  ['a NUL on line 1', 'wait\0 1\n', /line 1: a NUL byte/],
];
for (const [what, text, said] of badFiles) {
  test(`a keys file with ${what}, dropped on the page: a message naming the line, the run going on`, async () => {
    const {page, errors} = await openReal(programUrl(use.server.url, {program: 'glidevue'}));
    await page.evaluate(() => { window.stillThisPage = true; });
    await dropFile(page, 'bad.txt', text);
    await page.waitForFunction(() => document.getElementById('message').textContent !== '', {timeout: 60000});
    const message = await page.$eval('#message', (m) => m.textContent);
    assert.match(message, /^keys file bad\.txt: /);
    assert.match(message, said);
    assert.match(message, /the run goes on\.$/);
    const then = (await timeline(page)).furthest;
    await untilFurthest(page, then + 500_000);
    assert.equal(await page.evaluate(() => window.stillThisPage), true);
    assert.equal(await page.evaluate(() => document.body.dataset.status), undefined);
    assert.deepEqual(errors, []);
    await page.close();
  });
}
