// Real time, real key events: what the keys do shows on the canvas as it does natively after
// the same keys (compared where only the keys change the picture), and the browser's own action
// for them is prevented.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {countTones, expectCanvas, nativeRegion, openPage, programUrl, useBrowser, waitForStatus}
  from './support.mjs';

const use = useBrowser();

// "YYYYmmdd-HHMMSS" of `ms` in the zone the page emulates.
function localStamp(ms) {
  const parts = Object.fromEntries(new Intl.DateTimeFormat('en-GB', {
    timeZone: 'Pacific/Kiritimati', hourCycle: 'h23', year: 'numeric', month: '2-digit',
    day: '2-digit', hour: '2-digit', minute: '2-digit', second: '2-digit',
  }).formatToParts(ms).map((part) => [part.type, part.value]));
  return `${parts.year}${parts.month}${parts.day}-${parts.hour}${parts.minute}${parts.second}`;
}

// Clicks Save picture and reads back the download it starts: its name, its size, the colours in
// it, and how many of its pixels differ from the canvas pixel they stand for.
async function savePicture(page) {
  await page.evaluate(() => {
    HTMLAnchorElement.prototype.click = function () {
      window.saved = {name: this.download, href: this.href};
    };
  });
  const beforeMs = Date.now();
  // The click and the look at the canvas in one task of the page, so that no frame comes between.
  await page.evaluate(() => {
    const screen = document.getElementById('screen');
    window.shownThen = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height);
    document.getElementById('save').click();
  });
  const afterMs = Date.now();
  return {beforeMs, afterMs, ...await page.evaluate(async () => {
    const {name, href} = window.saved;
    const img = new Image();
    img.src = href;
    await img.decode();
    const picture = document.createElement('canvas');
    picture.width = img.width;
    picture.height = img.height;
    const context = picture.getContext('2d');
    context.drawImage(img, 0, 0);
    const pixels = context.getImageData(0, 0, img.width, img.height).data;
    const screen = document.getElementById('screen');
    const shown = window.shownThen.data;
    const across = img.width / screen.width, down = img.height / screen.height;
    const colours = new Set();
    let differing = 0;
    for (let y = 0; y < img.height; ++y) {
      for (let x = 0; x < img.width; ++x) {
        const i = 4 * (y * img.width + x);
        const j = 4 * (Math.floor(y / down) * screen.width + Math.floor(x / across));
        colours.add(`${pixels[i]},${pixels[i + 1]},${pixels[i + 2]}`);
        if (pixels[i] !== shown[j] || pixels[i + 1] !== shown[j + 1] || pixels[i + 2] !== shown[j + 2]) {
          ++differing;
        }
      }
    }
    return {name, width: img.width, height: img.height, differing, colours: [...colours].sort()};
  })};
}

async function startReal(program) {
  const opened = await openPage(use.browser, programUrl(use.server.url, {program}), async (page) => {
    // Far from UTC, so that a picture's name in UTC instead of local time shows.
    await page.emulateTimezone('Pacific/Kiritimati');
    await countTones(page);
    await page.evaluateOnNewDocument(() => {
      // Every audio context the page makes, to see that it runs only while a tone sounds.
      window.audioContexts = [];
      const Original = window.AudioContext;
      window.AudioContext = class extends Original {
        constructor(...options) {
          super(...options);
          window.audioContexts.push(this);
        }
      };
    });
  });
  await opened.page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined,
    {timeout: 60000});
  await opened.page.evaluate(() => {
    window.seenKeys = [];
    window.addEventListener('keydown', (e) => window.seenKeys.push([e.key, e.defaultPrevented]));
  });
  return opened;
}

