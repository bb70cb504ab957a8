// The page: the index of the programs, or one program running on the canvas. URL parameters
// other than those the page reads itself (`program`, `script`) become the program's command-line
// options (`speed=2` -> `--speed=2`, `headless=1` -> `--headless`), checked by the program's own
// option parser, which also refuses what only a native program does. A link made by Share
// carries its keys in the fragment (`#keys=`) and the moment in `start-at=`.
'use strict';

// The programs, their keys, the page's keys and the parameters come from page_tables.js, which
// the build writes from the tables --help is made of.
const PROGRAMS = Object.fromEntries(PAGE_TABLES.programs.map((program) => [program.command, program]));
const PAGE_KEYS = PAGE_TABLES.pageKeys.concat([
  {what: 'Save picture', does: 'download the visible page as PNG (F12 belongs to the browser)'},
  {what: 'Record', does: 'start / stop a GIF of the canvas, downloaded when it stops (Shift+F12)'},
  {what: 'Save keys', does: 'download the keys so far as a script that replays the run natively'},
  {what: 'Load keys', does: 'replay a keys file (Save keys, --record-keys) from its start; or drop it on the page'},
  {what: 'Keys', does: 'show / hide the on-screen keys (shown at first on touch screens)'},
  {what: 'the timeline', does: 'drag to see that moment, paused; ▶ goes on from there'},
  {what: 'Share', does: 'a link to the moment shown, with the keys up to it'},
  {what: 'Read the screen (Alt+R)', does: 'the screen\'s 80 × 25 text, read out once by a screen reader'},
  {what: 'Tab / Shift+Tab', does: 'from the picture to the controls and back (no program reads Tab)'},
]);
// The phosphors by their numbers, as the program names them.
const PHOSPHORS = PAGE_TABLES.phosphors;

// The keys in the buttons' titles, from the table the keys are bound by: a button names its
// control (data-control) or its own action (data-keys).
for (const element of document.querySelectorAll('[title*="{keys}"]')) {
  const keys = PAGE_TABLES.keysOf[element.dataset.keys ?? element.dataset.control] ?? '';
  element.title = element.title.replace('{keys}', keys);
}

const $ = (id) => document.getElementById(id);
const params = new URLSearchParams(location.search);

// Settings kept between visits; a URL parameter still wins for its visit.
const stored = {
  get(name) {
    try {
      return localStorage.getItem('flight-displays.' + name);
    } catch {
      return null;  // storage refused (private mode, a sandboxed frame)
    }
  },
  set(name, value) {
    try {
      localStorage.setItem('flight-displays.' + name, value);
    } catch {
      // nothing kept then
    }
  },
};

function showMessage(text) {
  $('message').textContent = text;
}

// The parameter a message of the program's option parser names ("parameter 'speed=' needs …",
// "'record' is not available in the browser"), or null.
function parameterNamed(message) {
  const named = /^(?:unknown )?parameter '([a-z0-9-]+)='|^'([a-z0-9-]+)' is not available/m.exec(message);
  return named ? named[1] ?? named[2] : null;
}

// Where "Start again" goes after a run that ended with `status` and `message`: the same address
// after an end, and the program's page without what was wrong after an error.
function startAgainAddress(status, message) {
  const again = new URL(location.href);
  if (status !== 2) return again.href;
  if (/^bad link: /m.test(message) || (/^bad script: /m.test(message) && again.hash !== '')) {
    again.hash = '';
    again.searchParams.delete('start-at');
  } else if (/^bad script: /m.test(message)) {
    again.searchParams.delete('script');
  }
  const parameter = parameterNamed(message);
  if (parameter !== null && parameter !== 'program') again.searchParams.delete(parameter);
  return again.href;
}

function offerStartAgain(status, message) {
  const again = document.createElement('a');
  again.id = 'again';
  again.className = 'button';
  again.textContent = 'Start again';
  again.href = startAgainAddress(status, message);
  $('message').append(' ', again);
}

