// The browser build's performance figures (not a test: it prints them). Run by `make bench-web`:
//   in real time, an idle tab, a minimal canvas page, FLYBOARD flying, WAYPLOT5 waiting for a key
//   and GLIDEVUE blinking, interleaved five times: the page's main-thread task time (CDP
//   Performance.getMetrics TaskDuration) and the CPU time of all of Chromium's processes;
//   an hour of FLYBOARD headless in the browser against the same natively;
//   each program's .wasm size; page load to the first frame.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {launch, NATIVE_DIR, programUrl, serve, SITE_DIR} from '../../tests/web/support.mjs';

const PROGRAMS = ['flyboard', 'wayplot5', 'glidevue'];
const TICKS_PER_SECOND = 100;  // USER_HZ of /proc/<pid>/stat

// CPU seconds so far of a process and all its descendants, in total and by Chromium's process
// type (renderer, gpu-process, browser, ...).
function treeCpuSeconds(root) {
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
  const byType = {total: 0};
  const queue = [root];
  while (queue.length) {
    const pid = queue.pop();
    const process = own.get(pid);
    if (process) {
      byType.total += process.seconds;
      byType[process.type] = (byType[process.type] ?? 0) + process.seconds;
    }
    queue.push(...(children.get(pid) ?? []));
  }
  return byType;
}

function percentages(after, before, seconds) {
  const shares = {};
  for (const [type, value] of Object.entries(after)) {
    shares[type] = ((100 * (value - (before[type] ?? 0))) / seconds).toFixed(1) + ' %';
  }
  return shares;
}

async function taskSeconds(session) {
  const {metrics} = await session.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

const SECONDS = 8;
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

// The runs measured, each set going when its page is ready to be measured.
const RUNS = {
  // What a tab costs doing nothing at all: the floor under every figure here.
  idle: async (page) => {
    await page.setContent('<!doctype html><body style="margin:0;background:#000"></body>');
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

// CPU while one run goes on for SECONDS: the page's main thread (CDP TaskDuration) and all of
// Chromium's processes together, as shares of a core.
async function measure(browser, base, name) {
  const page = await browser.newPage();
  await page.setViewport({width: 1600, height: 1200});
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  await RUNS[name](page, base);
  await sleep(1000);
  const task0 = await taskSeconds(session);
  const cpu0 = treeCpuSeconds(browser.process().pid);
  await sleep(SECONDS * 1000);
  const task = (await taskSeconds(session)) - task0;
  const cpu = treeCpuSeconds(browser.process().pid);
  await page.close();
  return {main: (100 * task) / SECONDS, all: (100 * (cpu.total - cpu0.total)) / SECONDS,
    byType: percentages(cpu, cpu0, SECONDS)};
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
    medians[name] = {main: median(runs.map((r) => r.main)), all: median(runs.map((r) => r.all)),
      byType: runs[Math.floor(runs.length / 2)].byType};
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
    console.log(`CPU in real time, ${SECONDS} s each, median of 5 interleaved rounds, as shares of a core ` +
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
      `${percent(cpu.idle.all)})`);
  }
  if (!only || only === 'hour') {
    const hour = await headlessHour(browser, server.url);
    console.log(`FLYBOARD, an hour headless: browser ${hour.browserSeconds.toFixed(2)} s, native ${hour.nativeSeconds.toFixed(2)} s, ratio ${(hour.browserSeconds / hour.nativeSeconds).toFixed(2)}`);
  }
} finally {
  await browser.close();
  await server.close();
}
