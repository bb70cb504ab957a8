// A program in a frame of another page (embed=1): only the picture, filling the frame with its
// shape kept, a small play / pause and a link to the full page at the moment shown; keys reach
// the program only while the frame has the focus; Share gives the snippet that makes one.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {canvasBits, openPage, programUrl, serve, useBrowser} from './support.mjs';

const use = useBrowser();

// The other page, from a server of its own (another origin): it frames what its address names.
let host;
before(async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'scr-host-'));
  fs.writeFileSync(path.join(folder, 'host.html'), `<!doctype html><html lang="en"><title>host</title>
<link rel="icon" href="data:,">
<input id="own" aria-label="own">
<script>
  const asked = new URLSearchParams(location.search);
  const frame = document.createElement('iframe');
  frame.id = 'frame';
  frame.title = 'framed';
  frame.style.border = '0';
  if (asked.has('snippet')) {
    document.body.insertAdjacentHTML('beforeend', asked.get('snippet'));
  } else {
    frame.src = asked.get('src');
    frame.width = asked.get('width');
    frame.height = asked.get('height');
    document.body.append(frame);
  }
</script></html>`);
  host = {folder, server: await serve(folder)};
});
after(async () => {
  await host?.server.close();
  if (host) fs.rmSync(host.folder, {recursive: true, force: true});
});

// A page of someone else's with the program framed at `width` x `height`, and a text field of
// its own to type in.
async function framed(parameters, width, height) {
  const src = programUrl(use.server.url, {...parameters, embed: '1'});
  const {page, errors} = await openPage(use.browser, host.server.url + 'host.html?' +
    new URLSearchParams({src, width, height}), (p) => p.setViewport({width: 1000, height: 800}));
  const handle = await page.waitForSelector('#frame');
  const frame = await handle.contentFrame();
  await frame.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined, {timeout: 60000});
  await frame.waitForFunction(() => document.getElementById('screen').style.width !== '', {timeout: 60000});
  return {page, frame, errors};
}

// FLYBOARD's turn-rate readout: text row 14 from column 62 (cells 9 x 14 pixels), which Left and
// Right change and nothing else does.
const TURN_RATE_ROWS = 14;
const turnRate = async (frame) => {
  const bits = await canvasBits(frame, 14 * 14, 15 * 14);
  const rows = [];
  for (let y = 0; y < TURN_RATE_ROWS; ++y) rows.push(bits.slice(y * 720 + 62 * 9, (y + 1) * 720));
  return rows.join('\n');
};

for (const [width, height] of [[480, 400], [300, 500]]) {
  test(`embed=1 in a ${width} x ${height} frame: the picture alone fills it, its shape kept`, async () => {
    const {page, frame, errors} = await framed({program: 'flyboard'}, width, height);
    const seen = await frame.evaluate(() => {
      const box = (id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return {x: r.x, y: r.y, width: r.width, height: r.height, right: r.right, bottom: r.bottom};
      };
      const shown = (id) => document.getElementById(id).getBoundingClientRect().height > 0;
      return {canvas: box('screen'), play: box('embed-play'), full: box('embed-full'),
        bar: shown('bar'), transport: shown('transport'), keypad: shown('keypad'), keys: shown('keys'),
        scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight]};
    });
    const said = JSON.stringify(seen);
    const {canvas} = seen;
    assert.ok(Math.abs(canvas.width / canvas.height - 1440 / 1044) < 0.01, said);
    // As wide or as high as the frame, and wholly in it.
    assert.ok(Math.abs(canvas.width - width) <= 1 || Math.abs(canvas.height - height) <= 1, said);
    assert.ok(canvas.x >= 0 && canvas.y >= 0 && canvas.right <= width && canvas.bottom <= height, said);
    assert.deepEqual([seen.bar, seen.transport, seen.keypad, seen.keys], [false, false, false, false], said);
    assert.deepEqual(seen.scroll, [width, height], said);
    for (const control of [seen.play, seen.full]) {
      assert.ok(control.width > 0 && control.right <= width && control.bottom <= height, said);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });
}

