// The browser build's performance figures (not a test: it prints them). Run by `make bench-web`:
//   in real time, an idle tab, a page changing one clock text a second, a minimal canvas page, a
//   page putting FLYBOARD's boxes, FLYBOARD flying, WAYPLOT5 waiting for a key and GLIDEVUE
//   blinking, interleaved five times: the page's main-thread task time (CDP
//   Performance.getMetrics TaskDuration) and the CPU time of all of Chromium's processes;
//   an hour of FLYBOARD headless in the browser against the same natively;
//   each program's .wasm size; page load to the first frame.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {launch, NATIVE_DIR, programUrl, serve, SITE_DIR} from '../../tests/web/support.mjs';

const PROGRAMS = ['flyboard', 'wayplot5', 'glidevue'];
const TICKS_PER_SECOND = 100;  // USER_HZ of /proc/<pid>/stat

// CPU seconds so far of each process under `root` (itself included), with Chromium's process type
// (renderer, gpu-process, browser, ...).
function treeCpu(root) {
  const children = new Map();
  const own = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const pid = Number(name);
    const ppid = Number(fields[1]);
    let type = 'browser';
    try {
      const match = /--type=([a-z-]+)/.exec(fs.readFileSync(`/proc/${name}/cmdline`, 'utf8'));
      if (match) type = match[1];
    } catch {
      continue;
    }
    own.set(pid, {seconds: (Number(fields[11]) + Number(fields[12])) / TICKS_PER_SECOND, type});
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(pid);
  }
  const tree = new Map();
  const queue = [root];
  while (queue.length) {
    const pid = queue.pop();
    if (own.has(pid)) tree.set(pid, own.get(pid));
    queue.push(...(children.get(pid) ?? []));
  }
  return tree;
}

// The CPU spent between two looks, in total and by process type, as shares of a core. It is
// counted per process: one started since counts from nothing, and one that has ended since (the
// last page's renderer going away) takes nothing off the others.
function cpuShares(before, after, seconds) {
  const byType = {total: 0};
  for (const [pid, {seconds: spent, type}] of after) {
    const share = (100 * (spent - (before.get(pid)?.seconds ?? 0))) / seconds;
    byType.total += share;
    byType[type] = (byType[type] ?? 0) + share;
  }
  return byType;
}

