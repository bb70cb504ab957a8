// The JavaScript half of the browser platform (emcc --js-library). It talks to the page only
// through hooks the page may set on Module: onStart(width, height), onFirstFrame(),
// onSnapshot(name, dataUrl), onText(name, text), onStatus(text), onEnd(status, message),
// toggleFullscreen(), scriptText and takePhosphor(). Everything here is safe to call when the page set none of them.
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
    picture: function (rgba) {
      return new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 720 * 348 * 4), 720, 348);
    },
    // Audio may start only after a user gesture; until then there is no context and tones are
    // skipped.
    allowAudio: function () {
      if (scrPage.audio) return;
      const AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return;
      try {
        scrPage.audio = new AudioContext();
      } catch (e) {
        scrPage.audio = null;
      }
    },
  },

  scr_page_start__deps: ['$scrPage'],
  scr_page_start: function (width, height) {
    for (const type of ['keydown', 'pointerdown']) {
      window.addEventListener(type, scrPage.allowAudio, {capture: true});
    }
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
    const audio = scrPage.audio;
    if (!audio || !(frequency > 0) || !(seconds > 0) || !isFinite(frequency)) return;
    // Longer tones are cut short and nothing more is queued while two minutes are waiting, so a
    // runaway program cannot queue sound without end.
    seconds = Math.min(seconds, 60);
    const start = Math.max(audio.currentTime, scrPage.audioQueueEnd);
    if (start - audio.currentTime > 120) return;
    scrPage.audioQueueEnd = start + seconds;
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
    const audio = scrPage.audio;
    if (!audio) return;
    if (held) {
      audio.suspend();
    } else {
      audio.resume();
    }
  },

  scr_page_status: function (statusPtr) {
    if (Module.onStatus) Module.onStatus(UTF8ToString(statusPtr));
  },

  scr_page_snapshot: function (namePtr, rgba) {
    const canvas = document.createElement('canvas');
    canvas.width = 720;
    canvas.height = 348;
    const context = canvas.getContext('2d');
    context.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 720 * 348 * 4).slice(), 720, 348), 0, 0);
    if (Module.onSnapshot) Module.onSnapshot(UTF8ToString(namePtr), canvas.toDataURL('image/png'));
  },

  scr_page_text: function (namePtr, text, length) {
    // The text grid holds bytes: each is the Latin-1 character of its code, as in the native
    // text dump file.
    let s = '';
    for (let i = 0; i < length; ++i) s += String.fromCharCode(HEAPU8[text + i]);
    if (Module.onText) Module.onText(UTF8ToString(namePtr), s);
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
