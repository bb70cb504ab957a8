// The browser build's performance figures (not a test: it prints them). Run by `make bench-web`:
//   FLYBOARD flying in real time for 10 s: the page's main-thread task time (CDP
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

async function realTimeCpu(browser, base) {
  const page = await browser.newPage();
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  await page.goto(programUrl(base, {program: 'flyboard'}));
  await page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined);
  // Steering keeps the picture changing: a turn and the highest speed.
  await page.keyboard.press('ArrowRight');
  for (let i = 0; i < 9; ++i) await page.keyboard.press('ArrowUp');
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const seconds = 10;
  const task0 = await taskSeconds(session);
  const cpu0 = treeCpuSeconds(browser.process().pid);
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const task = (await taskSeconds(session)) - task0;
  const cpu = percentages(treeCpuSeconds(browser.process().pid), cpu0, seconds);
  await page.close();
  return {taskPercent: (100 * task) / seconds, cpu};
}

// The best of three runs each, so that a busy moment of the machine counts less.
// WAYPLOT5 asking for a speed waits for a key: the tab should be idle meanwhile.
async function idleCpu(browser, base) {
  const page = await browser.newPage();
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  await page.goto(programUrl(base, {program: 'wayplot5'}));
  await page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined);
  await page.keyboard.press('F1');
  await new Promise((resolve) => setTimeout(resolve, 500));
  const seconds = 5;
  const task0 = await taskSeconds(session);
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const task = (await taskSeconds(session)) - task0;
  await page.close();
  return (100 * task) / seconds;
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

const only = process.argv[2];  // "cpu", "idle", "hour", "load" or "size" for one figure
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
    console.log(`FLYBOARD flying in real time, 10 s: page main thread ${cpu.taskPercent.toFixed(1)} % of a core (TaskDuration), CPU of Chromium's processes ${JSON.stringify(cpu.cpu)}`);
  }
  if (!only || only === 'idle') {
    const idle = await idleCpu(browser, server.url);
    console.log(`WAYPLOT5 waiting for a number, 5 s: page main thread ${idle.toFixed(2)} % of a core`);
  }
  if (!only || only === 'hour') {
    const hour = await headlessHour(browser, server.url);
    console.log(`FLYBOARD, an hour headless: browser ${hour.browserSeconds.toFixed(2)} s, native ${hour.nativeSeconds.toFixed(2)} s, ratio ${(hour.browserSeconds / hour.nativeSeconds).toFixed(2)}`);
  }
} finally {
  await browser.close();
  await server.close();
}
