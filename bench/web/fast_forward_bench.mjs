// The page's fast-forward at its top rate against the page's own headless rate, for each
// program: held Ctrl+Right (real key events in Chromium) until the rate has stopped climbing,
// its best two seconds read from the timeline's furthest moment; the same run headless in the
// page from start to end. Goal: at least a quarter of the headless rate, never slower than live.
import {launch, programUrl, serve} from '../../tests/web/support.mjs';

// What each program does meanwhile, and how far the headless run goes (seconds).
const SCENES = {
  flyboard: {script: 'wait 3000\nkey Left Left Left Left Left\n', seconds: 36000},
  glidevue: {script: '', seconds: 36000},
  // At its first speed the cross leaves the plot some 800 s in, before the rate has climbed; at
  // a speed of 0.01 it plots for some 82,000 s.
  wayplot5: {script: 'wait 100\nkey F1\nwait 100\ntype .01\nkey Enter\n', seconds: 36000},
};
const HELD_MS = 16000;
const STEP_MS = 250;
const WINDOW_STEPS = 8;  // two seconds
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function headlessRate(browser, base, program, scene) {
  const page = await browser.newPage();
  await page.goto(programUrl(base, {program, headless: '1', 'max-time': String(scene.seconds),
    script: scene.script}));
  await page.waitForFunction(() => document.body.dataset.status !== undefined,
    {timeout: 0, polling: 200});
  const ms = await page.evaluate(() => document.body.dataset.endMs - document.body.dataset.startMs);
  await page.close();
  return scene.seconds / (ms / 1000);
}

async function fastForwardRate(browser, base, program, scene) {
  const page = await browser.newPage();
  await page.setViewport({width: 1280, height: 720});
  await page.goto(programUrl(base, {program, script: scene.script, 'max-time': '1e9'}));
  await page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined,
    {timeout: 60000});
  const furthest = () => page.$eval('#timeline', (r) => Number(r.dataset.furthestUs ?? 0) / 1e6);
  const ended = () => page.$eval('#message', (e) => /ended/.test(e.textContent));
  await page.keyboard.down('Control');
  await page.keyboard.down('ArrowRight');
  const readings = [];
  const start = Date.now();
  let over = false;
  while (Date.now() - start < HELD_MS && !over) {
    over = await ended();
    readings.push({real: (Date.now() - start) / 1000, program: await furthest()});
    await sleep(STEP_MS);
  }
  await page.keyboard.up('ArrowRight');
  await page.keyboard.up('Control');
  await page.close();
  let best = 0;
  const span = Math.min(WINDOW_STEPS, readings.length - 1);
  for (let i = 0; i + span < readings.length; ++i) {
    const a = readings[i];
    const b = readings[i + span];
    if (b.real > a.real) best = Math.max(best, (b.program - a.program) / (b.real - a.real));
  }
  const last = readings.at(-1);
  return {best, whole: last.program / last.real, over, at: last.program};
}

const server = await serve();
const browser = await launch();
try {
  // `node fast_forward_bench.mjs wayplot5` measures only the programs named.
  const chosen = process.argv.slice(2);
  for (const [program, scene] of Object.entries(SCENES)) {
    if (chosen.length > 0 && !chosen.includes(program)) continue;
    const headless = await headlessRate(browser, server.url, program, scene);
    const forward = await fastForwardRate(browser, server.url, program, scene);
    console.log(`${program.toUpperCase()}: page headless ${Math.round(headless).toLocaleString('en')} x, ` +
      `held fast-forward at its best ${Math.round(forward.best).toLocaleString('en')} x ` +
      `(${(100 * forward.best / headless).toFixed(0)} % of headless; goal >= 25 %), ` +
      `over the whole hold ${Math.round(forward.whole).toLocaleString('en')} x (goal >= 1 x)` +
      (forward.over ? `; the program ended itself ${Math.round(forward.at)} s in, before the ` +
        'rate had climbed to the machine\'s (its headless figure is then of a shorter run)' : ''));
  }
} finally {
  await browser.close();
  await server.close();
}
