// A screenshot of a program's page in Debian's Chromium, headless, at a laptop's size, once the
// run has been going for a few seconds: for the README's picture (tools/readme-picture.sh).
// Usage: SCR_WEB_DIR=build-web SCR_NATIVE_DIR=build node tools/page-screenshot.mjs OUT.png PARAMS
//   PARAMS: the page's URL parameters, e.g. "program=glidevue&phosphor=green"
import {launch, serve} from '../tests/web/support.mjs';

const [out, parameters] = process.argv.slice(2);
if (!out || !parameters) throw new Error('usage: page-screenshot.mjs OUT.png PARAMS');
const server = await serve();
const browser = await launch();
try {
  const page = await browser.newPage();
  await page.setViewport({width: 1280, height: 800});
  await page.goto(`${server.url}?${parameters}`, {waitUntil: 'load'});
  // The picture is there once the run has drawn; a few seconds more show the program going.
  await page.waitForFunction(() => document.querySelector('canvas')?.width > 0, {timeout: 60000});
  await new Promise((done) => setTimeout(done, 4000));
  await page.screenshot({path: out});
} finally {
  await browser.close();
  await server.close();
}