test('FLYBOARD: Page Up, Enter, Alt+Q act as natively, Alt+Q again ends it', async () => {
  // The menus and the left of the map: the ownship starts right of it (at the map's centre) and flies away.
  const [top, bottom, right] = [0, 200, 300];
  const {page, errors} = await startReal('flyboard');
  const steps = [
    [['PageUp'], 'key PgUp'],
    [['Enter'], 'key PgUp\nwait 300\nkey Enter'],
    [['PageDown'], 'key PgUp\nwait 300\nkey Enter\nwait 300\nkey PgDn'],
    [['Alt+q'], 'key PgUp\nwait 300\nkey Enter\nwait 300\nkey PgDn\nwait 300\nkey Alt+Q'],
  ];
  for (const [presses, script] of steps) {
    // Until the first tone no audio runs, keys or not.
    assert.deepEqual(await page.evaluate(() => window.audioContexts.length), 0);
    for (const press of presses) await pressChord(page, press);
    await expectCanvas(page, nativeRegion('flyboard', script, top, bottom, right), top, bottom,
      right, presses.join(' '));
  }
  // Closing the list beeps: one square wave, audio being allowed after the first key.
  assert.deepEqual(await page.evaluate(() => window.tones.map((t) => t.type)), ['square']);
  assert.ok(await page.evaluate(() => window.tones[0].frequency.value > 0));
  // Once the beep has ended the audio is suspended again: a silent stretch costs no audio work.
  await page.waitForFunction(() => window.audioContexts.length === 1 &&
    window.audioContexts[0].state === 'suspended', {timeout: 60000});
  await pressChord(page, 'Alt+q');
  assert.equal(await waitForStatus(page), '0');
  const seen = await page.evaluate(() => window.seenKeys);
  assert.ok(seen.filter(([key]) => key !== 'Alt').every(([, prevented]) => prevented), JSON.stringify(seen));
  assert.equal(await page.evaluate(() => window.scrollY), 0, 'Page Down scrolled the page');
  assert.deepEqual(errors, []);
  await page.close();
});

async function pressChord(page, chord) {
  if (chord.startsWith('Alt+')) {
    await page.keyboard.down('Alt');
    await page.keyboard.press(chord.slice(4));
    await page.keyboard.up('Alt');
  } else {
    await page.keyboard.press(chord);
  }
}

test('WAYPLOT5: F1, "250", Enter set the speed as natively', async () => {
  // The top lines: the readout and the question; the cross moves far below them.
  const [top, bottom, right] = [0, 28, 720];
  const {page, errors} = await startReal('wayplot5');
  await page.keyboard.press('F1');
  await expectCanvas(page, nativeRegion('wayplot5', 'key F1', top, bottom, right), top, bottom,
    right, 'F1');
  await page.keyboard.type('250');
  await page.keyboard.press('Enter');
  await expectCanvas(page, nativeRegion('wayplot5', 'key F1\nwait 100\ntype 250\nkey Enter', top,
    bottom, right), top, bottom, right, '250 Enter');
  const seen = await page.evaluate(() => window.seenKeys);
  assert.deepEqual(seen.find(([key]) => key === 'F1'), ['F1', true], 'F1 reached the browser');
  assert.deepEqual(errors, []);
  await page.close();
});

test('GLIDEVUE ends on Escape with status 0', async () => {
  const {page, errors} = await startReal('glidevue');
  await page.keyboard.press('Escape');
  assert.equal(await waitForStatus(page), '0');
  assert.match(await page.$eval('#message', (m) => m.textContent), /GLIDEVUE has ended with status 0/);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the canvas is 1440 x 1044 in a large window and keeps that aspect in a small one', async () => {
  const {page, errors} = await startReal('flyboard');
  const size = () => page.$eval('#screen', (c) => [c.getBoundingClientRect().width,
    c.getBoundingClientRect().height]);
  assert.deepEqual(await size(), [1440, 1044]);
  await page.setViewport({width: 800, height: 600});
  // The page fits the canvas when its resize event comes, which may be after setViewport returns.
  await page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width <= 800,
    {timeout: 60000});
  const [width, height] = await size();
  assert.ok(width <= 800 && height <= 600 && width > 300, `${width} x ${height}`);
  assert.ok(Math.abs(width / height - 1440 / 1044) < 0.01, `${width} x ${height}`);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  assert.deepEqual(errors, []);
  await page.close();
});

