// A game controller on the page: headless Chromium cannot attach one, so a stand-in for
// navigator.getGamepads is put in before the page loads and connected by the gamepadconnected
// event, as the browser does. Its buttons act as the keys they stand for, compared with native
// runs of those keys; the page asks for its pads only while one is connected.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {expectCanvas, nativeRegion, openPage, programUrl, useBrowser, waitForStatus} from './support.mjs';

const use = useBrowser();

// The standard layout's buttons.
const A = 0, B = 1, LB = 4, RB = 5, BACK = 8, START = 9;

async function openWithPad(program) {
  return openPage(use.browser, programUrl(use.server.url, {program}), async (page) => {
    await page.evaluateOnNewDocument(() => {
      const button = () => ({pressed: false, touched: false, value: 0});
      window.pad = {
        id: 'stand-in pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
        buttons: Array.from({length: 17}, button), axes: [0, 0, 0, 0],
      };
      window.padPlugged = false;
      window.padReads = 0;  // how often the page asked for its pads
      navigator.getGamepads = () => {
        window.padReads += 1;
        return window.padPlugged ? [window.pad, null, null, null] : [null, null, null, null];
      };
      window.plugPad = (plugged) => {
        window.padPlugged = plugged;
        window.dispatchEvent(new Event(plugged ? 'gamepadconnected' : 'gamepaddisconnected'));
      };
      window.setButton = (index, down) => {
        window.pad.buttons[index] = {pressed: down, touched: down, value: down ? 1 : 0};
      };
    });
  });
}

// The page has read the pad twice since now: once may have been under way already.
async function padReadTwice(page) {
  const reads = await page.evaluate(() => window.padReads);
  await page.waitForFunction((reads) => window.padReads >= reads + 2, {timeout: 60000}, reads);
}

// A button pressed until the page has read it, then let go until it has read that: a tap far
// shorter than the repeat's delay or B's hold.
async function tap(page, button) {
  await page.evaluate((button) => window.setButton(button, true), button);
  await padReadTwice(page);
  await page.evaluate((button) => window.setButton(button, false), button);
  await padReadTwice(page);
}

test('FLYBOARD on a pad: the shoulders, A and a held B act as Page Up / Down, Enter and Alt+Q', async () => {
  const [top, bottom, right] = [0, 200, 300];
  const {page, errors} = await openWithPad('flyboard');
  // Flying, with no pad connected: many pictures, and the browser never asked for pads.
  await page.waitForFunction(() => (window.Module?.pictures ?? 0) > 20, {timeout: 60000});
  assert.equal(await page.evaluate(() => window.padReads), 0);
  await page.evaluate(() => window.plugPad(true));
  await padReadTwice(page);

  await tap(page, LB);
  await expectCanvas(page, nativeRegion('flyboard', 'key PgUp', top, bottom, right), top, bottom,
    right, 'LB');
  await tap(page, A);
  const listOpen = 'key PgUp\nwait 300\nkey Enter';
  await expectCanvas(page, nativeRegion('flyboard', listOpen, top, bottom, right), top, bottom,
    right, 'A');
  await tap(page, RB);
  const barMoved = listOpen + '\nwait 300\nkey PgDn';
  await expectCanvas(page, nativeRegion('flyboard', barMoved, top, bottom, right), top, bottom,
    right, 'RB');
  // A tap of B is no Alt+Q: the list stays open. Held, it closes the list.
  await tap(page, B);
  await page.evaluate(() => window.setButton(1, true));
  await expectCanvas(page, nativeRegion('flyboard', barMoved + '\nwait 300\nkey Alt+Q', top, bottom,
    right), top, bottom, right, 'held B');
  await page.evaluate(() => window.setButton(1, false));
  await padReadTwice(page);

  // Start pauses, as Pause does; again, and the run goes on.
  await tap(page, START);
  await page.waitForFunction(() => document.getElementById('status').textContent === 'paused',
    {timeout: 60000});
  await tap(page, START);
  await page.waitForFunction(() => document.getElementById('status').textContent === '',
    {timeout: 60000});

  // Unplugged: the page stops asking. Then a held B ends the program.
  const [readsThen, picturesThen] = await page.evaluate(() => {
    window.plugPad(false);
    return [window.padReads, window.Module.pictures];
  });
  await page.waitForFunction((n) => window.Module.pictures > n + 20, {timeout: 60000}, picturesThen);
  assert.equal(await page.evaluate(() => window.padReads), readsThen);
  await page.evaluate(() => {
    window.setButton(1, true);
    window.plugPad(true);
  });
  assert.equal(await waitForStatus(page), '0');

  // The page's key table lists the pad's buttons.
  const table = await page.evaluate(() => document.getElementById('key-table').textContent);
  for (const words of ['held B (1/2 s)', 'as Alt+Q', 'd-pad or left stick', 'held LT / RT']) {
    assert.ok(table.includes(words), words);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('Back on a pad shows the help over the picture, time still, and puts it away again', async () => {
  const {page, errors} = await openWithPad('flyboard');
  await page.waitForFunction(() => (window.Module?.pictures ?? 0) > 20, {timeout: 60000});
  await page.evaluate(() => window.plugPad(true));
  await padReadTwice(page);
  const shown = () => page.evaluate(() => [!document.getElementById('help').hidden,
    document.getElementById('status').textContent]);
  await tap(page, BACK);
  await page.waitForFunction(() => !document.getElementById('help').hidden, {timeout: 60000});
  assert.deepEqual(await shown(), [true, 'paused']);
  // While it shows, the pad's other buttons go nowhere: Start does not resume.
  await tap(page, START);
  assert.deepEqual(await shown(), [true, 'paused']);
  await tap(page, BACK);
  await page.waitForFunction(() => document.getElementById('help').hidden, {timeout: 60000});
  assert.deepEqual(await shown(), [false, '']);
  assert.deepEqual(errors, []);
  await page.close();
});
