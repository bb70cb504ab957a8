// The page: the index of the programs, or one program running on the canvas. URL parameters
// other than those the page reads itself (`program`, `script`) become the program's command-line
// options (`speed=2` -> `--speed=2`, `headless=1` -> `--headless`), checked by the program's own
// option parser, which also refuses what only a native program does.
'use strict';

// The programs, their keys, the page's keys and the parameters come from page_tables.js, which
// the build writes from the tables --help is made of.
const PROGRAMS = Object.fromEntries(PAGE_TABLES.programs.map((program) => [program.command, program]));
const PAGE_KEYS = PAGE_TABLES.pageKeys.concat([
  {what: 'Save picture', does: 'download the visible page as PNG (F12 belongs to the browser)'},
]);
const PHOSPHORS = ['white', 'amber', 'green'];
const BAR_HEIGHT = 41 + 8 + 8;  // the bar, the stage's top padding and a margin below

const $ = (id) => document.getElementById(id);
const params = new URLSearchParams(location.search);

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
  for (const {what, does} of program.keys.concat(PAGE_KEYS)) {
    const row = table.insertRow();
    row.insertCell().textContent = what;
    row.insertCell().textContent = does;
  }
  $('keys').hidden = false;
}

// The URL's parameters as options; null (and a message) for one that cannot be one.
function optionArguments() {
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
  return args;
}

let wanted = {width: 1440, height: 1044};

// The picture's wanted size, shrunk with its aspect to fit the window (or the screen).
function fitCanvas() {
  const canvas = $('screen');
  const full = document.fullscreenElement === $('stage');
  const room = {
    width: full ? window.innerWidth : window.innerWidth - 24,
    height: full ? window.innerHeight : window.innerHeight - BAR_HEIGHT,
  };
  const factor = Math.min(1, room.width / wanted.width, room.height / wanted.height);
  canvas.style.width = Math.max(1, Math.floor(wanted.width * factor)) + 'px';
  canvas.style.height = Math.max(1, Math.floor(wanted.height * factor)) + 'px';
}

function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else {
    $('stage').requestFullscreen().catch(() => {});
  }
}

// "YYYYmmdd-HHMMSS" in local time, as the native programs name their screenshots.
function localStamp(date) {
  const two = (n) => String(n).padStart(2, '0');
  return String(date.getFullYear()) + two(date.getMonth() + 1) + two(date.getDate()) + '-' +
    two(date.getHours()) + two(date.getMinutes()) + two(date.getSeconds());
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
  const link = document.createElement('a');
  link.download = command + '-' + localStamp(new Date()) + '.png';
  link.href = picture.toDataURL('image/png');
  link.click();
  screen.focus();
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

function startProgram(command, program) {
  document.title = program.name;
  $('controls').hidden = false;
  $('stage').hidden = false;
  fillKeyTable(program);

  let phosphorRequest = -1;
  const select = $('phosphor');
  const initial = params.get('phosphor');
  if (PHOSPHORS.includes(initial)) select.value = initial;
  select.addEventListener('change', () => {
    phosphorRequest = PHOSPHORS.indexOf(select.value);
    params.set('phosphor', select.value);
    history.replaceState(null, '', '?' + params.toString());
    $('screen').focus();
  });
  $('fullscreen').addEventListener('click', () => {
    toggleFullscreen();
    $('screen').focus();
  });
  $('save').addEventListener('click', () => savePicture(command));
  window.addEventListener('resize', fitCanvas);
  document.addEventListener('fullscreenchange', fitCanvas);
  $('stage').addEventListener('pointerdown', () => $('screen').focus());

  const args = optionArguments();
  if (args === null) return;
  const said = [];  // what the program wrote to its standard error
  window.Module = {
    arguments: args,
    scriptText: params.has('script') ? params.get('script') : undefined,
    print: (line) => said.push(line),
    printErr: (line) => said.push(line),
    onStart: (width, height) => {
      document.body.dataset.startMs = String(performance.now());
      wanted = {width, height};
      fitCanvas();
      $('screen').focus();
    },
    onFirstFrame: () => {
      document.body.dataset.firstFrameMs = String(Math.round(performance.now()));
    },
    onSnapshot: addSnapshot,
    onText: addText,
    // How the run's time goes when not as usual: "paused", "speed x4", "fast-forward".
    onStatus: (text) => {
      $('status').textContent = text;
    },
    toggleFullscreen,
    takePhosphor: () => {
      const chosen = phosphorRequest;
      phosphorRequest = -1;
      return chosen;
    },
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
