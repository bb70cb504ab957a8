// Recording from the page: Record twice downloads a GIF (as the browser downloads it) named in
// local time, whose frames are, at their program times, the pictures a native run of the page's
// kept keys shows. (A native recording from the start need not have the same frames: at most 50
// a second, so which of two quick changes it keeps depends on where it started.)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {test} from 'node:test';

import {openPage, programUrl, runNative, snapshotBits, useBrowser} from './support.mjs';

const use = useBrowser();

// Each frame of a GIF as a viewer sees it (laid over the ones before), as screen pixels lit (1)
// or dark (0), with its length in hundredths of a second; decoded in the page.
function gifFrames(page, bytes) {
  return page.evaluate(async (base64) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const decoder = new ImageDecoder({data, type: 'image/gif'});
    await decoder.tracks.ready;
    const canvas = new OffscreenCanvas(1440, 1044);
    const context = canvas.getContext('2d', {willReadFrequently: true});
    const frames = [];
    for (let i = 0; i < decoder.tracks.selectedTrack.frameCount; ++i) {
      const {image} = await decoder.decode({frameIndex: i});
      const size = `${image.displayWidth}x${image.displayHeight}`;
      context.drawImage(image, 0, 0);
      const cs = Math.round(image.duration / 10000);
      image.close();
      const rgba = context.getImageData(0, 0, 1440, 1044).data;
      // Each screen pixel is 2 x 3 picture pixels: its top left one says it.
      let bits = '';
      for (let y = 0; y < 348; ++y) {
        for (let x = 0; x < 720; ++x) bits += rgba[(y * 3 * 1440 + x * 2) * 4] > 127 ? '1' : '0';
      }
      frames.push({size, cs, bits});
    }
    return frames;
  }, bytes.toString('base64'));
}

// The 60 Hz frame boundaries of program time, as the recorder lays frames on them.
const boundaryUs = (index) => Math.floor(index / 3) * 50000 + Math.floor(((index % 3) * 50000 + 2) / 3);

async function downloaded(folder, pattern) {
  const giveUp = Date.now() + 60000;
  while (Date.now() < giveUp) {
    const done = fs.readdirSync(folder).filter((name) => pattern.test(name));
    if (done.length > 0) return done;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.fail('no download came');
}

test('Record twice downloads a GIF whose frames are a native recording\'s of the same keys', async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'scr-record-'));
  try {
    const {page, errors} = await openPage(use.browser, programUrl(use.server.url, {program: 'flyboard'}),
      (page) => page.setViewport({width: 1280, height: 720}));
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: folder});
    await page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined, {timeout: 60000});
    const furthest = () => page.$eval('#timeline', (r) => Number(r.dataset.furthestUs ?? 0));
    const until = (us) => page.waitForFunction((us) =>
      Number(document.getElementById('timeline').dataset.furthestUs) >= us, {timeout: 60000}, us);
    await page.keyboard.press('ArrowRight');
    await until(1_000_000);
    await page.click('#record');
    // The run takes the press where the program's current wait ends.
    await page.waitForFunction(() => document.getElementById('record').getAttribute('aria-pressed') === 'true',
      {timeout: 60000});
    await page.keyboard.press('ArrowUp');
    await until((await furthest()) + 1_500_000);
    await page.click('#record');
    const [name] = await downloaded(folder, /\.gif$/);
    assert.match(name, /^flyboard-\d{8}-\d{6}\.gif$/);
    const recorded = fs.readFileSync(path.join(folder, name));

    // The same keys natively, headless, with a snapshot at every boundary the recording may
    // have a frame on: each frame is one of them, in order, lasting until the next.
    const saved = await page.evaluate(() => window.Module.run.keysText('replay'));
    // The saved keys at their program times, without the closing quit.
    const keys = [];
    let time = 0;
    for (const line of saved.split('\n')) {
      if (line.startsWith('wait ')) time += Math.round(Number(line.slice(5)) * 1000);
      else if (line.startsWith('key ') || line.startsWith('type ')) keys.push([time, line]);
    }
    const frames = await gifFrames(page, recorded);
    const last = Math.ceil((await furthest()) * 60 / 1e6);
    const first = 1;
    const due = keys.concat(Array.from({length: last - first + 1}, (_, i) =>
      [boundaryUs(first + i), `snap b${first + i}.png`]));
    // Keys before snapshots of the same moment, as the saved script has them before its end.
    due.sort((a, b) => a[0] - b[0] || (a[1].startsWith('snap') ? 1 : 0) - (b[1].startsWith('snap') ? 1 : 0));
    const lines = [];
    let at = 0;
    for (const [us, line] of due) {
      if (us > at) lines.push(`wait ${(us - at) / 1000}`);
      at = us;
      lines.push(line);
    }
    const native = runNative('flyboard', lines.concat(['quit', '']).join('\n'));
    assert.equal(native.status, 0, native.stderr);
    const pictures = new Map();
    for (let index = first; index <= last; ++index) {
      pictures.set(index, snapshotBits(native.snaps.get(`b${index}.png`), 0, 348));
    }

    assert.ok(frames.length > 30, `${frames.length} frames`);
    assert.ok(frames.every((frame) => frame.size === '1440x1044'), frames[0].size);
    // The first frame's boundary: the one whose picture it is, before any later change.
    let index = first;
    while (index <= last && pictures.get(index) !== frames[0].bits) ++index;
    assert.ok(index <= last, 'the first frame is no picture the native run shows');
    const start = boundaryUs(index);
    const endUs = start + frames.reduce((sum, frame) => sum + frame.cs, 0) * 10000;
    let shownCs = 0;
    for (const [i, frame] of frames.entries()) {
      // The frame's boundary: where its time since the first frame says, within 5 ms.
      const due = start + shownCs * 10000;
      let at = index;
      while (boundaryUs(at + 1) <= due + 5000) ++at;
      // The last frame is the picture the recording stopped on: the native one at a boundary
      // from its start to the first one after the recording's end.
      let upTo = at;
      if (i + 1 === frames.length) {
        while (boundaryUs(upTo) <= endUs + 5000) ++upTo;
      }
      const shown = [];
      for (let k = at; k <= upTo; ++k) shown.push(pictures.get(k));
      assert.ok(shown.includes(frame.bits), `frame ${i} (of ${frames.length}) at ${boundaryUs(at)} us ` +
        `is not the native picture there (${frames.map((f) => f.cs).join(' ')})`);
      if (i + 1 < frames.length) assert.ok(frame.cs >= 2, `frame ${i} lasts ${frame.cs} cs`);
      shownCs += frame.cs;
      index = at;
    }
    assert.deepEqual(errors, []);
    await page.close();
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
});