test('in a frame, keys reach the program only while the frame has the focus', async () => {
  const {page, frame, errors} = await framed({program: 'flyboard'}, 480, 400);
  const programTime = (us) => frame.waitForFunction((us) =>
    Number(document.getElementById('timeline').dataset.furthestUs) > us, {timeout: 60000}, us);
  // Once the program has drawn its whole first screen.
  await programTime(1_000_000);
  const before = await turnRate(frame);
  // The host page's own field has the focus: its keys are its own.
  await page.focus('#own');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.type('abc');
  assert.equal(await page.$eval('#own', (input) => input.value), 'abc');
  await programTime(2_000_000);
  assert.equal(await turnRate(frame), before);
  // Clicked into, the frame's program hears them.
  await (await frame.$('#screen')).click();
  await page.keyboard.press('ArrowRight');
  const giveUp = Date.now() + 60000;
  while (Date.now() < giveUp && await turnRate(frame) === before) {
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.notEqual(await turnRate(frame), before);
  assert.deepEqual(errors, []);
  await page.close();
});

test('in a frame, play / pause pauses, and the full page opens at the moment shown', async () => {
  const {page, frame, errors} = await framed({program: 'flyboard'}, 480, 400);
  await frame.click('#embed-play');
  await frame.waitForFunction(() => document.getElementById('status').textContent.startsWith('paused'),
    {timeout: 60000});
  assert.equal(await frame.$eval('#embed-play', (b) => b.getAttribute('aria-label')), 'go on');
  // Where it stands once told since the pause.
  const told = await frame.$eval('#timeline', (range) => Number(range.dataset.told));
  await frame.waitForFunction((told) => Number(document.getElementById('timeline').dataset.told) > told,
    {timeout: 60000}, told);
  const at = await frame.$eval('#timeline', (range) => Number(range.dataset.atUs));
  await frame.evaluate(() => {
    window.open = (url) => { window.opened = url; return null; };
  });
  await frame.click('#embed-full');
  await frame.waitForFunction(() => window.opened !== undefined, {timeout: 60000});
  const opened = new URL(await frame.evaluate(() => window.opened));
  assert.equal(opened.searchParams.get('program'), 'flyboard');
  assert.equal(opened.searchParams.has('embed'), false);
  assert.equal(Math.round(Number(opened.searchParams.get('start-at')) * 1e6), at);
  assert.match(opened.hash, /^#keys=/);
  assert.deepEqual(errors, []);
  await page.close();
});

test('Share gives the link and an <iframe> snippet of the same moment that opens framed', async () => {
  const {page, errors} = await openPage(use.browser, programUrl(use.server.url, {program: 'glidevue'}),
    (p) => p.setViewport({width: 1280, height: 720}));
  await page.waitForFunction(() => Number(document.getElementById('timeline').dataset.furthestUs) > 1_000_000,
    {timeout: 60000});
  await page.click('#share');
  await page.waitForFunction(() => !document.getElementById('share-embed').hidden, {timeout: 60000});
  const link = await page.$eval('#share-link', (a) => a.href);
  const snippet = await page.$eval('#share-embed', (input) => input.value);
  const parsed = await page.evaluate((snippet) => {
    const frame = new DOMParser().parseFromString(snippet, 'text/html').querySelector('iframe');
    return {src: frame.getAttribute('src'), title: frame.title, width: frame.width, height: frame.height};
  }, snippet);
  assert.equal(parsed.title, 'GLIDEVUE');
  assert.deepEqual([parsed.width, parsed.height], ['720', '522']);
  const src = new URL(parsed.src);
  const shared = new URL(link);
  assert.equal(src.searchParams.get('embed'), '1');
  src.searchParams.delete('embed');
  assert.equal(src.search, shared.search);
  assert.equal(src.hash, shared.hash);
  await page.close();

  // The snippet on a page of its own opens framed, paused at the moment.
  const other = await openPage(use.browser, host.server.url + 'host.html?' + new URLSearchParams({snippet}));
  const frame = await (await other.page.waitForSelector('iframe')).contentFrame();
  await frame.waitForFunction(() => document.getElementById('status').textContent.startsWith('paused'),
    {timeout: 60000});
  assert.equal(await frame.evaluate(() => document.body.classList.contains('embed')), true);
  assert.deepEqual(other.errors, []);
  await other.page.close();
  assert.deepEqual(errors, []);
});
