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
  {what: 'Keys', does: 'show / hide the on-screen keys (shown at first on touch screens)'},
  {what: 'the timeline', does: 'drag to see that moment, paused; ▶ goes on from there'},
  {what: 'Share', does: 'a link to the moment shown, with the keys up to it'},
]);
const PHOSPHORS = ['white', 'amber', 'green'];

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

function fail(text) {
  showMessage(text);
  document.body.dataset.status = '2';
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

function fillKeyTable(program) {
  const table = $('key-table');
  for (const {what, does} of program.keys.concat(program.pad, PAGE_KEYS)) {
    const row = table.insertRow();
    row.insertCell().textContent = what;
    row.insertCell().textContent = does;
  }
  $('keys').hidden = false;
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
      fail(`bad parameter: ${name} holds a NUL character (%00)`);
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

// The picture as large as the stage holds, at most the size asked for (scale=), its shape kept.
function fitCanvas() {
  const canvas = $('screen');
  const stage = $('stage');
  const style = getComputedStyle(stage);
  const room = {
    width: stage.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight),
    height: stage.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom),
  };
  const factor = Math.max(0, Math.min(1, room.width / wanted.width, room.height / wanted.height));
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

// The visible page as the default window shows it, as F12 saves it natively: each screen pixel
// 2 x 3 in the phosphor's colour (1440 x 1044), or the screen's own pixels with
// screenshot-pixels=screen; whatever size the canvas is shown at.
function savePicture(command) {
  const screen = $('screen');
  const [across, down] = params.get('screenshot-pixels') === 'screen' ? [1, 1] : [2, 3];
  const picture = document.createElement('canvas');
  picture.width = screen.width * across;
  picture.height = screen.height * down;
  const context = picture.getContext('2d');
  context.imageSmoothingEnabled = false;
  context.drawImage(screen, 0, 0, picture.width, picture.height);
  download(command + '-' + localStamp(new Date()) + '.png', picture.toDataURL('image/png'));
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
  let request = -1;
  select.addEventListener('change', () => {
    request = PHOSPHORS.indexOf(select.value);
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
  document.body.classList.add('running');
  $('favicon').href = 'icons/' + command + '-32.png';
  $('touch-icon').href = 'icons/' + command + '-256.png';
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = command + '.webmanifest';
  document.head.append(manifest);
  $('controls').hidden = false;
  $('play').hidden = false;
  fillKeyTable(program);

  // A shared link: the kept keys up to its moment, as the run's script.
  let scriptText = params.has('script') ? params.get('script') : undefined;
  if (location.hash.startsWith('#keys=')) {
    try {
      scriptText = await unpackKeys(location.hash.slice('#keys='.length));
    } catch {
      fail('bad link: the keys after # cannot be read');
      return;
    }
  }
  const shared = location.hash.startsWith('#keys=');

  const phosphor = setUpPhosphor();
  const live = !params.has('headless') || ['0', 'false'].includes(params.get('headless'));
  let run = {press() {}, control() { return false; }, seek() {}, record() {},
    keysText() { return null; }, keysUntil() { return null; }};
  const timeline = startTimeline({
    control: (name) => run.control(name),
    seek: (us) => run.seek(us),
    keysUntil: (us) => run.keysUntil(us),
  }, backToPage, showMessage);
  $('transport').hidden = !live;
  setUpKeypad(program, () => run);
  if (!live) $('keypad').hidden = true;
  setUpMenu();

  $('fullscreen').addEventListener('click', () => {
    toggleFullscreen();
    backToPage();
  });
  $('save').addEventListener('click', () => {
    savePicture(command);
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
    backToPage();
  });
  new ResizeObserver(fitCanvas).observe($('stage'));
  window.addEventListener('resize', fitCanvas);
  document.addEventListener('fullscreenchange', fitCanvas);
  $('stage').addEventListener('pointerdown', backToPage);

  const args = optionArguments(phosphor.extra);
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
      GAMEPADS.whenConnected(() => window.Module.run?.wake());
      // Opened from a shared link: shown paused at its moment, and goes on at ▶.
      if (shared && live) run.control('pause');
      fitCanvas();
      backToPage();
    },
    onFirstFrame: () => {
      document.body.dataset.firstFrameMs = String(Math.round(performance.now()));
    },
    onSnapshot: addSnapshot,
    onText: addText,
    // How the run's time goes when not as usual: "paused", "speed x4", "fast-forward".
    onStatus: (text) => {
      $('status').textContent = text;
      timeline.status(text);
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
      const lines = said.concat(message ? [message.replace(/\n$/, '')] : []);
      lines.push(program.name + ' ended with status ' + status + '.');
      showMessage(lines.join('\n') + ' ');
      const again = document.createElement('button');
      again.type = 'button';
      again.textContent = 'Start again';
      again.addEventListener('click', () => location.reload());
      $('message').append(again);
      document.body.dataset.status = String(status);
    },
  };
  const script = document.createElement('script');
  script.src = command + '.js';
  script.onerror = () => fail('cannot load ' + script.src);
  document.body.append(script);
}

function main() {
  if (!params.has('program')) {
    showIndex();
    return;
  }
  const command = params.get('program');
  if (!Object.hasOwn(PROGRAMS, command)) {
    showIndex();
    const names = Object.keys(PROGRAMS);
    fail('bad parameter: program=' + command + ' (' + names.slice(0, -1).join(', ') + ' or ' +
      names.at(-1) + ')');
    return;
  }
  startProgram(command, PROGRAMS[command]);
}

main();