async function taskSeconds(session) {
  const {metrics} = await session.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

// Long enough for the quiet runs to spend many of the kernel's 10 ms ticks; the busy ones need
// less. Each run settles first: a page's start (compiling, its first collections) is not its cost.
const SECONDS = {busy: 8, quiet: 20};
const SETTLE_MS = 3000;
const QUIET = new Set(['idle', 'clock', 'wayplot5', 'glidevue']);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The least a page can do that shows a changing picture: one box of a 720 x 348 canvas, shown
// 1440 x 1044 and crisp as the programs' is, put anew 60 times a second.
const MINIMAL_PAGE = `<!doctype html><body style="margin:0;background:#000">
<canvas id="screen" width="720" height="348" style="width:1440px;height:1044px;image-rendering:pixelated"></canvas>
<script>
const context = document.getElementById('screen').getContext('2d', {alpha: false, desynchronized: true});
const box = new ImageData(24, 24);
let step = 0;
setInterval(() => {
  box.data.fill(255 * (step & 1));
  context.putImageData(box, (step * 7) % 696, (step * 3) % 324);
  ++step;
}, 1000 / 60);
</script></body>`;

// The same, putting what FLYBOARD flying puts each frame (measured by counting its puts: six boxes
// of its changed bands, 18,000 pixels): the cost of showing its picture at all.
const SHOWING_PAGE = MINIMAL_PAGE.replace(/const box = [^;]*;[^]*?\+\+step;/, `
const boxes = [[160, 13], [88, 21], [200, 21], [48, 21], [296, 24], [312, 8]].map(([w, h]) => new ImageData(w, h));
let step = 0;
setInterval(() => {
  boxes.forEach((box, i) => {
    box.data.fill(255 * ((step + i) & 1));
    context.putImageData(box, (step * 7 + i * 50) % (720 - box.width), (step * 3 + i * 53) % (348 - box.height));
  });
  ++step;`);

// The least a page showing a running clock can cost: a "m:ss / m:ss" text changed once a second,
// as the timeline's is while a run goes on at its furthest moment.
const CLOCK_PAGE = `<!doctype html><body style="margin:0;background:#000;color:#fff;font:16px monospace">
<output id="moment">0:00 / 0:00</output>
<script>
const moment = document.getElementById('moment');
let seconds = 0;
setInterval(() => {
  ++seconds;
  const text = Math.floor(seconds / 60) + ':' + String(seconds % 60).padStart(2, '0');
  moment.value = text + ' / ' + text;
}, 1000);
</script></body>`;

// The runs measured, each set going when its page is ready to be measured.
const RUNS = {
  // What a tab costs doing nothing at all: the floor under every figure here.
  idle: async (page) => {
    await page.setContent('<!doctype html><body style="margin:0;background:#000"></body>');
  },
  clock: async (page) => {
    await page.setContent(CLOCK_PAGE);
  },
  minimal: async (page) => {
    await page.setContent(MINIMAL_PAGE);
  },
  showing: async (page) => {
    await page.setContent(SHOWING_PAGE);
  },
  // Steering keeps the picture changing: a turn and the highest speed.
  flyboard: async (page, base) => {
    await page.goto(programUrl(base, {program: 'flyboard'}));
    await page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined);
    await page.keyboard.press('ArrowRight');
    for (let i = 0; i < 9; ++i) await page.keyboard.press('ArrowUp');
  },
  // Asking for a speed, it waits for a key: the tab should be idle meanwhile.
  wayplot5: async (page, base) => {
    await page.goto(programUrl(base, {program: 'wayplot5'}));
    await page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined);
    await page.keyboard.press('F1');
  },
  // Past its first approach (2.7 s), the marker blinks for 24 minutes.
  glidevue: async (page, base) => {
    await page.goto(programUrl(base, {program: 'glidevue'}));
    await page.waitForFunction(() => Number(document.getElementById('timeline').dataset.furthestUs) > 3_500_000,
      {timeout: 60000});
  },
};

// CPU while one run goes on: the page's main thread (CDP TaskDuration) and all of Chromium's
// processes together, as shares of a core.
async function measure(browser, base, name) {
  const seconds = QUIET.has(name) ? SECONDS.quiet : SECONDS.busy;
  const page = await browser.newPage();
  await page.setViewport({width: 1600, height: 1200});
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  await RUNS[name](page, base);
  await sleep(SETTLE_MS);
  const task0 = await taskSeconds(session);
  const cpu0 = treeCpu(browser.process().pid);
  await sleep(seconds * 1000);
  const task = (await taskSeconds(session)) - task0;
  const byType = cpuShares(cpu0, treeCpu(browser.process().pid), seconds);
  await page.close();
  // The closed page's renderer goes away before the next run is measured.
  await sleep(1000);
  const shares = Object.fromEntries(Object.entries(byType).map(([type, share]) => [type, share.toFixed(2) + ' %']));
  return {main: (100 * task) / seconds, all: byType.total, byType: shares};
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Five rounds, each measuring every run once, so that the machine's busy moments fall on all.
async function realTimeCpu(browser, base) {
  const figures = Object.fromEntries(Object.keys(RUNS).map((name) => [name, []]));
  for (let round = 0; round < 5; ++round) {
    for (const name of Object.keys(RUNS)) figures[name].push(await measure(browser, base, name));
  }
  const medians = {};
  for (const [name, runs] of Object.entries(figures)) {
    // The shares by process type are those of the run whose total is the median.
    const middle = [...runs].sort((a, b) => a.all - b.all)[Math.floor(runs.length / 2)];
    medians[name] = {main: median(runs.map((r) => r.main)), all: middle.all, byType: middle.byType};
  }
  return medians;
}

async function headlessHour(browser, base) {
  let browserSeconds = Infinity;
  let nativeSeconds = Infinity;
  for (let i = 0; i < 3; ++i) {
    const page = await browser.newPage();
    await page.goto(programUrl(base, {program: 'flyboard', headless: '1', 'max-time': '3600'}));
    await page.waitForFunction(() => document.body.dataset.status !== undefined,
      {timeout: 0, polling: 200});
    // From the program's start to its end, as the page saw them: the page's loading is not
    // part of the run.
    const ms = await page.evaluate(() => document.body.dataset.endMs - document.body.dataset.startMs);
    browserSeconds = Math.min(browserSeconds, ms / 1000);
    await page.close();
    const nativeStarted = Date.now();
    const run = spawnSync(path.join(NATIVE_DIR, 'flyboard', 'flyboard'),
      ['--headless', '--max-time', '3600']);
    if (run.status !== 0) throw new Error('native run failed');
    nativeSeconds = Math.min(nativeSeconds, (Date.now() - nativeStarted) / 1000);
  }
  return {browserSeconds, nativeSeconds};
}

async function firstFrameMs(browser, base, program) {
  const times = [];
  for (let i = 0; i < 5; ++i) {
    const page = await browser.newPage();
    await page.goto(programUrl(base, {program}));
    await page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined);
    times.push(Number(await page.evaluate(() => document.body.dataset.firstFrameMs)));
    await page.close();
  }
  times.sort((a, b) => a - b);
  return times[2];
}

