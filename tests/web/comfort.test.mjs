// The page's help over the picture (F10), its mute (Ctrl+M and the button, kept between visits)
// and the run's words shown for a moment, with real key events; what reached the program is
// compared with native runs of the same keys.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {countTones, expectCanvas, nativeRegion, openPage, programUrl, useBrowser, waitForStatus}
  from './support.mjs';

const use = useBrowser();

// FLYBOARD flying, with every oscillator the page starts kept in window.tones.
async function startFlyboard() {
  const opened = await openPage(use.browser, programUrl(use.server.url, {program: 'flyboard'}),
    countTones);
  await opened.page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined,
    {timeout: 60000});
  return opened;
}

async function altQ(page) {
  await page.keyboard.down('Alt');
  await page.keyboard.press('q');
  await page.keyboard.up('Alt');
}

const text = (page, id) => page.evaluate((id) => document.getElementById(id).textContent, id);
const helpShown = (page) => page.evaluate(() => !document.getElementById('help').hidden);

// The menus and the left of the map, where the program's lists open.
const [top, bottom, right] = [0, 200, 300];
const listOpen = 'key PgUp\nwait 300\nkey Enter';

// The menus, then a list of the first one, each shown as natively before the next key.
async function openList(page) {
  await page.keyboard.press('PageUp');
  await expectCanvas(page, nativeRegion('flyboard', 'key PgUp', top, bottom, right), top, bottom,
    right, 'the menus');
  await page.keyboard.press('Enter');
  await expectCanvas(page, nativeRegion('flyboard', listOpen, top, bottom, right), top, bottom,
    right, 'the list open');
}

test('F10 shows the keys over the picture with time still; the key that closes it goes no further', async () => {
  const {page, errors} = await startFlyboard();
  // Flying: each picture is a later moment, until the help shows.
  await page.waitForFunction(() => window.Module.run.momentShown() > 1e6, {timeout: 60000});
  await page.keyboard.press('F10');
  await page.waitForFunction(() => document.getElementById('status').textContent === 'paused',
    {timeout: 60000});
  assert.ok(await helpShown(page));
  const help = await text(page, 'help');
  for (const words of ['F10', 'Alt+Q', 'Back / Select', 'Ctrl+M', 'Save picture']) {
    assert.ok(help.includes(words), words);
  }
  // Over the picture: the help covers the canvas.
  const [canvas, over] = await page.evaluate(() => [
    document.getElementById('screen').getBoundingClientRect().toJSON(),
    document.getElementById('help').getBoundingClientRect().toJSON()]);
  assert.ok(over.left <= canvas.left && over.top <= canvas.top && over.right >= canvas.right,
    JSON.stringify({canvas, over}));
  // Program time stands still: over 1.5 s the moment shown moves no further than the wait the
  // help came in (the window's help is held to the same 2 ms), where a run going on would move
  // 1.5 s.
  const moment = () => page.evaluate(() => window.Module.run.momentShown());
  const held = await moment();
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 1500)));
  const after = await moment();
  assert.ok(after >= held && after - held <= 2000, `${held} -> ${after}`);
  // F10 again is any key: the help goes and the flight goes on.
  await page.keyboard.press('F10');
  await page.waitForFunction((held) => window.Module.run.momentShown() > held, {timeout: 60000}, held);
  assert.equal(await helpShown(page), false);

  await openList(page);
  await page.keyboard.press('F10');
  await page.waitForFunction(() => !document.getElementById('help').hidden, {timeout: 60000});
  // Page Down would move the list's bar: it only closes the help, and the run goes on.
  await page.keyboard.press('PageDown');
  await page.waitForFunction(() => document.getElementById('status').textContent === '',
    {timeout: 60000});
  assert.equal(await helpShown(page), false);
  await expectCanvas(page, nativeRegion('flyboard', listOpen, top, bottom, right), top, bottom,
    right, 'Page Down closing the help');
  // The next one is the program's.
  await page.keyboard.press('PageDown');
  await expectCanvas(page, nativeRegion('flyboard', listOpen + '\nwait 300\nkey PgDn', top, bottom,
    right), top, bottom, right, 'Page Down after the help');

  // A tap on the help puts it away too.
  await page.keyboard.press('F10');
  await page.waitForFunction(() => !document.getElementById('help').hidden, {timeout: 60000});
  await page.click('#help');
  await page.waitForFunction(() => document.getElementById('help').hidden &&
    document.getElementById('status').textContent === '', {timeout: 60000});
  assert.deepEqual(errors, []);
  await page.close();
});

test('Ctrl+M and the mute button turn the tone off and on, say so, and are kept for the next visit', async () => {
  const {page, errors} = await startFlyboard();
  const pressed = () => page.evaluate(() => document.getElementById('mute').getAttribute('aria-pressed'));
  assert.equal(await pressed(), 'false');
  await page.keyboard.down('Control');
  await page.keyboard.press('m');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => document.getElementById('note').textContent === 'tone off',
    {timeout: 60000});
  assert.equal(await pressed(), 'true');
  assert.equal(await page.evaluate(() => localStorage.getItem('flight-displays.mute')), 'on');
  // Closing a list beeps, but not with the tone off.
  await openList(page);
  await altQ(page);
  await expectCanvas(page, nativeRegion('flyboard', listOpen + '\nwait 300\nkey Alt+Q', top, bottom,
    right), top, bottom, right, 'the list closed');
  assert.equal(await page.evaluate(() => window.tones.length), 0);

  // The button turns it on again: the next list closed beeps.
  await page.click('#mute');
  await page.waitForFunction(() => document.getElementById('note').textContent === 'tone on',
    {timeout: 60000});
  assert.equal(await pressed(), 'false');
  await page.keyboard.press('Enter');
  await expectCanvas(page, nativeRegion('flyboard', listOpen + '\nwait 300\nkey Alt+Q\nwait 300\nkey Enter',
    top, bottom, right), top, bottom, right, 'the list open again');
  await altQ(page);
  await page.waitForFunction(() => window.tones.length === 1, {timeout: 60000});
  // The words go after a moment.
  await page.waitForFunction(() => document.getElementById('note').textContent === '',
    {timeout: 60000});
  await page.click('#mute');
  await page.waitForFunction(() => localStorage.getItem('flight-displays.mute') === 'on',
    {timeout: 60000});
  assert.deepEqual(errors, []);
  await page.close();

  // The next visit starts with the tone off; Save picture says what it wrote.
  const again = await startFlyboard();
  await again.page.waitForFunction(
    () => document.getElementById('mute').getAttribute('aria-pressed') === 'true', {timeout: 60000});
  await again.page.click('#save');
  await again.page.waitForFunction(
    () => /^screenshot written to flyboard-\d{8}-\d{6}\.png$/.test(document.getElementById('note').textContent),
    {timeout: 60000});
  // Left as it was found, for the tests after this one.
  await again.page.evaluate(() => localStorage.removeItem('flight-displays.mute'));
  assert.deepEqual(again.errors, []);
  await again.page.close();
});

test('the run\'s state goes from #status when the program ends', async () => {
  const {page, errors} = await startFlyboard();
  await page.keyboard.down('Control');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => document.getElementById('status').textContent !== '',
    {timeout: 60000});
  await page.keyboard.down('Control');
  await page.keyboard.press('q');
  await page.keyboard.up('Control');
  assert.equal(await waitForStatus(page), '0');
  assert.equal(await text(page, 'status'), '');
  assert.deepEqual(errors, []);
  await page.close();
});
