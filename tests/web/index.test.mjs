// The index page, and the messages for a bad parameter or script line.
import assert from 'node:assert/strict';
import {test} from 'node:test';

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
  [{program: 'flyboard', speed: 'fast'}, /speed/],
  [{program: 'flyboard', phosphor: 'blue'}, /phosphor/],
  [{program: 'wayplot5', colour: 'red'}, /colour/],
  [{program: 'glidevue', headless: 'yes'}, /headless/],
  [{program: 'flyboard', headless: '1', script: 'wait 10\nkey Nokey\n'}, /line 2/],
  [{program: 'nosuch'}, /nosuch/],
  [{program: 'flyboard', terminal: '1'}, /'terminal' is not available in the browser/],
  [{program: 'glidevue', record: 'run.gif'}, /'record' is not available/],
  [{program: 'wayplot5', scaling: 'fit'}, /'scaling' is not available in the browser/],
  [{program: 'flyboard', fullscreen: '1'}, /'fullscreen' is not available .*Full screen button/],
  // As natively: a NUL is refused, not cut at, and a line takes at most 4,096 bytes.
  [{program: 'wayplot5', headless: '1', script: 'wait 10\nsnap a\0b.png\n'}, /line 2: a NUL byte/],
  [{program: 'wayplot5', speed: '2\0junk'}, /speed holds a NUL/],
  [{program: 'wayplot5', headless: '1', script: 'wait 1\ntype ' + 'a'.repeat(4995) + '\n'},
    /line 2: line longer than 4096 bytes/],
];
for (const [parameters, named] of badRuns) {
  test(`${new URLSearchParams(parameters)}: one message naming it, status 2`, async () => {
    const {page, errors} = await openPage(use.browser, programUrl(use.server.url, parameters));
    assert.equal(await waitForStatus(page), '2');
    const {message, snaps} = await pageResults(page);
    assert.match(message, named);
    assert.equal(message.trim().split('\n').filter((line) => named.test(line)).length, 1, message);
    assert.equal(snaps.size, 0);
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
  // The buttons' titles name the keys that do the same, as the keys are bound.
  const titles = await page.$$eval('#controls [title], #transport [title]', (elements) =>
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
