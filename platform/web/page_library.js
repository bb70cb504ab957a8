// The JavaScript half of the browser platform (emcc --js-library). It talks to the page only
// through hooks the page may set on Module: onStart(width, height), onFirstFrame(),
// onSnapshot(name, dataUrl), onText(name, text), onStatus(text), onMessage(text), onMuted(on),
// onHelp(shown), onMoment(atUs, furthestUs),
// onRecording(on), onRecorded(bytes), onPicture(name, dataUrl), onEnd(status, message), toggleFullscreen(), scriptText,
// takePhosphor(), phosphorShown() and readPads(). Everything here is safe to call when the page set none of them. In turn it
// gives the page Module.run, the run's buttons (see scr_page_start).
mergeInto(LibraryManager.library, {
  $scrPage: {
    canvas: null,
    context: null,
    wakeUp: null,
    timer: null,
    audio: null,
    audioQueueEnd: 0,
    painted: false,
    context2d: function () {
      if (!scrPage.context) {
        scrPage.canvas = document.getElementById('screen');
        if (!scrPage.canvas) return null;
        // A low-latency canvas is shown without going through the page's whole frame
        // pipeline: at 60 pictures a second that is about half the page's work.
        scrPage.context = scrPage.canvas.getContext('2d', {alpha: false, desynchronized: true});
      }
      return scrPage.context;
    },
    // RGBA pixels of the program's memory as a PNG (data: URL), by the browser's own encoder.
    pngUrl: function (rgba, width, height) {
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4).slice();
      canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
      return canvas.toDataURL('image/png');
    },
    picture: function (rgba) {
      return new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 720 * 348 * 4), 720, 348);
    },
    // Audio may start only after a user gesture; until then tones are skipped. The context is
    // made for the first tone after one and runs only while tones sound: suspended, it costs no
    // audio rendering, so a silent run (or a silent stretch) has none.
    allowed: false,
    held: false,
    suspendTimer: null,
    allowAudio: function () {
      scrPage.allowed = true;
    },
    audioContext: function () {
      if (!scrPage.audio && scrPage.allowed) {
        const AudioContext = window.AudioContext || window.webkitAudioContext;
        if (!AudioContext) return null;
        try {
          scrPage.audio = new AudioContext();
        } catch (e) {
          scrPage.allowed = false;
          return null;
        }
      }
      return scrPage.audio;
    },
    // Suspends the context once the last tone queued has ended.
    suspendWhenSilent: function () {
      const audio = scrPage.audio;
      if (scrPage.suspendTimer !== null) clearTimeout(scrPage.suspendTimer);
      scrPage.suspendTimer = null;
      if (!audio || scrPage.held) return;
      const left = scrPage.audioQueueEnd - audio.currentTime;
      if (left <= 0) {
        audio.suspend().catch(() => {});
        return;
      }
      scrPage.suspendTimer = setTimeout(scrPage.suspendWhenSilent, left * 1000 + 50);
    },
  },

  scr_page_start__deps: ['$scrPage', '$stringToNewUTF8', 'free', 'scr_page_press',
    'scr_page_control', 'scr_page_seek', 'scr_page_record', 'scr_page_save_picture',
    'scr_page_keys_text', 'scr_page_keys_until', 'scr_page_moment_shown', 'scr_page_read_screen',
    'scr_page_check_script', 'malloc', 'scr_page_wake', 'scr_page_toggle_help'],
  scr_page_start: function (width, height) {
    for (const type of ['keydown', 'pointerdown']) {
      window.addEventListener(type, scrPage.allowAudio, {capture: true});
    }
    const withText = (call, text) => {
      const ptr = stringToNewUTF8(text);
      try {
        return call(ptr);
      } finally {
        _free(ptr);
      }
    };
    const takeText = (ptr) => {
      if (!ptr) return null;
      const text = UTF8ToString(ptr);
      _free(ptr);
      return text;
    };
    // What the page's buttons, timeline and links ask of the run; each only queues and wakes.
    Module.run = {
      press: (scriptKey) => withText(_scr_page_press, scriptKey),
      control: (name) => withText(_scr_page_control, name) === 1,
      seek: (momentUs) => _scr_page_seek(momentUs),
      record: () => _scr_page_record(),
      savePicture: () => _scr_page_save_picture(),
      toggleHelp: () => _scr_page_toggle_help(),
      keysText: (replayCommand) => takeText(withText(_scr_page_keys_text, replayCommand)),
      keysUntil: (momentUs) => takeText(_scr_page_keys_until(momentUs)),
      // A game controller connected: the wait going on ends, so that the pad is read at once.
      wake: () => _scr_page_wake(),
      readScreen: () => _scr_page_read_screen(),
      // What a run would refuse in a script (a keys file), or null; NULs are the script's own.
      checkScript: (text) => {
        const length = lengthBytesUTF8(text);
        const ptr = _malloc(length + 1);
        try {
          stringToUTF8(text, ptr, length + 1);
          return takeText(_scr_page_check_script(ptr, length));
        } finally {
          _free(ptr);
        }
      },
      momentShown: () => {
        const us = _scr_page_moment_shown();
        return us >= 0 ? us : null;
      },
    };
    if (Module.onStart) Module.onStart(width, height);
  },

  scr_page_paint__deps: ['$scrPage'],
  scr_page_paint: function (rgba, x, y, width, height, first) {
    const context = scrPage.context2d();
    if (!context) return;
    context.putImageData(scrPage.picture(rgba), 0, 0, x, y, width, height);
    // How many pictures have gone to the canvas, for those who watch the page (its tests).
    if (first) Module.pictures = (Module.pictures || 0) + 1;
    if (!scrPage.painted) {
      scrPage.painted = true;
      if (Module.onFirstFrame) Module.onFirstFrame();
    }
  },

  scr_page_wait__deps: ['$scrPage'],
  scr_page_wait: function (ms) {
    Asyncify.handleSleep(function (wakeUp) {
      let finished = false;
      const done = function () {
        if (finished) return;
        finished = true;
        if (scrPage.timer !== null) clearTimeout(scrPage.timer);
        scrPage.timer = null;
        scrPage.wakeUp = null;
        wakeUp();
      };
      scrPage.wakeUp = done;
      if (ms > 0) {
        scrPage.timer = setTimeout(done, ms);
      } else {
        // A message is delivered after the tasks already queued, without the minimum delay a
        // nested setTimeout gets.
        const channel = new MessageChannel();
        channel.port1.onmessage = done;
        channel.port2.postMessage(null);
      }
    });
  },

  scr_page_wake__deps: ['$scrPage'],
  scr_page_wake: function () {
    // Called from inside the program's own code (a key handler): the wait ends once that has
    // returned, never in the middle of it.
    const wakeUp = scrPage.wakeUp;
    if (wakeUp) setTimeout(wakeUp, 0);
  },

  scr_page_tone__deps: ['$scrPage'],
  scr_page_tone: function (frequency, seconds) {
    if (!(frequency > 0) || !(seconds > 0) || !isFinite(frequency)) return;
    const audio = scrPage.audioContext();
    if (!audio) return;
    if (audio.state === 'suspended') audio.resume().catch(() => {});
    // Longer tones are cut short and nothing more is queued while two minutes are waiting, so a
    // runaway program cannot queue sound without end.
    seconds = Math.min(seconds, 60);
    const start = Math.max(audio.currentTime, scrPage.audioQueueEnd);
    if (start - audio.currentTime > 120) return;
    scrPage.audioQueueEnd = start + seconds;
    scrPage.suspendWhenSilent();
    // Above half the sample rate the tone could not be heard: it is silence of its length.
    if (frequency * 2 > audio.sampleRate) return;
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = frequency;
    gain.gain.value = 0.18;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start(start);
    oscillator.stop(start + seconds);
  },

  scr_page_hold_tone__deps: ['$scrPage'],
  scr_page_hold_tone: function (held) {
    scrPage.held = held !== 0;
    const audio = scrPage.audio;
    if (!audio) return;
    if (scrPage.held) {
      audio.suspend().catch(() => {});
    } else if (scrPage.audioQueueEnd > audio.currentTime) {
      // A tone was sounding when the pause came: it goes on.
      audio.resume().catch(() => {});
    }
    scrPage.suspendWhenSilent();
  },

  scr_page_moment: function (atUs, furthestUs) {
    if (Module.onMoment) Module.onMoment(atUs, furthestUs);
  },

  scr_page_recording: function (on) {
    if (Module.onRecording) Module.onRecording(on !== 0);
  },

  scr_page_recorded: function (bytes, length) {
    if (Module.onRecorded) Module.onRecorded(HEAPU8.slice(bytes, bytes + length));
  },

  scr_page_status: function (statusPtr) {
    if (Module.onStatus) Module.onStatus(UTF8ToString(statusPtr));
  },

  scr_page_message: function (messagePtr) {
    if (Module.onMessage) Module.onMessage(UTF8ToString(messagePtr));
  },

  scr_page_muted: function (muted) {
    if (Module.onMuted) Module.onMuted(muted !== 0);
  },

  scr_page_help: function (shown) {
    if (Module.onHelp) Module.onHelp(shown !== 0);
  },

  scr_page_snapshot__deps: ['$scrPage'],
  scr_page_snapshot: function (namePtr, rgba) {
    if (Module.onSnapshot) Module.onSnapshot(UTF8ToString(namePtr), scrPage.pngUrl(rgba, 720, 348));
  },

  scr_page_picture__deps: ['$scrPage'],
  scr_page_picture: function (namePtr, rgba, width, height) {
    if (Module.onPicture) Module.onPicture(UTF8ToString(namePtr), scrPage.pngUrl(rgba, width, height));
  },

  scr_page_text: function (namePtr, text, length) {
    // The text grid holds bytes: each is the Latin-1 character of its code, as in the native
    // text dump file.
    let s = '';
    for (let i = 0; i < length; ++i) s += String.fromCharCode(HEAPU8[text + i]);
    if (Module.onText) Module.onText(UTF8ToString(namePtr), s);
  },

  scr_page_screen_text: function (text, length) {
    let s = '';
    for (let i = 0; i < length; ++i) s += String.fromCharCode(HEAPU8[text + i]);
    if (Module.onScreenText) Module.onScreenText(s);
  },

  scr_page_end: function (status, messagePtr) {
    if (Module.onEnd) Module.onEnd(status, UTF8ToString(messagePtr));
  },

  scr_page_script: function (lengthPtr) {
    const text = Module.scriptText;
    if (typeof text !== 'string') return 0;
    // The length goes along, so that a NUL in the text is refused as natively, not cut at.
    const length = lengthBytesUTF8(text);
    const ptr = _malloc(length + 1);
    stringToUTF8(text, ptr, length + 1);
    HEAP32[lengthPtr >> 2] = length;
    return ptr;
  },

  scr_page_phosphor_shown: function () {
    return Module.phosphorShown ? Module.phosphorShown() : -1;
  },

  scr_page_pads: function (values, count) {
    const state = Module.readPads ? Module.readPads() : null;
    if (!state || state.count === 0) return 0;
    for (let i = 0; i < count; ++i) {
      const value = Number(state.values[i]);
      HEAPF64[(values >> 3) + i] = Number.isFinite(value) ? value : 0;
    }
    return state.count;
  },

  scr_page_take_phosphor: function () {
    return Module.takePhosphor ? Module.takePhosphor() : -1;
  },

  scr_page_focus_in_form: function () {
    const e = document.activeElement;
    return e && (e.tagName === 'SELECT' || e.tagName === 'INPUT' || e.tagName === 'TEXTAREA' ||
      e.isContentEditable) ? 1 : 0;
  },

  scr_page_toggle_fullscreen: function () {
    if (Module.toggleFullscreen) Module.toggleFullscreen();
  },
});