// What the run's controls can do: nothing before it starts or once it has ended.
function enableRunControls(on) {
  for (const control of document.querySelectorAll('#controls button, #controls select, ' +
    '#transport button, #transport input, #keypad button')) {
    if (control.id === 'fullscreen' || control.id === 'keys-toggle') continue;
    control.disabled = !on;
  }
}

// A run that never drew (help, an error): its message has the page, from the top, instead of
// the picture and its controls.
function givePageToMessage() {
  if (document.body.dataset.firstFrameMs !== undefined) return;
  $('play').hidden = true;
  document.body.classList.remove('running');
}

function fail(text) {
  const onProgramPage = document.body.classList.contains('running');
  showMessage(text);
  document.body.dataset.status = '2';
  givePageToMessage();
  if (onProgramPage) {
    enableRunControls(false);
    offerStartAgain(2, text);
  }
}

function showIndex() {
  $('index').hidden = false;
  for (const [command, program] of Object.entries(PROGRAMS)) {
    const item = document.createElement('li');
    const link = document.createElement('a');
    link.href = '?program=' + command;
    link.textContent = program.name;
    item.append(link, ' — ' + program.summary);
    $('programs').append(item);
  }
}

// The program's keys, its game controller's and the page's, in the table under the picture and
// in the help over it.
function fillKeyTables(program) {
  for (const table of [$('key-table'), $('help-table')]) {
    for (const {what, does} of program.keys.concat(program.pad, PAGE_KEYS)) {
      const row = table.insertRow();
      row.insertCell().textContent = what;
      row.insertCell().textContent = does;
    }
  }
  $('keys').hidden = false;
}

// Words of the run's shown for a moment beside its state; a newer one takes the place of the
// one still showing.
function startNotes() {
  let timer = null;
  const clear = () => {
    clearTimeout(timer);
    $('note').textContent = '';
  };
  return {
    show(text) {
      clear();
      $('note').textContent = text;
      timer = setTimeout(clear, 2000);
    },
    clear,
  };
}

// The tone off or on, kept between visits; a URL's mute= still wins for its visit. Returns the
// options for the run and what to do when the run tells the tone's state.
function setUpMute() {
  const extra = !params.has('mute') && stored.get('mute') === 'on' ? ['--mute'] : [];
  let told = null;
  const shown = (muted) => {
    $('mute').setAttribute('aria-pressed', muted ? 'true' : 'false');
    // The run's first word is how it starts (a URL's choice is not kept); each later one the
    // person's.
    if (told !== null && told !== muted) stored.set('mute', muted ? 'on' : 'off');
    told = muted;
  };
  return {extra, shown};
}

// The URL's parameters as options, with the phosphor kept from an earlier visit where the URL
// names none; null (and a message) for one that cannot be one.
function optionArguments(extra) {
  const args = [];
  for (const [name, value] of params) {
    const parameter = Object.hasOwn(PAGE_TABLES.parameters, name) ? PAGE_TABLES.parameters[name] : null;
    if (parameter?.readByThePage) continue;
    // An option reaches the program as a C string, which would end at the NUL.
    if ((name + value).includes('\0')) {
      fail(`parameter '${name}=' holds a NUL character (%00)`);
      return null;
    }
    if (parameter?.flag) {
      if (value === '0' || value === 'false') continue;
      args.push(value === '' || value === '1' || value === 'true' ? '--' + name :
        '--' + name + '=' + value);
    } else {
      args.push('--' + name + '=' + value);
    }
  }
  return args.concat(extra);
}

let wanted = {width: 1440, height: 1044};

// Shown in a frame of another page (embed=1): only the picture, filling the frame.
const EMBEDDED = ['1', 'true', ''].includes(params.get('embed'));
// A demo of the link's keys (demo=1), which plays until someone takes over.
const DEMO = ['1', 'true', ''].includes(params.get('demo'));

