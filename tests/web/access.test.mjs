// The page for keyboards and screen readers: no serious finding of axe-core on the index and
// each program's page, desktop and phone; Tab in and out of the picture; every control named;
// the screen's text read out on request, once.
import assert from 'node:assert/strict';
import {createRequire} from 'node:module';
import {test} from 'node:test';

import {openPage, programUrl, runNative, useBrowser} from './support.mjs';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const AXE = require.resolve('axe-core/axe.min.js');

const use = useBrowser();

const DESKTOP = {width: 1280, height: 720};
const PHONE = {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

async function openProgram(parameters, viewport = DESKTOP) {
  const opened = await openPage(use.browser, programUrl(use.server.url, parameters),
    (page) => page.setViewport(viewport));
  await opened.page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined,
    {timeout: 60000});
  return opened;
}

// axe-core's serious and critical findings on the page as it stands, one line each.
async function seriousFindings(page) {
  await page.addScriptTag({path: AXE});
  const violations = await page.evaluate(async () => (await window.axe.run(document)).violations);
  return violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id}: ${v.nodes.map((node) => node.target.join(' ')).join(', ')}`);
}

const pages = [
  ['the index', {}],
  ['FLYBOARD', {program: 'flyboard'}],
  ['WAYPLOT5', {program: 'wayplot5'}],
  ['GLIDEVUE', {program: 'glidevue'}],
];
for (const [what, parameters] of pages) {
  for (const [size, viewport] of [['desktop', DESKTOP], ['phone', PHONE]]) {
    test(`${what} on a ${size}: no serious or critical axe-core finding`, async () => {
      const {page, errors} = parameters.program ? await openProgram(parameters, viewport) :
        await openPage(use.browser, use.server.url, (p) => p.setViewport(viewport));
      // The folded menu open, so that its controls are looked at too.
      if (await page.$eval('#menu', (menu) => menu.getBoundingClientRect().width > 0)) await page.click('#menu');
      assert.deepEqual(await seriousFindings(page), []);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
}

for (const [size, viewport] of [['desktop', DESKTOP], ['phone', PHONE]]) {
  test(`FLYBOARD's help over the picture on a ${size}: no serious or critical axe-core finding`, async () => {
    const {page, errors} = await openProgram({program: 'flyboard'}, viewport);
    await page.keyboard.press('F10');
    await page.waitForFunction(() => !document.getElementById('help').hidden, {timeout: 60000});
    assert.deepEqual(await seriousFindings(page), []);
    assert.deepEqual(errors, []);
    await page.close();
  });
}

test('Tab leaves the picture for the controls and Shift+Tab comes back; Enter presses the control', async () => {
  const {page, errors} = await openProgram({program: 'flyboard'});
  const focused = () => page.evaluate(() => {
    const e = document.activeElement;
    return e.id || e.dataset.control || e.tagName;
  });
  assert.equal(await focused(), 'screen');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'start');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'screen');
  // Come back to by Tab, the picture shows it has the focus.
  assert.equal(await page.$eval('#screen', (s) => getComputedStyle(s).outlineStyle), 'solid');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await focused(), 'keys-toggle');
  // The focus is seen where it is.
  assert.notEqual(await page.$eval('#keys-toggle', (b) => getComputedStyle(b).outlineStyle), 'none');
  // From the picture to the pause button, which Enter presses.
  await page.focus('#screen');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'play-pause');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('paused'),
    {timeout: 60000});
  assert.deepEqual(errors, []);
  await page.close();
});

test('the picture and every control have a spoken name', async () => {
  const {page, errors} = await openProgram({program: 'flyboard'});
  await page.click('#keys-toggle');
  const session = await page.createCDPSession();
  const {nodes} = await session.send('Accessibility.getFullAXTree');
  const named = (role) => nodes.filter((node) => node.role?.value === role && !node.ignored)
    .map((node) => node.name?.value ?? '');
  const screen = nodes.find((node) => node.name?.value === 'FLYBOARD screen');
  assert.ok(screen, 'no "FLYBOARD screen"');
  assert.match(screen.description?.value ?? '', /Tab leaves it/);
  const buttons = named('button');
  for (const name of ['back to the start', 'rewind', 'pause', 'fast-forward', 'slower', 'faster',
    'Share', 'Read the screen', 'Up', 'Down', 'Left', 'Right', 'Page Up', 'F2 hold: ends the program']) {
    assert.ok(buttons.includes(name), `${name} among ${JSON.stringify(buttons)}`);
  }
  assert.deepEqual(buttons.filter((name) => !/\w/.test(name)), []);
  assert.deepEqual(named('slider'), ['program time']);
  assert.deepEqual(errors, []);
  await page.close();
});

test('Alt+R and Read the screen put the screen\'s text in the live region once, when asked', async () => {
  const native = runNative('wayplot5', 'wait 1000\ntext t.txt\nquit\n');
  assert.equal(native.status, 0, native.stderr);
  const expected = native.texts.get('t.txt').split('\n').map((line) => line.trimEnd()).join('\n').trimEnd();
  const {page, errors} = await openProgram({program: 'wayplot5'});
  const region = () => page.$eval('#screen-text', (e) => e.textContent);
  assert.equal(await page.$eval('#screen-text', (e) => e.getAttribute('aria-live')), 'polite');
  // Nothing is read out until asked for.
  await page.waitForFunction(() => document.getElementById('timeline').dataset.furthestUs > 1_500_000,
    {timeout: 60000});
  assert.equal(await region(), '');
  for (const ask of [() => page.keyboard.down('Alt').then(() => page.keyboard.press('KeyR'))
    .then(() => page.keyboard.up('Alt')), () => page.click('#read-screen')]) {
    await page.evaluate(() => {
      window.changes = 0;
      new MutationObserver((records) => { window.changes += records.length; })
        .observe(document.getElementById('screen-text'), {childList: true, characterData: true, subtree: true});
    });
    await ask();
    await page.waitForFunction(() => document.getElementById('screen-text').textContent !== '', {timeout: 60000});
    assert.equal(await region(), expected);
    const changes = await page.evaluate(() => window.changes);
    // Left alone for a while: no timer reads it again.
    await new Promise((resolve) => setTimeout(resolve, 1500));
    assert.equal(await page.evaluate(() => window.changes), changes);
  }
  // The program did not see the R.
  assert.equal(await region(), expected);
  assert.deepEqual(errors, []);
  await page.close();
});
