// The same script, headless in the browser and headless natively: every snapshot and text dump
// is the same, pixel for pixel and character for character.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {firstDifference, openPage, pageResults, programUrl, runNative, useBrowser, waitForStatus}
  from './support.mjs';

const runs = [
  ['flyboard', 'start-up', `
wait 500
snap early.png
wait 2500
snap shown.png
snap-page 0 page0.png
snap-page 1 page1.png
text shown.txt
quit`],
  ['flyboard', 'menus and a turn', `
wait 1000
key PgUp
wait 300
key PgUp
wait 300
key Enter
wait 500
snap list.png
key PgDn
wait 200
snap list-moved.png
text list.txt
key Alt+Q
wait 500
key Right Right Right Right Right
wait 3000
snap turning.png
key Up Up Left
wait 2000
snap faster.png
text faster.txt
quit`],
  // Headings all round the compass, at several speeds: the sines and cosines of many angles.
  ['flyboard', 'a long turn', `
wait 500
key Right Right Right Right Right Right Right
wait 5000
snap turn1.png
key Up Up Up Up
wait 5000
snap turn2.png
key Left Left Left Left Left Left Left Left Left Left Left Left Left Left Left Left Left
wait 5000
snap turn3.png
key Down Down
wait 5000
snap turn4.png
wait 20000
snap turn5.png
text turn5.txt
quit`],
  ['wayplot5', 'F1 250 Enter', `
wait 2000
key F1
wait 100
snap asking.png
type 250
key Enter
wait 1000
snap after-speed.png
text after-speed.txt
wait 2000
snap later.png
quit`],
  ['wayplot5', 'a bad entry', `
wait 1000
key F2
wait 100
type 12x
key Enter
wait 500
snap redo.png
text redo.txt
type 45
key Enter
wait 5000
snap course.png
text course.txt
quit`],
  ['glidevue', 'through the missed approach', `
wait 1000
snap approach1.png
wait 1000
snap approach2.png
text approach2.txt
wait 600
snap approach3.png
wait 400
snap missed.png
text missed.txt
wait 150
snap blink1.png
wait 200
snap blink2.png
snap-page 0 blink-page0.png
wait 5000
snap blinking.png
wait 60000
snap much-later.png
text much-later.txt
wait 700000
snap next-approach.png
text next-approach.txt
quit`],
];

const use = useBrowser();

for (const [program, what, script] of runs) {
  test(`${program}, ${what}: the browser's snapshots and text dumps are the native ones`, async () => {
    const native = runNative(program, script);
    assert.equal(native.status, 0, native.stderr);

    const {page, errors} = await openPage(use.browser,
      programUrl(use.server.url, {program, headless: '1', script}));
    assert.equal(await waitForStatus(page), '0');
    const web = await pageResults(page);
    await page.close();
    assert.deepEqual(errors, []);

    assert.deepEqual([...web.snaps.keys()].sort(), [...native.snaps.keys()].sort());
    assert.deepEqual([...web.texts.keys()].sort(), [...native.texts.keys()].sort());
    assert.ok(native.snaps.size > 0 && native.texts.size > 0);
    for (const [name, picture] of native.snaps) {
      assert.equal(firstDifference(web.snaps.get(name), picture), null, name);
    }
    for (const [name, text] of native.texts) {
      assert.equal(web.texts.get(name), text, name);
    }
  });
}