test('with screenshot-pixels=screen, Save picture gives the screen\'s own pixels', async () => {
  const {page, errors} = await openPage(use.browser,
    programUrl(use.server.url, {program: 'glidevue', 'screenshot-pixels': 'screen'}));
  await page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined, {timeout: 60000});
  const saved = await savePicture(page);
  assert.deepEqual([saved.width, saved.height], [720, 348]);
  assert.equal(saved.differing, 0);
  assert.deepEqual(saved.colours, ['0,0,0', '232,236,240']);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the phosphor choice recolours the canvas, Save picture downloads the page, Alt+Enter is full screen', async () => {
  const {page, errors} = await startReal('wayplot5');
  // The readout line is lit from the start; its brightest pixel shows the phosphor.
  const brightest = () => page.evaluate(() => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 720, 14).data;
    let best = [0, 0, 0];
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] + data[i + 1] + data[i + 2] > best[0] + best[1] + best[2]) best = [data[i], data[i + 1], data[i + 2]];
    }
    return best;
  });
  assert.deepEqual(await brightest(), [0xE8, 0xEC, 0xF0]);
  await page.select('#phosphor', 'amber');
  await page.waitForFunction(() => document.getElementById('screen').getContext('2d')
    .getImageData(0, 0, 720, 14).data.some((v, i) => i % 4 === 1 && v === 0xB0), {timeout: 60000});
  assert.deepEqual(await brightest(), [0xFF, 0xB0, 0x00]);
  assert.match(page.url(), /phosphor=amber/);

  // Save picture: the page as shown (2 x 3 a screen pixel, in the phosphor's colour), named in
  // local time as natively.
  const saved = await savePicture(page);
  assert.match(saved.name, /^wayplot5-\d{8}-\d{6}\.png$/);
  assert.ok([localStamp(saved.beforeMs), localStamp(saved.afterMs)].includes(saved.name.slice(9, 24)),
    saved.name);
  assert.deepEqual([saved.width, saved.height], [1440, 1044]);
  assert.equal(saved.differing, 0);
  assert.deepEqual(saved.colours, ['0,0,0', '255,176,0']);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');

  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
  await page.waitForFunction(() => document.fullscreenElement?.id === 'app', {timeout: 60000});
  assert.deepEqual(errors, []);
  await page.close();
});

// Pause, Ctrl+P, Ctrl+Up / Ctrl+Down, Ctrl+0 and held Ctrl+Right ask something of the run, never
// of the program; #status says how the run's time goes, and while paused the picture stands
// still.
test('the run\'s own keys: pause, speed and fast-forward, shown in #status', async () => {
  const {page, errors} = await startReal('glidevue');
  const status = () => page.$eval('#status', (e) => e.textContent);
  const expectStatus = async (text, what) => {
    await page.waitForFunction((t) => document.getElementById('status').textContent === t,
      {timeout: 60000}, text).catch(() => {});
    assert.equal(await status(), text, what);
  };
  const chord = async (key) => {
    await page.keyboard.down('Control');
    await page.keyboard.press(key);
    await page.keyboard.up('Control');
  };
  await chord('ArrowUp');
  await expectStatus('speed x2', 'Ctrl+Up');
  await chord('ArrowUp');
  await expectStatus('speed x4', 'Ctrl+Up again');
  await chord('ArrowDown');
  await expectStatus('speed x2', 'Ctrl+Down');
  await page.keyboard.press('Pause');
  await expectStatus('paused, speed x2', 'Pause');
  // Paused, the program draws nothing: at most what it drew just before goes to the canvas.
  const pictures = () => page.evaluate(() => window.Module.pictures || 0);
  const before = await pictures();
  await new Promise((resolve) => setTimeout(resolve, 500));
  const during = (await pictures()) - before;
  assert.ok(during <= 1, `${during} pictures while paused`);
  await chord('p');
  await expectStatus('speed x2', 'Ctrl+P');
  await chord('0');
  await expectStatus('', 'Ctrl+0');
  await page.keyboard.down('Control');
  await page.keyboard.down('ArrowRight');
  // Four times the speed at first, twice that every half second held.
  await page.waitForFunction(() => /^▶▶ \d+ ×$/.test(document.getElementById('status').textContent),
    {timeout: 60000}).catch(() => {});
  assert.match(await status(), /^▶▶ \d+ ×$/, 'held Ctrl+Right');
  await page.keyboard.up('ArrowRight');
  await page.keyboard.up('Control');
  await expectStatus('', 'Ctrl+Right let go');
  const seen = await page.evaluate(() => window.seenKeys);
  for (const key of ['Pause', 'p', '0', 'ArrowUp', 'ArrowDown', 'ArrowRight']) {
    const event = seen.find(([k]) => k === key);
    assert.ok(event && event[1], `${key} was left to the browser: ${JSON.stringify(seen)}`);
  }
  await chord('q');
  assert.equal(await waitForStatus(page), '0');
  assert.deepEqual(errors, []);
  await page.close();
});
