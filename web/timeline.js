// The run's own controls under the picture: back to the start, rewind and fast-forward (held),
// pause, slower and faster, the timeline from 0 to the furthest program time reached, and Share,
// which makes a link to the moment shown. They ask the run through Module.run (page_library.js)
// and follow it through Module.onMoment.
'use strict';

// "m:ss" of microseconds of program time.
function minutesSeconds(us) {
  const seconds = Math.floor(us / 1e6);
  return Math.floor(seconds / 60) + ':' + String(seconds % 60).padStart(2, '0');
}

// Microseconds as the seconds of a start-at= parameter, exactly (whole microseconds).
function secondsText(us) {
  return Math.floor(us / 1e6) + '.' + String(us % 1e6).padStart(6, '0');
}

function toBase64Url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

async function throughStream(bytes, stream) {
  const piped = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(piped).arrayBuffer());
}

// The kept keys of a link as the fragment carries them, and back; never sent to a server.
async function packKeys(text) {
  const packed = await throughStream(new TextEncoder().encode(text), new CompressionStream('deflate-raw'));
  return toBase64Url(packed);
}

// The note a script of the kept keys has where some would have passed what a script holds (see
// key_history.h), without its comment mark; null when it has none.
function leftOutNote(script) {
  const note = /^# Left out: (.*)$/m.exec(script);
  return note === null ? null : note[1];
}

async function unpackKeys(fragment) {
  const bytes = await throughStream(fromBase64Url(fragment), new DecompressionStream('deflate-raw'));
  return new TextDecoder().decode(bytes);
}

// Chromium opens URLs up to 2 MB; a longer link could not be opened.
const LONGEST_LINK = 2 * 1024 * 1024;

// Sets up the controls; `backToPage()` gives the focus back to the page after a control is used.
function startTimeline(run, backToPage, say) {
  const range = document.getElementById('timeline');
  const moment = document.getElementById('moment');
  const playPause = document.getElementById('play-pause');
  let at = 0;
  let furthest = 0;
  let dragging = false;
  let told = 0;

  for (const button of document.querySelectorAll('#transport button[data-control]')) {
    const held = button.dataset.held;
    pressButton(button, () => run.control(button.dataset.control),
      () => held && run.control(held));
  }

  const setRange = () => {
    // At least a millisecond wide: a range from 0 to 0 draws its thumb at the start, not the end.
    range.max = String(Math.max(1, Math.round(furthest / 1000)));
    if (!dragging) range.value = String(Math.round(at / 1000));
  };
  // Before the browser reads a position off the range, it spans the whole run so far.
  for (const type of ['pointerdown', 'focus']) range.addEventListener(type, setRange, true);
  const show = () => {
    const shown = dragging ? Number(range.value) * 1000 : at;
    const text = minutesSeconds(shown) + ' / ' + minutesSeconds(furthest);
    // Live at the furthest moment the thumb stays at the end: the range is left alone (it is
    // brought up to date when a finger or the mouse takes it), so that the run going on costs
    // the page no repainting but the time's text, once a second.
    const atTheEnd = !dragging && at === furthest && range.value === range.max && range.max !== '0';
    if (!atTheEnd) setRange();
    if (moment.value !== text) moment.value = text;
    range.dataset.atUs = String(at);
    range.dataset.furthestUs = String(furthest);
    // How many times the run has said where it stands, for those who watch the page (its tests).
    range.dataset.told = String(told);
  };
  // Only the latest position while dragging is sought; the run pauses there.
  range.addEventListener('input', () => {
    dragging = true;
    run.seek(Number(range.value) * 1000);
    show();
  });
  range.addEventListener('change', () => {
    dragging = false;
    // A focused range input would take Left and Right, which belong to the program.
    backToPage();
  });
  range.addEventListener('pointerup', () => {
    dragging = false;
    backToPage();
  });

  document.getElementById('share').addEventListener('click', async () => {
    const shownAt = at;
    const keys = run.keysUntil(shownAt) ?? '';
    const anchor = document.getElementById('share-link');
    const leftOut = leftOutNote(keys);
    if (leftOut !== null) {
      // A link with only some of the keys would open to another run than this one.
      anchor.hidden = true;
      anchor.removeAttribute('href');
      say('No link to ' + minutesSeconds(shownAt) + ': it would leave out ' + leftOut);
      backToPage();
      return;
    }
    const link = new URL(location.href);
    link.search = new URLSearchParams({program: new URLSearchParams(location.search).get('program'),
      'start-at': secondsText(shownAt)}).toString();
    link.hash = 'keys=' + await packKeys(keys);
    if (link.href.length > LONGEST_LINK) {
      anchor.hidden = true;
      anchor.removeAttribute('href');
      say('The link to ' + minutesSeconds(shownAt) + ' would be ' + link.href.length +
        ' characters, too long to open; Save keys keeps the run instead.');
    } else {
      anchor.href = link.href;
      anchor.textContent = 'link to ' + minutesSeconds(shownAt);
      anchor.hidden = false;
      navigator.clipboard?.writeText(link.href).catch(() => {});
    }
    backToPage();
  });

  return {
    moment(atUs, furthestUs) {
      ++told;
      at = atUs;
      furthest = furthestUs;
      show();
    },
    status(text) {
      const paused = /paused/.test(text);
      playPause.innerHTML = paused ? '&#x25B6;&#xFE0E;' : '||';
      playPause.setAttribute('aria-pressed', paused ? 'true' : 'false');
    },
  };
}
