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
  [{program: 'flyboard', speed: 'fast'}, /^parameter 'speed=' needs a factor .*, not 'fast'$/m],
  [{program: 'flyboard', phosphor: 'blue'}, /^parameter 'phosphor=' needs .*, not 'blue'$/m],
  [{program: 'wayplot5', colour: 'red'}, /^unknown parameter 'colour='$/m],
  [{program: 'glidevue', headless: 'yes'}, /^parameter 'headless=' is a flag: 1 or 0, not 'yes'$/m],
  [{program: 'flyboard', headless: '1', script: 'wait 10\nkey Nokey\n'}, /line 2/],
  [{program: 'nosuch'}, /^unknown program 'nosuch' in 'program=' \(flyboard, wayplot5 or glidevue\)$/m],
  [{program: 'flyboard', terminal: '1'}, /'terminal' is not available in the browser/],
  [{program: 'glidevue', record: 'run.gif'}, /'record' is not available/],
  [{program: 'wayplot5', scaling: 'fit'}, /'scaling' is not available in the browser/],
  [{program: 'flyboard', fullscreen: '1'}, /'fullscreen' is not available .*Full screen button/],
  // As natively: a NUL is refused, not cut at, and a line takes at most 4,096 bytes.
  [{program: 'wayplot5', headless: '1', script: 'wait 10\nsnap a\0b.png\n'}, /line 2: a NUL byte/],
  [{program: 'wayplot5', speed: '2\0junk'}, /'speed=' holds a NUL/],
  [{program: 'wayplot5', headless: '1', script: 'wait 1\ntype ' + 'a'.repeat(4995) + '\n'},
    /line 2: line longer than 4096 bytes/],
];
for (const [parameters, named] of badRuns) {
  test(`${new URLSearchParams(parameters)}: one message naming it, status 2`, async () => {
    const {page, errors} = await openPage(use.browser, programUrl(use.server.url, parameters));
    assert.equal(await waitForStatus(page), '2');
    const {message, snaps} = await pageResults(page);
    assert.match(message, named);
    assert.doesNotMatch(message, /'--/);
    assert.equal(message.trim().split('\n').filter((line) => named.test(line)).length, 1, message);
    assert.equal(snaps.size, 0);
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
    assert.deepEqual(errors, []);
    await page.close();
  });
}

test('a program that ends says so with its status and offers to start again', async () => {
  const {page, errors} = await openPage(use.browser,
    programUrl(use.server.url, {program: 'wayplot5', headless: '1', 'max-time': '1'}));
  assert.equal(await waitForStatus(page), '0');
  const {message} = await pageResults(page);
  assert.match(message, /WAYPLOT5 ended with status 0/);
  await Promise.all([page.waitForNavigation(), page.click('#message button')]);
  assert.equal(await waitForStatus(page), '0');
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
    'held Ctrl+Right', 'held Ctrl+Left', 'Ctrl+Home', 'Ctrl+Q', 'Save picture', 'Record',
    'Save keys', 'Keys', 'the timeline', 'Share']) {
    assert.ok(keys.includes(key), key);
  }
  for (const key of ['F12', 'Ctrl+S', 'Alt+Enter or F11', 'Ctrl+C', 'Ctrl+R']) {
    assert.ok(!keys.includes(key), key);
  }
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
