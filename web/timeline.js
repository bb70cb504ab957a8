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

// A link's keys inflate to a script, which the programs take up to 4 MiB: inflating stops there,
// so that a small link cannot fill the tab's memory.
const LARGEST_SCRIPT = 4 * 1024 * 1024;

class LinkKeysError extends Error {}

// The script a link's keys stand for; throws LinkKeysError saying what is wrong with them.
async function unpackKeys(fragment) {
  let packed;
  try {
    packed = fromBase64Url(fragment);
  } catch {
    throw new LinkKeysError('the keys after # are not base64url');
  }
  const reader = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate-raw'))
    .getReader();
  const chunks = [];
  let size = 0;
  try {
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      size += value.length;
      if (size > LARGEST_SCRIPT) {
        reader.cancel().catch(() => {});
        throw new LinkKeysError('this link\'s keys are too long (more than 4 MiB of script)');
      }
      chunks.push(value);
    }
  } catch (error) {
    if (error instanceof LinkKeysError) throw error;
    throw new LinkKeysError('the keys after # cannot be read (not deflate data)');
  }
  const bytes = new Uint8Array(size);
  let offset = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, offset);
    offset += chunk.length;
  }
  try {
    return new TextDecoder('utf-8', {fatal: true}).decode(bytes);
  } catch {
    throw new LinkKeysError('the keys after # are not UTF-8 text');
  }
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
      () => held && run.control(held), {keyboard: true});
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
    if (moment.value !== text) {
      moment.value = text;
      range.setAttribute('aria-valuetext', text);
    }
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

  // A link to the picture on the canvas now (which the moment last told may lag), with the kept
  // keys up to it: {link, shownAt}, the link null when it would be too long to open, or when the
  // keys would pass what a script holds (`leftOut` says which are left out): a link with only
  // some of them would open to another run than this one.
  const linkToShown = async () => {
    const shownAt = run.momentShown() ?? at;
    const keys = run.keysUntil(shownAt) ?? '';
    const leftOut = leftOutNote(keys);
    if (leftOut !== null) return {link: null, shownAt, leftOut};
    const link = new URL(location.href);
    link.search = new URLSearchParams({program: new URLSearchParams(location.search).get('program'),
      'start-at': secondsText(shownAt)}).toString();
    link.hash = 'keys=' + await packKeys(keys);
    return {link: link.href.length > LONGEST_LINK ? null : link, shownAt, length: link.href.length};
  };

  document.getElementById('share').addEventListener('click', async () => {
    const {link, shownAt, length, leftOut} = await linkToShown();
    const anchor = document.getElementById('share-link');
    const snippet = document.getElementById('share-embed');
    if (link === null) {
      anchor.hidden = snippet.hidden = true;
      anchor.removeAttribute('href');
      say(leftOut !== undefined
        ? 'No link to ' + minutesSeconds(shownAt) + ': it would leave out ' + leftOut
        : 'The link to ' + minutesSeconds(shownAt) + ' would be ' + length +
          ' characters, too long to open; Save keys keeps the run instead.');
    } else {
      anchor.href = link.href;
      anchor.textContent = 'link to ' + minutesSeconds(shownAt);
      // The same moment for another page to show in a frame of its own.
      const framed = new URL(link);
      framed.searchParams.set('embed', '1');
      const quoted = (text) => text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');
      snippet.value = `<iframe src="${quoted(framed.href)}" width="720" height="522" ` +
        `title="${quoted(document.title)}" style="border: 0" allow="fullscreen"></iframe>`;
      anchor.hidden = snippet.hidden = false;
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
      for (const button of [playPause, document.getElementById('embed-play')]) {
        button.innerHTML = paused ? '&#x25B6;&#xFE0E;' : '||';
        button.setAttribute('aria-label', paused ? 'go on' : 'pause');
      }
    },
    linkToShown,
  };
}