const only = process.argv[2];  // "cpu", "hour", "load" or "size" for one figure
const server = await serve();
const browser = await launch();
try {
  if (!only || only === 'size') for (const program of PROGRAMS) {
    const bytes = fs.statSync(path.join(SITE_DIR, program + '.wasm')).size;
    console.log(`${program}.wasm: ${(bytes / 1024).toFixed(0)} KiB (${bytes} bytes)`);
  }
  if (!only || only === 'load') for (const program of PROGRAMS) {
    console.log(`${program}: page load to first frame ${await firstFrameMs(browser, server.url, program)} ms (median of 5)`);
  }
  if (!only || only === 'cpu') {
    const cpu = await realTimeCpu(browser, server.url);
    const percent = (value) => value.toFixed(2) + ' %';
    const minimal = cpu.minimal;
    console.log(`CPU in real time (${SECONDS.quiet} s each for ${[...QUIET].join(', ')}, ` +
      `${SECONDS.busy} s for the others), median of 5 interleaved rounds, as shares of a core ` +
      '(main: the page\'s main thread; all: every Chromium process):');
    for (const [name, figure] of Object.entries(cpu)) {
      console.log(`  ${name.padEnd(9)} main ${percent(figure.main)}, all ${percent(figure.all)} ` +
        `(${(figure.all / minimal.all).toFixed(2)} x the minimal page) ${JSON.stringify(figure.byType)}`);
    }
    console.log(`FLYBOARD flying / the minimal canvas page, all processes: ` +
      `${(cpu.flyboard.all / minimal.all).toFixed(2)}; / the page showing FLYBOARD's boxes alone: ` +
      `${(cpu.flyboard.all / cpu.showing.all).toFixed(2)} (goal <= 1.1)`);
    console.log(`WAYPLOT5 waiting for a number: ${percent(cpu.wayplot5.all)} of a core, ` +
      `GLIDEVUE blinking: ${percent(cpu.glidevue.all)} (goal <= 1 % each; an idle tab ` +
      `${percent(cpu.idle.all)}, a page changing one clock text a second ${percent(cpu.clock.all)}: ` +
      `WAYPLOT5 ${(cpu.wayplot5.all / cpu.clock.all).toFixed(2)} x and GLIDEVUE ` +
      `${(cpu.glidevue.all / cpu.clock.all).toFixed(2)} x that page)`);
  }
  if (!only || only === 'hour') {
    const hour = await headlessHour(browser, server.url);
    console.log(`FLYBOARD, an hour headless: browser ${hour.browserSeconds.toFixed(2)} s, native ${hour.nativeSeconds.toFixed(2)} s, ratio ${(hour.browserSeconds / hour.nativeSeconds).toFixed(2)}`);
  }
} finally {
  await browser.close();
  await server.close();
}
