// A demo on the page (demo=1 with a link's keys): it plays from the start and again at its end,
// a real key press takes over, and after idle= seconds without one the demo comes back.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import zlib from 'node:zlib';

import {openPage, programUrl, useBrowser} from './support.mjs';

const use = useBrowser();

// A link's keys, as Share packs them: deflate-raw, base64url.
const linkKeys = (script) => zlib.deflateRawSync(Buffer.from(script)).toString('base64url');

const DEMO_STATUS = 'demo \u2014 any key takes over';

const state = (page) => page.evaluate(() => ({
  status: document.getElementById('status').textContent,
  at: Number(document.getElementById('timeline').dataset.atUs ?? 0),
}));

// Waits (polling, with a generous bound) until the run, having been past `late` microseconds,
// stands before `early` again: the demo started again from the start.
async function startedAgain(page, late, early) {
  await page.evaluate(() => { window.seenLate = false; });
  await page.waitForFunction((late, early) => {
    const at = Number(document.getElementById('timeline').dataset.atUs ?? 0);
    window.seenLate ||= at > late;
    return window.seenLate && at < early;
  }, {timeout: 60000, polling: 50}, late, early);
}

test('demo=1 plays the keys again at their end, a key takes over, idle= brings it back', async () => {
  // 1.5 s long: a key at 0.5 s.
  const url = programUrl(use.server.url, {program: 'wayplot5', demo: '1', idle: '2'}) + '#keys=' +
    linkKeys('wait 500\ntype x\nwait 1000\n');
  const {page, errors} = await openPage(use.browser, url, (p) => p.setViewport({width: 1280, height: 720}));
  await page.waitForFunction((s) => document.getElementById('status').textContent === s,
    {timeout: 60000, polling: 50}, DEMO_STATUS);
  // Not paused, as a shared link opens: it plays, and starts again at its end.
  await startedAgain(page, 1_000_000, 500_000);
  assert.equal((await state(page)).status, DEMO_STATUS);

  await page.keyboard.press('KeyX');
  await page.waitForFunction(() => !document.getElementById('status').textContent.startsWith('demo'),
    {timeout: 60000, polling: 50});
  // Taken over, the run goes on past the demo's end, live.
  await page.waitForFunction(() => Number(document.getElementById('timeline').dataset.atUs) > 1_700_000,
    {timeout: 60000, polling: 50});
  assert.equal((await state(page)).status, '');

  // Two seconds without a key: the demo again, from the start.
  await page.waitForFunction((s) => document.getElementById('status').textContent === s,
    {timeout: 60000, polling: 50}, DEMO_STATUS);
  assert.ok((await state(page)).at < 1_500_000);
  assert.deepEqual(errors, []);
  await page.close();
});

test('demo=1 without keys, or with a line that is no key, says so', async () => {
  for (const [hash, message] of [
    ['', "parameter 'demo=' needs keys to play"],
    ['#keys=' + linkKeys('wait 100\nsnap a.png\n'), 'a demo plays only'],
  ]) {
    const url = programUrl(use.server.url, {program: 'glidevue', demo: '1'}) + hash;
    const {page} = await openPage(use.browser, url);
    await page.waitForFunction(() => document.body.dataset.status !== undefined, {timeout: 60000});
    assert.equal(await page.evaluate(() => document.body.dataset.status), '2');
    const said = await page.$eval('#message', (e) => e.textContent);
    assert.ok(said.includes(message), said);
    await page.close();
  }
});
