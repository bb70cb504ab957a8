// The site served and kept: `make serve`'s server sends each file compressed where the browser
// takes that; the service worker keeps the site, so that a program runs with no network; each
// build's worker is its own; the browser finds each program's page installable.
import assert from 'node:assert/strict';
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import zlib from 'node:zlib';

import {openPage, programUrl, SITE_DIR, useBrowser} from './support.mjs';

const ROOT = new URL('../../', import.meta.url).pathname;
const use = useBrowser();

// tools/serve_site.py on a free port, as `make serve` runs it.
let served;
before(async () => {
  const child = spawn('python3', [path.join(ROOT, 'tools/serve_site.py'), '--port', '0', SITE_DIR],
    {stdio: ['ignore', 'pipe', 'inherit']});
  const url = await new Promise((resolve, reject) => {
    let said = '';
    child.stdout.on('data', (data) => {
      said += data;
      const found = /at (http:\/\/\S+\/)/.exec(said);
      if (found) resolve(found[1]);
    });
    child.on('exit', (code) => reject(new Error(`the server ended: ${code}`)));
  });
  served = {url, child};
});
after(() => served?.child.kill());

// A request as a browser or a script would make it: the status, the headers and the bytes as
// they came (not inflated).
function get(where, headers = {}) {
  return new Promise((resolve, reject) => {
    const options = typeof where === 'string' ? [where, {headers}] : [{...where, headers}];
    http.get(...options, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({status: response.statusCode, headers: response.headers,
        body: Buffer.concat(chunks)}));
    }).on('error', reject);
  });
}

const encodings = [
  // [Accept-Encoding, compressed]
  ['gzip, deflate, br', true],
  ['br;q=1.0, gzip;q=0.8', true],
  ['*', true],
  [undefined, false],
  ['identity', false],
  ['gzip;q=0', false],
];
for (const [accepted, compressed] of encodings) {
  test(`make serve with Accept-Encoding ${accepted ?? '(none)'}: ${compressed ? 'gzip' : 'as it is'}`, async () => {
    for (const name of ['flyboard.wasm', 'index.html', 'app.js']) {
      const {status, headers, body} = await get(served.url + name,
        accepted === undefined ? {} : {'Accept-Encoding': accepted});
      assert.equal(status, 200);
      const file = fs.readFileSync(path.join(SITE_DIR, name));
      if (compressed) {
        assert.equal(headers['content-encoding'], 'gzip', name);
        assert.ok(body.length < file.length, name);
        assert.ok(zlib.gunzipSync(body).equals(file), name);
      } else {
        assert.equal(headers['content-encoding'], undefined, name);
        assert.ok(body.equals(file), name);
      }
    }
    const {headers} = await get(served.url + 'flyboard.wasm', {'Accept-Encoding': accepted ?? ''});
    assert.equal(headers['content-type'], 'application/wasm');
  });
}

test('make serve sends nothing from outside the site folder', async () => {
  const {hostname, port} = new URL(served.url);
  // Sent as written, not tidied up by a URL parser first.
  for (const name of ['/../CMakeCache.txt', '/%2e%2e/CMakeCache.txt', '/icons/../../CMakeCache.txt',
    '/..%2fCMakeCache.txt']) {
    const {status, body} = await get({hostname, port, path: name}, {'Accept-Encoding': 'gzip'});
    assert.ok(!body.toString('latin1').includes('CMAKE_'), `${name}: ${status}`);
  }
  assert.ok(fs.readFileSync(path.join(SITE_DIR, '../CMakeCache.txt'), 'latin1').includes('CMAKE_'));
});

test('a program served by make serve runs in Chromium', async () => {
  const {page, errors} = await openPage(use.browser, programUrl(served.url, {program: 'glidevue'}));
  await page.waitForFunction(() => Number(document.getElementById('timeline').dataset.furthestUs) > 500_000,
    {timeout: 60000});
  assert.deepEqual(errors, []);
  await page.close();
});

test('loaded once, a program\'s page opens and runs with no network', async () => {
  const context = await use.browser.createBrowserContext();
  try {
    const url = programUrl(use.server.url, {program: 'wayplot5'});
    const {page, errors} = await openPage(context, url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.setOfflineMode(true);
    await page.reload({waitUntil: 'load'});
    await page.waitForFunction(() => Number(document.getElementById('timeline').dataset.furthestUs) > 500_000,
      {timeout: 60000});
    assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null));
    // Another program, never opened before, comes from the kept site too.
    await page.goto(programUrl(use.server.url, {program: 'flyboard'}), {waitUntil: 'load'});
    await page.waitForFunction(() => Number(document.getElementById('timeline').dataset.furthestUs) > 500_000,
      {timeout: 60000});
    assert.deepEqual(errors.filter((e) => !e.startsWith('request failed')), []);
    await page.close();
  } finally {
    await context.close();
  }
});

test('the service worker names its build: a changed file is a new version, a rebuild with none the same', () => {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'scr-site-'));
  try {
    for (const name of ['index.html', 'app.js', 'style.css']) fs.copyFileSync(path.join(SITE_DIR, name), path.join(copy, name));
    const finish = () => {
      const run = spawnSync('cmake', [`-DSITE=${copy}`, `-DTEMPLATE=${path.join(ROOT, 'web/service_worker.js')}`,
        '-P', path.join(ROOT, 'cmake/finish_site.cmake')], {encoding: 'utf8'});
      assert.equal(run.status, 0, run.stderr);
      const worker = fs.readFileSync(path.join(copy, 'sw.js'), 'utf8');
      return {version: /const CACHE = '(flight-displays-[0-9a-f]{16})'/.exec(worker)?.[1], worker};
    };
    const first = finish();
    assert.ok(first.version, first.worker);
    assert.match(first.worker, /const FILES = \['\.\/', '\.\/app\.js', '\.\/index\.html', '\.\/style\.css'\];/);
    assert.equal(finish().version, first.version);
    fs.appendFileSync(path.join(copy, 'app.js'), '\n// changed\n');
    const second = finish();
    assert.notEqual(second.version, first.version);
    assert.ok(zlib.gunzipSync(fs.readFileSync(path.join(copy, 'app.js.gz')))
      .equals(fs.readFileSync(path.join(copy, 'app.js'))));
  } finally {
    fs.rmSync(copy, {recursive: true, force: true});
  }
});

for (const program of ['flyboard', 'wayplot5', 'glidevue']) {
  test(`${program}'s page: Chromium finds no reason it could not be installed`, async () => {
    const {page, errors} = await openPage(use.browser, programUrl(use.server.url, {program}));
    await page.evaluate(() => navigator.serviceWorker.ready);
    const session = await page.createCDPSession();
    const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    assert.deepEqual(errors, []);
    await page.close();
  });
}
