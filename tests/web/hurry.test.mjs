// The page while the run hurries (held fast-forward, catching up to a moment): the browser is
// given back its events at least once a frame, so that the keys' release, the buttons and the
// page itself answer however fast the run goes. Real key events in Chromium; every wait bounded.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {openPage, programUrl, useBrowser} from './support.mjs';

const use = useBrowser();
const PROGRAMS = ['flyboard', 'wayplot5', 'glidevue'];
const TRIES = 20;
const BOUND = {timeout: 60000, polling: 50};

async function openLive(url) {
  const opened = await openPage(use.browser, url, (page) => page.setViewport({width: 1280, height: 720}));
  await opened.page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined, BOUND);
  return opened;
}

const status = (page) => page.$eval('#status', (e) => e.textContent);
const furthest = (page) =>
  page.$eval('#timeline', (range) => Number(range.dataset.furthestUs ?? 0));

// Frames the page has drawn since it was asked: a frozen tab draws none.
async function framesWithin(page, wanted) {
  await page.evaluate(() => {
    window.hurryFrames = 0;
    const tick = () => {
      window.hurryFrames += 1;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  await page.waitForFunction((wanted) => window.hurryFrames >= wanted, BOUND, wanted);
}

// The run's end (WAYPLOT5's cross leaves the plot soon when hurried) is shown in #message.
const ENDED = () => /ended/.test(document.getElementById('message').textContent);

for (const program of PROGRAMS) {
  test(`${program}: held fast-forward never freezes the tab, and its release is taken`, async () => {
    // From 64 times the speed, fast-forward starts at 256 times and outruns the page within the
    // hold, to where only the browser's turns (never its sleeps) give it back its events.
    const {page, errors} = await openLive(programUrl(use.server.url, {program, speed: '64'}));
    for (let i = 0; i < TRIES; ++i) {
      if (await page.evaluate(ENDED)) {
        await page.reload({waitUntil: 'load'});
        await page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined, BOUND);
      }
      const before = await furthest(page);
      await page.keyboard.down('Control');
      await page.keyboard.down('ArrowRight');
      await page.waitForFunction((ended) =>
        document.getElementById('status').textContent.startsWith('▶▶') || eval(ended)(), BOUND,
      `(${ENDED})`);
      await new Promise((done) => setTimeout(done, 1500 + 50 * i));
      await page.keyboard.up('ArrowRight');
      await page.keyboard.up('Control');
      // Taken: back to the speed (or the run over), with the tab drawing frames again.
      await page.waitForFunction((ended) =>
        document.getElementById('status').textContent === 'speed x64' || eval(ended)(), BOUND,
      `(${ENDED})`);
      await framesWithin(page, 3);
      await page.waitForFunction((before, ended) =>
        Number(document.getElementById('timeline').dataset.furthestUs ?? 0) > before || eval(ended)(),
      BOUND, before, `(${ENDED})`);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });
}

// Catching up to a moment hours away: the page draws, says how far it has got, and takes the
// person's pause for when it gets there.
test('catching up to a far moment keeps the tab responsive and says how far it has got', async () => {
  const {page, errors} = await openPage(use.browser,
    programUrl(use.server.url, {program: 'flyboard', 'start-at': '1e9'}));
  await page.waitForFunction(
    () => /^catching up \d+:\d\d(:\d\d)? \/ 277777:46:40$/.test(document.getElementById('status').textContent),
    BOUND);
  const first = await status(page);
  await framesWithin(page, 10);
  await page.waitForFunction((first) => document.getElementById('status').textContent !== first, BOUND, first);
  assert.deepEqual(errors, []);
  await page.close();
});
