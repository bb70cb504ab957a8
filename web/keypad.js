// The on-screen keys: a button for each key the program reads, made from the program's rows of
// the key table (page_tables.js), each named as a script's `key` command names it. A press goes
// to the run as a key typed; held, the keys a keyboard repeats repeat.
'use strict';

const KEYPAD_LABELS = {
  Up: '↑', Down: '↓', Left: '←', Right: '→', PgUp: 'Page Up', PgDn: 'Page Down',
  Backspace: '⌫', Esc: 'Esc', Enter: 'Enter',
};
// Keys a keyboard repeats while held; the others act once a press.
const KEYPAD_REPEATS = new Set(['Up', 'Down', 'Left', 'Right', 'PgUp', 'PgDn', 'Backspace']);
const REPEAT_DELAY_MS = 500;
const REPEAT_EVERY_MS = 50;
// A key that ends the program goes only when held this long: a tap beside Enter ends nothing.
const HOLD_TO_END_MS = 500;

// A button acting as it is pressed: `down` on each press, `up` when it is let go. The on-screen
// keys never take the focus (a keyboard has those keys); with `keyboard`, the button is in the
// Tab order and Enter or Space on it is a press let go at once.
function pressButton(button, down, up = () => {}, {keyboard = false} = {}) {
  let held = false;
  if (!keyboard) button.tabIndex = -1;
  button.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    if (event.button !== 0 || held || button.disabled) return;
    held = true;
    try {
      button.setPointerCapture?.(event.pointerId);
    } catch {
      // The pointer is gone already: its release has been or will be seen.
    }
    down();
  });
  const release = () => {
    if (!held) return;
    held = false;
    up();
  };
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
    button.addEventListener(type, release);
  }
  // Touch would otherwise also send mouse events and a click (and a click focuses). A click
  // with no pointer behind it (detail 0) came from the keyboard.
  button.addEventListener('click', (event) => {
    event.preventDefault();
    if (keyboard && event.detail === 0 && !button.disabled) {
      down();
      up();
    }
  });
  button.addEventListener('contextmenu', (event) => event.preventDefault());
}

// Fills `keypad` with the program's keys; `press(name)` delivers one.
function buildKeypad(keypad, program, press) {
  const ending = new Set(program.keys.filter((row) => /^end the program/.test(row.does))
    .flatMap((row) => row.scriptKeys));
  const seen = new Set();
  for (const row of program.keys) {
    for (const name of row.scriptKeys) {
      if (seen.has(name)) continue;
      seen.add(name);
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.key = name;
      button.textContent = KEYPAD_LABELS[name] ?? name;
      // An arrow or a sign is spoken by the key's name.
      if (/^\W$/.test(button.textContent)) button.setAttribute('aria-label', name);
      button.title = row.what + ': ' + row.does;
      let timer = null;
      const stop = () => {
        clearTimeout(timer);
        clearInterval(timer);
        timer = null;
        button.classList.remove('holding');
      };
      if (ending.has(name)) {
        // Marked as such, and pressed only once held.
        button.classList.add('ends');
        const hint = document.createElement('small');
        hint.textContent = 'hold';
        button.append(' ', hint);
        // The name spoken starts with what is written on the key.
        button.setAttribute('aria-label', (KEYPAD_LABELS[name] ?? name) + ' hold: ends the program');
        button.title += ' (hold to press)';
        pressButton(button, () => {
          button.classList.add('holding');
          timer = setTimeout(() => {
            button.classList.remove('holding');
            press(name);
          }, HOLD_TO_END_MS);
        }, stop);
        keypad.append(button);
        continue;
      }
      pressButton(button, () => {
        press(name);
        if (!KEYPAD_REPEATS.has(name)) return;
        timer = setTimeout(() => {
          timer = setInterval(() => press(name), REPEAT_EVERY_MS);
        }, REPEAT_DELAY_MS);
      }, stop);
      keypad.append(button);
    }
  }
}