// The picture as large as the stage holds, at most the size asked for (scale=) but in a frame,
// its shape kept.
function fitCanvas() {
  const canvas = $('screen');
  const stage = $('stage');
  const style = getComputedStyle(stage);
  const room = {
    width: stage.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight),
    height: stage.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom),
  };
  // Held upright the stage is as tall as the picture, the timeline and the keys right under it:
  // the room is what they leave of the page.
  if (style.flexGrow === '0') {
    const keypad = $('keypad');
    room.height = $('play').clientHeight - $('transport').offsetHeight -
      (keypad.hidden ? 0 : keypad.offsetHeight) - parseFloat(style.paddingTop) -
      parseFloat(style.paddingBottom);
  }
  const factor = Math.max(0, Math.min(EMBEDDED ? Infinity : 1, room.width / wanted.width,
    room.height / wanted.height));
  canvas.style.width = Math.max(1, Math.floor(wanted.width * factor)) + 'px';
  canvas.style.height = Math.max(1, Math.floor(wanted.height * factor)) + 'px';
}

// Full screen holds the picture, its keys and the timeline, so that a phone can still be played.
function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else {
    $('app').requestFullscreen().catch(() => {});
  }
}

// "YYYYmmdd-HHMMSS" in local time, as the native programs name their screenshots.
function localStamp(date) {
  const two = (n) => String(n).padStart(2, '0');
  return String(date.getFullYear()) + two(date.getMonth() + 1) + two(date.getDate()) + '-' +
    two(date.getHours()) + two(date.getMinutes()) + two(date.getSeconds());
}

function download(name, href) {
  const link = document.createElement('a');
  link.download = name;
  link.href = href;
  link.click();
}

