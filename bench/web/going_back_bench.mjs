// What going back in a run costs in the page (not a test: it prints the figure): the page brought
// to the end of a ten-minute FLYBOARD run with a key every ten seconds (start-at=600, which catches
// up exactly as going back does) against the same page from the start, in turns, medians.
//   SCR_WEB_DIR=build-web SCR_NATIVE_DIR=build node bench/web/going_back_bench.mjs
import {launch, programUrl, serve} from '../../tests/web/support.mjs';

const ROUNDS = 5;
let script = '';
for (let i = 0; i < 60; ++i) script += `wait 10000\nkey ${i % 3 ? 'Left' : 'Right'}\n`;

const server = await serve();
const browser = await launch();
const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
const firstPicture = {0: [], 600: []};
for (let round = 0; round < ROUNDS; ++round) {
  for (const at of [0, 600]) {
    const page = await browser.newPage();
    await page.goto(programUrl(server.url, {program: 'flyboard', 'start-at': String(at), script}));
    await page.waitForFunction(() => document.body.dataset.firstFrameMs !== undefined,
      {timeout: 120000});
    firstPicture[at].push(await page.evaluate(() =>
      Number(document.body.dataset.firstFrameMs) - Number(document.body.dataset.startMs)));
    await page.close();
  }
}
const from = median(firstPicture[0]), to = median(firstPicture[600]);
console.log(`going back to the end of a ten-minute run: ${(to - from).toFixed(0)} ms ` +
            `(first picture ${to.toFixed(0)} ms at 10:00, ${from.toFixed(0)} ms at 0:00; ` +
            `medians of ${ROUNDS})`);
await browser.close();
await server.close();
