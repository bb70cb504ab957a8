// Recording from the page: Record twice downloads a GIF (as the browser downloads it) named in
// local time, whose frames are the frames a native recording of the page's kept keys has.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {test} from 'node:test';

import {NATIVE_DIR, openPage, programUrl, useBrowser} from './support.mjs';

const use = useBrowser();

// Each frame of a GIF as a viewer sees it (laid over the ones before), hashed, in the page.
function frameHashes(page, bytes) {
  return page.evaluate(async (base64) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const decoder = new ImageDecoder({data, type: 'image/gif'});
    await decoder.tracks.ready;
    const canvas = new OffscreenCanvas(1, 1);
    const context = canvas.getContext('2d', {willReadFrequently: true});
    const hashes = [];
    for (let i = 0; i < decoder.tracks.selectedTrack.frameCount; ++i) {
      const {image} = await decoder.decode({frameIndex: i});
      canvas.width = image.displayWidth;
      canvas.height = image.displayHeight;
      context.drawImage(image, 0, 0);
      image.close();
      const words = new Uint32Array(context.getImageData(0, 0, canvas.width, canvas.height).data.buffer);
      let hash = 0x811c9dc5;
      for (let w = 0; w < words.length; ++w) hash = Math.imul(hash ^ words[w], 16777619);
      hashes.push(`${canvas.width}x${canvas.height}:${hash >>> 0}`);
    }
    return hashes;
  }, bytes.toString('base64'));
}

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
    assert.equal(await page.$eval('#record', (b) => b.getAttribute('aria-pressed')), 'true');
    await page.keyboard.press('ArrowUp');
    await until((await furthest()) + 1_500_000);
    await page.click('#record');
    const [name] = await downloaded(folder, /\.gif$/);
    assert.match(name, /^flyboard-\d{8}-\d{6}\.gif$/);
    const recorded = fs.readFileSync(path.join(folder, name));

    // The same keys natively, recorded from the start to past the page's recording.
    const saved = await page.evaluate(() => window.Module.run.keysText('replay'));
    const lines = saved.split('\n').filter((line) => line !== '' && line !== 'quit');
    if (lines.at(-1).startsWith('wait ')) lines.pop();
    fs.writeFileSync(path.join(folder, 'keys.txt'), lines.join('\n') + '\n');
    const seconds = String(Math.ceil((await furthest()) / 1e6) + 2);
    const run = spawnSync(path.join(NATIVE_DIR, 'flyboard', 'flyboard'), ['--headless', '--script',
      'keys.txt', '--max-time', seconds, '--record', 'native.gif'], {cwd: folder, encoding: 'utf8'});
    assert.equal(run.status, 0, run.stderr);

    const pageFrames = await frameHashes(page, recorded);
    const nativeFrames = await frameHashes(page, fs.readFileSync(path.join(folder, 'native.gif')));
    assert.ok(pageFrames.length > 30, `${pageFrames.length} frames`);
    assert.ok(pageFrames[0].startsWith('1440x1044:'), pageFrames[0]);
    const first = nativeFrames.indexOf(pageFrames[0]);
    assert.ok(first >= 0, 'the first frame is no native frame');
    assert.deepEqual(pageFrames, nativeFrames.slice(first, first + pageFrames.length));
    assert.deepEqual(errors, []);
    await page.close();
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
});