function downloadBlob(name, parts, type) {
  const url = URL.createObjectURL(new Blob(parts, {type}));
  download(name, url);
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

function addSnapshot(name, dataUrl) {
  const img = document.createElement('img');
  img.className = 'snap';
  img.dataset.name = name;
  img.alt = name;
  img.src = dataUrl;
  $('snaps').append(img);
}

function addText(name, text) {
  const pre = document.createElement('pre');
  pre.className = 'text';
  pre.dataset.name = name;
  pre.textContent = text;
  $('snaps').append(pre);
}

// The focus back on the page, off a button or the timeline: keys belong to the program.
function backToPage() {
  $('screen').focus({preventScroll: true});
}

// A keys file (as Save keys and --record-keys write them) replayed from its start: checked as a
// run would check it, then the page starts again with it as a link's keys (#replay=, played
// rather than paused). A file the run would refuse is said, naming its line, and the run goes on.
async function loadKeysFile(file, run) {
  const refused = (why) => showMessage(`keys file ${file.name}: ${why}; the run goes on.`);
  if (file.size > LARGEST_SCRIPT) {
    refused('the script is larger than 4 MiB');
    return;
  }
  const text = await file.text();
  const fault = run.checkScript(text);
  if (fault !== null) {
    refused(fault);
    return;
  }
  const replay = new URL(location.href);
  replay.searchParams.delete('start-at');
  replay.searchParams.delete('script');
  replay.hash = 'replay=' + await packKeys(text);
  if (replay.href.length > LONGEST_LINK) {
    refused(`its link would be ${replay.href.length} characters, too long for the page to open`);
    return;
  }
  history.replaceState(null, '', replay.href);
  location.reload();
}

function setUpLoadKeys(run) {
  const picker = $('keys-file');
  $('load-keys').addEventListener('click', () => picker.click());
  picker.addEventListener('change', () => {
    if (picker.files.length > 0) loadKeysFile(picker.files[0], run());
    picker.value = '';
    backToPage();
  });
  // A file dropped anywhere on the page.
  window.addEventListener('dragover', (event) => {
    if (event.dataTransfer?.types.includes('Files')) event.preventDefault();
  });
  window.addEventListener('drop', (event) => {
    const file = event.dataTransfer?.files[0];
    if (!file) return;
    event.preventDefault();
    if (!$('load-keys').disabled) loadKeysFile(file, run());
  });
}

// The screen's text (80 x 25 cells, a byte each: its Latin-1 character) into the live region, for
// a screen reader to read out once; blank ends of lines and rows are left out.
function showScreenText(text) {
  const lines = text.split('\n').map((line) => line.trimEnd());
  while (lines.length > 0 && lines.at(-1) === '') lines.pop();
  // Emptied first, so that the same text asked for again is read again.
  const region = $('screen-text');
  region.textContent = '';
  setTimeout(() => {
    region.textContent = lines.length > 0 ? lines.join('\n') : 'The screen holds no text.';
  }, 50);
}

// Keys the page keeps from the program: Tab and Shift+Tab move the focus (no program reads Tab),
// Enter and Space press the control that has the focus, Alt+R reads the screen. Listened to before
// the program's own listener, which then never hears them.
function keepPageKeys(program, readScreen) {
  const readsTab = program.keys.some((row) => row.scriptKeys.includes('Tab'));
  const onControl = () => {
    const focused = document.activeElement;
    return focused !== null && focused !== document.body && focused.id !== 'screen';
  };
  // The picture has the focus all along: its ring shows once Tab has moved the focus, until a
  // pointer is used.
  window.addEventListener('pointerdown', () => document.body.classList.remove('tabbing'), {capture: true});
  const keep = (event) => {
    if (event.key === 'Tab') document.body.classList.add('tabbing');
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
    if (event.key === 'Tab' && plain && !readsTab) {
      event.stopImmediatePropagation();
    } else if ((event.key === 'Enter' || event.key === ' ') && plain && !event.shiftKey && onControl()) {
      event.stopImmediatePropagation();
    } else if (event.code === 'KeyR' && event.altKey && !event.ctrlKey && !event.metaKey) {
      event.stopImmediatePropagation();
      event.preventDefault();
      if (event.type === 'keydown' && !event.repeat) readScreen();
    }
  };
  window.addEventListener('keydown', keep, {capture: true});
  window.addEventListener('keyup', keep, {capture: true});
}

// On touch screens the on-screen keys are there at first; elsewhere behind the Keys button.
function setUpKeypad(program, run) {
  const keypad = $('keypad');
  buildKeypad(keypad, program, (name) => run().press(name));
  const toggle = $('keys-toggle');
  const touch = navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches;
  const shown = (stored.get('keypad') ?? (touch ? 'shown' : 'hidden')) === 'shown';
  const show = (on) => {
    keypad.hidden = !on;
    toggle.setAttribute('aria-pressed', on ? 'true' : 'false');
  };
  show(shown);
  toggle.addEventListener('click', () => {
    show(keypad.hidden);
    stored.set('keypad', keypad.hidden ? 'hidden' : 'shown');
    backToPage();
  });
}

function setUpPhosphor() {
  const select = $('phosphor');
  for (const name of PHOSPHORS) select.add(new Option(name, name));
  const asked = params.get('phosphor');
  const kept = stored.get('phosphor');
  // The URL's choice is this visit's; the one kept applies where the URL names none.
  const extra = [];
  if (PHOSPHORS.includes(asked)) {
    select.value = asked;
  } else if (!params.has('phosphor') && PHOSPHORS.includes(kept)) {
    select.value = kept;
    extra.push('--phosphor=' + kept);
  }
  // The screen's edge in the phosphor's dim colour (style.css).
  document.body.dataset.phosphor = select.value;
  let request = -1;
  select.addEventListener('change', () => {
    request = PHOSPHORS.indexOf(select.value);
    document.body.dataset.phosphor = select.value;
    stored.set('phosphor', select.value);
    params.set('phosphor', select.value);
    history.replaceState(null, '', '?' + params.toString() + location.hash);
    backToPage();
  });
  const take = () => {
    const chosen = request;
    request = -1;
    return chosen;
  };
  return {extra, take};
}

// In a frame: a small play / pause and a link to the full page at the moment shown, opened
// beside the page the frame is on.
function setUpEmbedded(run, timeline) {
  document.body.classList.add('embed');
  $('embed-bar').hidden = false;
  pressButton($('embed-play'), () => run().control('pause'), () => {}, {keyboard: true});
  const full = $('embed-full');
  full.addEventListener('click', async (event) => {
    event.preventDefault();
    const {link} = await timeline.linkToShown();
    const opened = link ?? new URL('?program=' + params.get('program'), location.href);
    window.open(opened.href, '_blank', 'noopener');
  });
}

function setUpMenu() {
  const menu = $('menu');
  menu.addEventListener('click', () => {
    const open = document.body.classList.toggle('menu-open');
    menu.setAttribute('aria-expanded', open ? 'true' : 'false');
  });
  // A choice made in the folded menu closes it.
  $('controls').addEventListener('click', (event) => {
    if (event.target.closest('button')) {
      document.body.classList.remove('menu-open');
      menu.setAttribute('aria-expanded', 'false');
    }
  });
}

async function startProgram(command, program) {
  document.title = program.name;
  $('screen').setAttribute('aria-label', program.name + ' screen');
  document.body.classList.add('running');
  $('favicon').href = 'icons/' + command + '-32.png';
  $('touch-icon').href = 'icons/' + command + '-256.png';
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = command + '.webmanifest';
  document.head.append(manifest);
  $('controls').hidden = false;
  $('play').hidden = false;
  fillKeyTables(program);
  enableRunControls(false);

  // A shared link: the kept keys up to its moment, as the run's script; a keys file loaded, the
  // same from its start.
  let scriptText = params.has('script') ? params.get('script') : undefined;
  const linked = /^#(keys|replay)=/.exec(location.hash);
  if (linked) {
    try {
      scriptText = await unpackKeys(location.hash.slice(linked[0].length));
    } catch (error) {
      fail('bad link: ' + (error instanceof LinkKeysError ? error.message :
        'the keys after # cannot be read'));
      return;
    }
  }
  const shared = linked?.[1] === 'keys';

  const phosphor = setUpPhosphor();
  const mute = setUpMute();
  const notes = startNotes();
  const live = !params.has('headless') || ['0', 'false'].includes(params.get('headless'));
  let run = {press() {}, control() { return false; }, seek() {}, record() {}, savePicture() {},
    keysText() { return null; }, keysUntil() { return null; }, momentShown() { return null; },
    readScreen() {}, checkScript() { return null; }};
  const timeline = startTimeline({
    control: (name) => run.control(name),
    seek: (us) => run.seek(us),
    keysUntil: (us) => run.keysUntil(us),
    momentShown: () => run.momentShown(),
  }, backToPage, showMessage);
  $('transport').hidden = !live || EMBEDDED;
  setUpKeypad(program, () => run);
  if (!live || EMBEDDED) $('keypad').hidden = true;
  if (EMBEDDED) setUpEmbedded(() => run, timeline);
  setUpMenu();

  $('fullscreen').addEventListener('click', () => {
    toggleFullscreen();
    backToPage();
  });
  const readScreen = () => run.readScreen();
  keepPageKeys(program, readScreen);
  setUpLoadKeys(() => run);
  $('read-screen').addEventListener('click', readScreen);
  // The picture is made by the program, as F12 makes it natively.
  $('save').addEventListener('click', () => {
    run.savePicture();
    backToPage();
  });
  $('record').addEventListener('click', () => {
    run.record();
    backToPage();
  });
  $('save-keys').addEventListener('click', () => {
    const name = command + '-' + localStamp(new Date()) + '.txt';
    const text = run.keysText(command + ' --headless --script ' + name);
    if (text !== null) downloadBlob(name, [text], 'text/plain');
    const leftOut = text === null ? null : leftOutNote(text);
    if (leftOut !== null) showMessage('Saved ' + name + ' without ' + leftOut);
    backToPage();
  });
  const resized = new ResizeObserver(fitCanvas);
  for (const id of ['stage', 'play', 'keypad']) resized.observe($(id));
  window.addEventListener('resize', fitCanvas);
  document.addEventListener('fullscreenchange', fitCanvas);
  $('stage').addEventListener('pointerdown', backToPage);

  $('help').addEventListener('click', () => {
    run.toggleHelp?.();
    backToPage();
  });
  const args = optionArguments(phosphor.extra.concat(mute.extra));
  if (args === null) return;
  const said = [];  // what the program wrote to its standard error
  let recordingName = null;
  window.Module = {
    arguments: args,
    scriptText,
    print: (line) => said.push(line),
    printErr: (line) => said.push(line),
    onStart: (width, height) => {
      document.body.dataset.startMs = String(performance.now());
      wanted = {width, height};
      run = window.Module.run ?? run;
      enableRunControls(true);
      GAMEPADS.whenConnected(() => window.Module.run?.wake());
      // Opened from a shared link: shown paused at its moment, and goes on at ▶. A demo (demo=1)
      // plays its keys from the start instead, until someone takes over.
      if (shared && live && !DEMO) run.control('pause');
      fitCanvas();
      // A frame does not take the focus from the page it is on: keys go to the program once the
      // frame has been clicked or tabbed into.
      if (!EMBEDDED) backToPage();
    },
    onFirstFrame: () => {
      document.body.dataset.firstFrameMs = String(Math.round(performance.now()));
    },
    onSnapshot: addSnapshot,
    onPicture: download,
    onText: addText,
    onScreenText: showScreenText,
    // How the run's time goes when not as usual: "paused", "speed x4", "▶▶ 32 ×", "◀◀ 1:23.4".
    onStatus: (text) => {
      $('status').textContent = text;
      timeline.status(text);
    },
    onMessage: notes.show,
    onMuted: mute.shown,
    onHelp: (shown) => {
      $('help').hidden = !shown;
      if (shown) $('help').scrollTop = 0;
    },
    onMoment: (atUs, furthestUs) => timeline.moment(atUs, furthestUs),
    onRecording: (on) => {
      if (on && recordingName === null) recordingName = command + '-' + localStamp(new Date()) + '.gif';
      $('record').setAttribute('aria-pressed', on ? 'true' : 'false');
      $('record').textContent = on ? 'Stop recording' : 'Record';
    },
    onRecorded: (bytes) => {
      downloadBlob(recordingName ?? command + '-' + localStamp(new Date()) + '.gif', [bytes],
        'image/gif');
      recordingName = null;
      $('record').setAttribute('aria-pressed', 'false');
      $('record').textContent = 'Record';
    },
    toggleFullscreen,
    takePhosphor: phosphor.take,
    phosphorShown: () => PHOSPHORS.indexOf($('phosphor').value),
    readPads: GAMEPADS.read,
    onEnd: (status, message) => {
      document.body.dataset.endMs = String(performance.now());
      // The run's state and words are of a run no longer going.
      $('status').textContent = '';
      timeline.status('');
      notes.clear();
      $('help').hidden = true;
      const lines = said.concat(message ? [message.replace(/\n$/, '')] : []);
      // The words the window and the terminal hold the end with; here the run is over.
      lines.push(program.ended + ' with status ' + status + '.');
      const text = lines.join('\n');
      showMessage(text);
      enableRunControls(false);
      // The last picture stays on the canvas, to be saved; a keys file can still be replayed.
      $('save').disabled = document.body.dataset.firstFrameMs === undefined;
      $('load-keys').disabled = false;
      givePageToMessage();
      offerStartAgain(status, text);
      document.body.dataset.status = String(status);
    },
  };
  const script = document.createElement('script');
  script.src = command + '.js';
  script.onerror = () => fail('cannot load ' + script.src);
  document.body.append(script);
}

// The site kept for offline use, where the browser allows a service worker (a secure context:
// https, or this machine).
function keepSiteOffline() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.register('sw.js').catch(() => {});
}

function main() {
  keepSiteOffline();
  if (!params.has('program')) {
    showIndex();
    return;
  }
  const command = params.get('program');
  if (!Object.hasOwn(PROGRAMS, command)) {
    showIndex();
    const names = Object.keys(PROGRAMS);
    fail(`unknown program '${command}' in 'program=' (` + names.slice(0, -1).join(', ') + ' or ' +
      names.at(-1) + ')');
    return;
  }
  startProgram(command, PROGRAMS[command]);
}

main();
