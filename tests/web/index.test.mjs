// The index page, and the messages for a bad parameter or script line.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import zlib from 'node:zlib';

import {openPage, pageResults, programUrl, useBrowser, waitForStatus} from './support.mjs';

const use = useBrowser();

test('the index lists the three programs by name, each a link that starts it', async () => {
  const {page, errors} = await openPage(use.browser, use.server.url);
  const links = await page.$$eval('#programs a', (as) =>
    as.map((a) => [a.textContent, a.getAttribute('href'), a.parentElement.textContent]));
  assert.deepEqual(links.map(([name, href]) => [name, href]), [
    ['FLYBOARD', '?program=flyboard'],
    ['WAYPLOT5', '?program=wayplot5'],
    ['GLIDEVUE', '?program=glidevue'],
  ]);
  for (const [name, , line] of links) assert.ok(line.length > name.length + 20, line);
  assert.deepEqual(errors, []);
  await page.close();
});

const badRuns = [
  // In the address's own terms, not the command line's.
  [{program: 'flyboard', speed: 'fast'}, /^parameter 'speed=' needs a factor .*, not 'fast'$/m, 'speed'],
  [{program: 'flyboard', phosphor: 'blue'}, /^parameter 'phosphor=' needs .*, not 'blue'$/m, 'phosphor'],
  [{program: 'wayplot5', colour: 'red'}, /^unknown parameter 'colour='$/m, 'colour'],
  [{program: 'glidevue', headless: 'yes'}, /^parameter 'headless=' is a flag: 1 or 0, not 'yes'$/m,
    'headless'],
  [{program: 'flyboard', headless: '1', script: 'wait 10\nkey Nokey\n'}, /line 2/, 'script'],
  [{program: 'nosuch'}, /^unknown program 'nosuch' in 'program=' \(flyboard, wayplot5 or glidevue\)$/m, null],
  [{program: 'flyboard', terminal: '1'}, /'terminal' is not available in the browser/, 'terminal'],
  [{program: 'glidevue', record: 'run.gif'}, /'record' is not available/, 'record'],
  [{program: 'wayplot5', scaling: 'fit'}, /'scaling' is not available in the browser/, 'scaling'],
  [{program: 'flyboard', fullscreen: '1'}, /'fullscreen' is not available .*Full screen button/, 'fullscreen'],
  // As natively: a NUL is refused, not cut at, and a line takes at most 4,096 bytes.
  [{program: 'wayplot5', headless: '1', script: 'wait 10\nsnap a\0b.png\n'}, /line 2: a NUL byte/, 'script'],
  [{program: 'wayplot5', speed: '2\0junk'}, /'speed=' holds a NUL/, 'speed'],
  [{program: 'wayplot5', headless: '1', script: 'wait 1\ntype ' + 'a'.repeat(4995) + '\n'},
    /line 2: line longer than 4096 bytes/, 'script'],
];
// Start again goes to the program's page without what was wrong; an unknown program has the
// index instead.
async function startAgainParameters(page) {
  const href = await page.$eval('#again', (a) => a.href).catch(() => null);
  return href === null ? null : Object.fromEntries(new URL(href).searchParams);
}

