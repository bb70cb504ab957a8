// Game controllers on the page, through the browser's Gamepad API. The program reads them when
// its loop looks at its input (Module.readPads, which the page hands to the program); the
// browser is asked for its pads only while one is connected, as gamepadconnected and
// gamepaddisconnected say.
'use strict';

const GAMEPADS = (() => {
  // The browser's standard layout, in the program's order of buttons: the d-pad's Up, Down,
  // Left and Right, A, B, the left and right shoulders, Start, and Back (Select, View).
  const BUTTONS = [12, 13, 14, 15, 0, 1, 4, 5, 9, 8];
  const LEFT_TRIGGER = 6;
  const RIGHT_TRIGGER = 7;
  let connected = 0;
  let onConnect = () => {};

  window.addEventListener('gamepadconnected', () => {
    connected += 1;
    onConnect();
  });
  window.addEventListener('gamepaddisconnected', () => {
    connected = Math.max(0, connected - 1);
  });

  const value = (button) => (button ? (button.pressed ? Math.max(button.value, 1) : button.value) : 0);
  // The reading farther from rest, so that one pad's stick at rest does not hide another's.
  const farther = (a, b) => (Math.abs(b) > Math.abs(a) ? b : a);

  // {count, values}: the pads connected and their state taken together, in the order the
  // program's bridge reads (buttons, stick across and down, triggers); null while none is.
  function read() {
    if (connected === 0 || !navigator.getGamepads) return null;
    const values = new Array(BUTTONS.length + 4).fill(0);
    let count = 0;
    for (const pad of navigator.getGamepads()) {
      if (!pad || !pad.connected) continue;
      count += 1;
      BUTTONS.forEach((index, i) => {
        values[i] = Math.max(values[i], value(pad.buttons[index]));
      });
      const n = BUTTONS.length;
      values[n] = farther(values[n], pad.axes[0] ?? 0);
      values[n + 1] = farther(values[n + 1], pad.axes[1] ?? 0);
      values[n + 2] = Math.max(values[n + 2], value(pad.buttons[LEFT_TRIGGER]));
      values[n + 3] = Math.max(values[n + 3], value(pad.buttons[RIGHT_TRIGGER]));
    }
    return count === 0 ? null : {count, values};
  }

  return Object.freeze({
    read,
    // What to do when a pad is connected: the running program wakes to read it.
    whenConnected: (callback) => {
      onConnect = callback;
    },
  });
})();