for (const [parameters, named, dropped] of badRuns) {
  test(`${new URLSearchParams(parameters)}: one message naming it, status 2, Start again without it`, async () => {
    const {page, errors} = await openPage(use.browser, programUrl(use.server.url, parameters));
    assert.equal(await waitForStatus(page), '2');
    const {message, snaps} = await pageResults(page);
    assert.match(message, named);
    assert.doesNotMatch(message, /'--/);
    assert.equal(message.trim().split('\n').filter((line) => named.test(line)).length, 1, message);
    assert.equal(snaps.size, 0);
    const again = await startAgainParameters(page);
    if (dropped === null) {
      assert.equal(again, null);
    } else {
      const expected = {...parameters};
      delete expected[dropped];
      assert.deepEqual(again, expected);
    }
    // Nothing was shown: the message has the page, and the run's controls are gone with it.
    assert.equal(await page.$eval('#play', (play) => play.hidden), true);
    assert.deepEqual(errors, []);
    await page.close();
  });
}

// A link's keys inflate to a script of at most what a script file may hold.
const bomb = zlib.deflateRawSync(Buffer.alloc(64 << 20, 'a')).toString('base64url');
const badLinks = [
  ['keys inflating to 64 MiB', bomb, /^bad link: this link's keys are too long/],
  ['keys that are not base64url', '@@@', /^bad link: the keys after # are not base64url/],
  ['keys that are not deflate data', Buffer.from('no deflate here').toString('base64url'),
    /^bad link: the keys after # cannot be read/],
  ['keys that are not UTF-8', zlib.deflateRawSync(Buffer.from([0x6b, 0xff, 0xfe])).toString('base64url'),
    /^bad link: the keys after # are not UTF-8/],
];
for (const [what, keys, named] of badLinks) {
  test(`a link with ${what}: one message saying so, status 2, the tab unharmed`, async () => {
    const {page, errors} = await openPage(use.browser,
      programUrl(use.server.url, {program: 'flyboard', 'start-at': '1'}) + '#keys=' + keys);
    assert.equal(await waitForStatus(page), '2');
    assert.match((await pageResults(page)).message, named);
    assert.equal(await page.evaluate(() => 6 * 7), 42);
    assert.deepEqual(await startAgainParameters(page), {program: 'flyboard'});
    assert.equal(await page.$eval('#again', (a) => new URL(a.href).hash), '');
    assert.deepEqual(errors, []);
    await page.close();
  });
}

test('a program that ends says so with its status and offers to start again', async () => {
  const {page, errors} = await openPage(use.browser,
    programUrl(use.server.url, {program: 'wayplot5', headless: '1', 'max-time': '1'}));
  assert.equal(await waitForStatus(page), '0');
  const {message} = await pageResults(page);
  assert.match(message, /WAYPLOT5 has ended with status 0/);
  await Promise.all([page.waitForNavigation(), page.click('#again')]);
  assert.equal(await waitForStatus(page), '0');
  assert.deepEqual(errors, []);
  await page.close();
});

// The controls that ask something of the run, and whether each is disabled.
const runControls = (page) => page.$$eval('#controls button, #controls select, #transport button, ' +
  '#transport input, #keypad button', (controls) => Object.fromEntries(controls.map((control) =>
  [control.id || control.dataset.control || control.dataset.key, control.disabled])));

test('the run\'s controls work while it runs and are disabled once it has ended', async () => {
  const {page, errors} = await openPage(use.browser,
    programUrl(use.server.url, {program: 'glidevue', 'max-time': '2'}));
  await page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined, {timeout: 60000});
  const running = await runControls(page);
  for (const name of ['phosphor', 'record', 'save-keys', 'rewind', 'timeline', 'share', 'Esc']) {
    assert.ok(Object.hasOwn(running, name), name);
  }
  assert.deepEqual(Object.entries(running).filter(([, disabled]) => disabled), []);
  assert.equal(await waitForStatus(page), '0');
  const ended = await runControls(page);
  // What still does something: full screen, the keys shown or not, the last picture saved, a
  // keys file replayed.
  const still = ['fullscreen', 'keys-toggle', 'save', 'load-keys'];
  for (const [name, disabled] of Object.entries(ended)) assert.equal(disabled, !still.includes(name), name);
  assert.deepEqual(errors, []);
  await page.close();
});

// The page lists what the page does: the program's keys, its own keys and buttons; none of the
// window's (F12, Ctrl+S) nor the terminal's.
test('the key table holds the program\'s keys and the page\'s own, nothing of the window\'s', async () => {
  const {page, errors} = await openPage(use.browser, programUrl(use.server.url,
    {program: 'flyboard', headless: '1', 'max-time': '0.5'}));
  assert.equal(await waitForStatus(page), '0');
  const keys = await page.$$eval('#key-table tr', (rows) => rows.map((row) => row.cells[0].textContent));
  assert.deepEqual(keys.slice(0, 3), ['Left / Right', 'Up / Down', 'Page Up / Page Down']);
  for (const key of ['F2', 'Alt+Enter', 'Shift+F12', 'Pause or Ctrl+P', 'Ctrl+Up / Ctrl+Down',
    'held Ctrl+Right', 'held Ctrl+Left', 'Ctrl+Home', 'Ctrl+M', 'F10', 'Ctrl+Q', 'Save picture', 'Record',
    'Save keys', 'Keys', 'the timeline', 'Share']) {
    assert.ok(keys.includes(key), key);
  }
  for (const key of ['F12', 'Ctrl+S', 'Alt+Enter or F11', 'Ctrl+C', 'Ctrl+R']) {
    assert.ok(!keys.includes(key), key);
  }
  // The buttons' titles name the keys that do the same, as the keys are bound.
  const titles = await page.$$eval('#controls [data-keys], #transport [data-control]', (elements) =>
    Object.fromEntries(elements.map((e) => [e.dataset.control ?? e.id, e.title])));
  // Every control a button names is one the program knows by that name.
  const named = await page.evaluate(() => [...document.querySelectorAll('[data-control], [data-held]')]
    .flatMap((e) => [e.dataset.control, e.dataset.held]).filter((name) => name !== undefined)
    .filter((name) => !Object.hasOwn(PAGE_TABLES.keysOf, name)));
  assert.deepEqual(named, []);
  assert.deepEqual(titles, {
    fullscreen: 'Alt+Enter',
    record: 'Shift+F12',
    start: 'back to the start (Ctrl+Home)',
    rewind: 'held: rewind (Ctrl+Left); paused: a frame back',
    pause: 'pause / go on (Pause or Ctrl+P)',
    forward: 'held: fast-forward (Ctrl+Right); paused: a frame on',
    slower: 'half the speed (Ctrl+Down)',
    faster: 'twice the speed (Ctrl+Up)',
    mute: 'tone off / on (Ctrl+M)',
  });
  assert.deepEqual(errors, []);
  await page.close();
});

test('help=1 lists the page\'s parameters and keys, not the native ones', async () => {
  const {page, errors} = await openPage(use.browser, programUrl(use.server.url,
    {program: 'wayplot5', help: '1'}));
  assert.equal(await waitForStatus(page), '0');
  const {message} = await pageResults(page);
  for (const shown of ['WAYPLOT5 - ', 'speed=F', 'headless=1', 'script=TEXT', 'start-at=T',
    'Keys of WAYPLOT5', 'Keys of the page', 'Shift+F12', 'Pause or Ctrl+P', 'Script commands']) {
    assert.ok(message.includes(shown), shown);
  }
  for (const absent of ['\n  F12', 'Ctrl+S', '--', 'terminal', 'bell', 'record=', 'record-',
    'scaling', 'fullscreen']) {
    assert.ok(!message.includes(absent), `${absent} in\n${message}`);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

const helpScreens = [
  ['a phone held upright', {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true}],
  ['a phone sideways', {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    isLandscape: true}],
  ['a laptop', {width: 1280, height: 720}],
];
for (const [what, viewport] of helpScreens) {
  test(`help=1 on ${what}: read from its first line, under the bar, nothing over it`, async () => {
    const {page, errors} = await openPage(use.browser,
      programUrl(use.server.url, {program: 'flyboard', help: '1'}), (page) => page.setViewport(viewport));
    assert.equal(await waitForStatus(page), '0');
    const seen = await page.evaluate(() => {
      const message = document.getElementById('message');
      const box = message.getBoundingClientRect();
      const bar = document.getElementById('bar').getBoundingClientRect();
      // What is drawn where the first line is, and at the middle of the window.
      const top = document.elementFromPoint(box.left + 4, box.top + 4);
      const middle = document.elementFromPoint(box.left + 4, innerHeight / 2);
      return {top: box.top, barBottom: bar.bottom, firstLine: message.contains(top),
        middle: message.contains(middle), wide: document.documentElement.scrollWidth,
        tall: document.documentElement.scrollHeight >= box.bottom, view: innerWidth};
    });
    assert.ok(seen.top >= seen.barBottom && seen.top < seen.barBottom + 40, JSON.stringify(seen));
    assert.ok(seen.firstLine && seen.middle && seen.tall, JSON.stringify(seen));
    assert.ok(seen.wide <= seen.view, JSON.stringify(seen));
    assert.deepEqual(errors, []);
    await page.close();
  });
}
