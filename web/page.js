// The page around the game: the picture on a canvas, time from
// requestAnimationFrame, the keyboard, mouse, touch controls and gamepads as
// the PC's scan codes and mouse driver, the store in localStorage, recordings
// saved and replayed. The game itself runs in the WebAssembly (glorpak-core),
// which calls `frame` at every host frame and waits there until the page
// resumes it.
'use strict';

(function () {
  // --------------------------------------------------------------- settings

  const FRAME_MS = 1000 / 60;
  // A frame is run when it falls due within this much of the screen's refresh.
  const EARLY_MS = 4;
  // Behind by more than this (a stall, a tab shown again): the game goes on
  // from now rather than racing to catch up.
  const STALL_MS = 100;
  const MOST_FRAMES_A_REFRESH = 4;
  const STORE_PATH = '/store/glorpak.sav';
  const STORE_KEY = 'glorpak/glorpak.sav';
  const RECORDING_PATH = '/recordings/run.rec';
  const REPLAY_PATH = '/recordings/replay.rec';
  const BIGGEST_TEXTURE = 4096;

  // ------------------------------------------------------------ scan codes

  // KeyboardEvent.code (where the key is, whatever the layout says) to the PC
  // keyboard's scan code set 1: [make code, whether the enhanced keyboard
  // sends 0xE0 before it]. The table is the program's own (platform/), read
  // from the module once it runs.
  const PC_KEYS = {};
  function readKeyTable() {
    for (const pair of module.UTF8ToString(module._glorpak_web_keys()).split(',')) {
      const [code, value] = pair.split('=');
      const v = Number(value);
      PC_KEYS[code] = [v & 0xff, (v >> 8) === 0xe0];
    }
  }
  // Keys that stay the browser's, though the PC has them: the game needs
  // none of them, and the browser does (focus, help, reload, full screen,
  // developer tools).
  const BROWSER_KEYS = new Set(['Tab', 'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12']);

  const makeBytes = (key) => (key[1] ? [0xe0, key[0]] : [key[0]]);
  const breakBytes = (key) => (key[1] ? [0xe0, key[0] | 0x80] : [key[0] | 0x80]);

  // The keys the PC has been sent a make code for and not yet a break code,
  // each with what holds it down (a key of the keyboard, a touch button, a
  // gamepad's control): the PC never sees a key stuck down, a release whose
  // press it never saw sends nothing, and two sources holding the same key
  // (the arrow key and the d-pad) release it when the last lets go.
  class HeldKeys {
    constructor() { this.held = []; }
    isHeld(source) { return this.held.some((h) => h.source === source); }
    press(source, key) {
      if (!this.isHeld(source)) this.held.push({ source, key });
      return makeBytes(key);
    }
    release(source) {
      const i = this.held.findIndex((h) => h.source === source);
      if (i < 0) return [];
      const key = this.held[i].key;
      this.held.splice(i, 1);
      if (this.held.some((h) => h.key[0] === key[0] && h.key[1] === key[1])) return [];
      return breakBytes(key);
    }
    // Every key held by a source that `which` picks, last pressed first.
    releaseWhere(which) {
      const bytes = [];
      for (const h of this.held.slice().reverse()) if (which(h.source)) bytes.push(...this.release(h.source));
      return bytes;
    }
  }

  // -------------------------------------------------------------- elements

  const canvas = document.getElementById('picture');
  const context = canvas.getContext('2d', { alpha: false });
  const screenArea = document.getElementById('screen');
  const message = document.getElementById('message');
  const touchBar = document.getElementById('touch');
  const saveButton = document.getElementById('save');
  const fullscreenButton = document.getElementById('fullscreen');
  const picture = document.createElement('canvas');  // the picture at its own size
  const pictureContext = picture.getContext('2d', { alpha: false });

  const params = new URLSearchParams(location.search);
  const mouseWanted = !['no', 'off', '0'].includes((params.get('mouse') || '').toLowerCase()) && !params.has('no-mouse');

  // The page's address as the program's command line.
  function argumentsFromAddress() {
    const words = [];
    const options = { adapter: '--adapter', speed: '--speed', seed: '--seed', start: '--start-time',
      'start-time': '--start-time', cpu: '--cpu' };
    for (const [name, option] of Object.entries(options)) {
      if (params.has(name)) words.push(option, params.get(name));
    }
    if (!mouseWanted) words.push('--no-mouse');
    if (params.has('march')) words.push(params.get('march'));
    return words;
  }

  // ------------------------------------------------------------ the page

  const audio = new GlorpakAudio();
  const held = new HeldKeys();
  let module = null;
  let input = [];               // [kind, a, b] for the PC's next step boundary
  let wakeUp = null;            // resumes the game, waiting in its host frame
  let startRun = null;          // starts the next run, when the program waits for one
  let running = false;
  let replaying = false;
  let stopRequested = false;
  let nextRunWords = null;      // the command line of a run asked for while another ran
  let virtualMs = 0;            // the game's clock at the frame it waits in
  let anchorWall = null;        // wall time and virtual time that line up
  let anchorVirtual = 0;
  let playing = false;          // a game is being played (pointer lock)
  let pictureChanged = false;
  let deliveredKeys = [];       // event times of keys delivered since the last present
  let storeBytes = null;        // the store as last kept in localStorage
  let storeKept = true;         // false when the value there is not ours
  let lastOutput = [];
  let swallowedCodes = new Set();
  let lockLostAt = -1e9;
  const buttonsDown = new Set();

  const status = {
    frames: 0,
    presents: 0,
    firstPictureMs: null,       // performance.now() of the first picture with anything on it
    latency: [],                // ms from a key's event to the picture drawn after it was delivered
    runs: 0,
    exitCode: null,
    ticks: 0,                   // requestAnimationFrame callbacks
    longestTickGapMs: 0,
    catchUps: 0,                // refreshes that ran more than one frame
  };

  function queue(kind, a, b) {
    // Motion is summed up until the next step boundary takes it.
    const last = input[input.length - 1];
    if (kind === 1 && last && last[0] === 1) {
      last[1] += a;
      last[2] += b;
      return;
    }
    input.push([kind, a, b]);
  }
  function queueKeyBytes(bytes, eventTime) {
    for (const b of bytes) queue(0, b, 0);
    if (bytes.length > 0 && eventTime !== undefined) input.push(['latency', eventTime]);
  }

  // ------------------------------------------------------------ the host

  const page = {
    // The game waits in its host frame: take the picture and the sound.
    frame(report, resume) {
      const f64 = module.HEAPF64;
      const i32 = module.HEAP32;
      const u32 = module.HEAPU32;
      virtualMs = f64[report >> 3];
      const pixels = u32[(report + 16) >> 2];
      const width = i32[(report + 20) >> 2];
      const height = i32[(report + 24) >> 2];
      const samples = u32[(report + 28) >> 2];
      const sampleCount = i32[(report + 32) >> 2];
      const nowPlaying = i32[(report + 36) >> 2] !== 0;
      if (pixels !== 0) {
        if (picture.width !== width || picture.height !== height) {
          picture.width = width;
          picture.height = height;
          layout();
        }
        const image = new ImageData(new Uint8ClampedArray(module.HEAPU8.buffer, pixels, width * height * 4).slice(), width, height);
        pictureContext.putImageData(image, 0, 0);
        pictureChanged = true;
      }
      if (sampleCount > 0) audio.push(new Int16Array(module.HEAPU8.buffer, samples, sampleCount));
      if (nowPlaying !== playing) {
        playing = nowPlaying;
        if (!playing && document.pointerLockElement) document.exitPointerLock();
        else if (playing) lockPointer();
      }
      ++status.frames;
      keepStore();
      wakeUp = resume;
    },

    takeInput(words, capacity) {
      let count = 0;
      const pressed = new Set();
      while (input.length > 0 && count < capacity) {
        // The game looks at the mouse's buttons as they are now: a click as
        // short as a tap is let go a frame later, or it would not be seen.
        if (input[0][0] === 2) {
          if (input[0][2] === 1) pressed.add(input[0][1]);
          else if (pressed.has(input[0][1])) break;
        }
        const e = input.shift();
        if (e[0] === 'latency') {
          deliveredKeys.push(e[1]);
          continue;
        }
        const at = (words >> 2) + count * 4;
        module.HEAP32[at] = e[0];
        module.HEAP32[at + 1] = e[1];
        module.HEAP32[at + 2] = e[2];
        module.HEAP32[at + 3] = 0;
        ++count;
      }
      return count;
    },

    sampleRate() {
      return audio.rate;
    },

    // The program waits for its next run.
    nextRun(start) {
      if (status.runs === 0) {
        readKeyTable();
        loadStore();
      }
      if (nextRunWords) {
        const words = nextRunWords;
        nextRunWords = null;
        begin(words, start);
      } else if (status.runs === 0) {
        firstRun(start);
      } else {
        startRun = start;
      }
    },

    runEnded(exitCode) {
      running = false;
      wakeUp = null;
      status.exitCode = exitCode;
      keepStore();
      held.releaseWhere(() => true);
      input = [];
      if (document.pointerLockElement) document.exitPointerLock();
      playing = false;
      if (nextRunWords) return;  // a replay (or the end of one) starts at once
      const said = lastOutput.filter((l) => l.trim() !== '').slice(-3).join('\n');
      if (replaying) {
        showMessage('The replay has ended.\nPress a key or click to play.');
      } else if (exitCode === 0) {
        showMessage('GLORPAK has ended.\nPress a key or click to play again.');
      } else {
        showMessage((said ? said + '\n\n' : '') + 'Press a key or click to play again.');
      }
    },
  };

  function firstRun(start) {
    const replay = params.get('replay');
    if (!replay) {
      begin(playWords(), start);
      return;
    }
    // A recording on the same site, named in the address.
    let url;
    try {
      url = new URL(replay, location.href);
    } catch (e) {
      url = null;
    }
    if (!url || url.origin !== location.origin) {
      console.warn('glorpak: ?replay= names a recording on this site only; playing instead');
      begin(playWords(), start);
      return;
    }
    fetch(url).then((r) => {
      if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
      return r.arrayBuffer();
    }).then((bytes) => {
      begin(replayWords(new Uint8Array(bytes)), start);
    }, (e) => {
      console.warn('glorpak: cannot fetch ' + url + ': ' + e.message + '; playing instead');
      begin(playWords(), start);
    });
  }

  function playWords() {
    replaying = false;
    return [...argumentsFromAddress(), '--store', STORE_PATH, '--record', RECORDING_PATH];
  }

  function replayWords(bytes) {
    module.FS.mkdirTree('/recordings');
    module.FS.writeFile(REPLAY_PATH, bytes);
    replaying = true;
    // Recorded again as it plays (to the same text): saved, it is the same recording.
    return ['--replay', REPLAY_PATH, '--record', RECORDING_PATH];
  }

  function begin(words, start) {
    hideMessage();
    lastOutput = [];
    running = true;
    stopRequested = false;
    anchorWall = null;
    ++status.runs;
    status.exitCode = null;
    document.body.classList.toggle('replaying', replaying);
    saveButton.disabled = replaying;
    start(words);
  }

  // Ends the running game (at its next frame) and starts another.
  function restartWith(words) {
    if (running) {
      nextRunWords = words;
      stopRequested = true;
    } else if (startRun) {
      const start = startRun;
      startRun = null;
      begin(words, start);
    } else {
      nextRunWords = words;
    }
  }

  function startAgain() {
    if (running || !startRun) return;
    restartWith(playWords());
  }

  // ------------------------------------------------------------ time

  let lastTick = null;
  function tick(now) {
    requestAnimationFrame(tick);
    if (lastTick !== null) status.longestTickGapMs = Math.max(status.longestTickGapMs, now - lastTick);
    lastTick = now;
    ++status.ticks;
    pollGamepads();
    if (document.hidden) return;
    let runs = 0;
    while (wakeUp && runs < MOST_FRAMES_A_REFRESH) {
      if (anchorWall === null || now - (anchorWall + virtualMs - anchorVirtual) > STALL_MS) {
        anchorWall = now;
        anchorVirtual = virtualMs;
      }
      if (anchorWall + (virtualMs - anchorVirtual) > now + EARLY_MS) break;
      const resume = wakeUp;
      wakeUp = null;
      resume(stopRequested ? 1 : 0);
      ++runs;
    }
    if (runs > 1) ++status.catchUps;
    present();
  }

  function present() {
    const awaited = deliveredKeys.length > 0;
    if (!pictureChanged && !awaited) return;
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, 0, 0, canvas.width, canvas.height);
    pictureChanged = false;
    ++status.presents;
    const now = performance.now();
    for (const t of deliveredKeys) status.latency.push(now - t);
    if (status.latency.length > 10000) status.latency.splice(0, status.latency.length - 10000);
    deliveredKeys = [];
    if (status.firstPictureMs === null && hasAnything()) status.firstPictureMs = now;
  }

  function hasAnything() {
    const d = pictureContext.getImageData(0, 0, picture.width, picture.height).data;
    for (let i = 0; i < d.length; i += 4) if (d[i] | d[i + 1] | d[i + 2]) return true;
    return false;
  }

  // The picture's area: the 4:3 shape a monitor of the time showed, as large
  // as fits; the canvas holds the picture enlarged by whole numbers to at
  // least that size (each picture pixel a crisp block), and the browser
  // shrinks it the last bit smoothly, so no pixel is lost or blurred across.
  function layout() {
    const w = picture.width;
    const h = picture.height;
    const box = screenArea.getBoundingClientRect();
    const shapeW = w;
    const shapeH = (w * 3) / 4;
    let areaW = box.width;
    let areaH = (box.width * shapeH) / shapeW;
    if (areaH > box.height) {
      areaH = box.height;
      areaW = (box.height * shapeW) / shapeH;
    }
    areaW = Math.max(1, Math.floor(areaW));
    areaH = Math.max(1, Math.floor(areaH));
    const ratio = window.devicePixelRatio || 1;
    const kx = Math.min(Math.max(1, Math.ceil((areaW * ratio) / w)), Math.floor(BIGGEST_TEXTURE / w));
    const ky = Math.min(Math.max(1, Math.ceil((areaH * ratio) / h)), Math.floor(BIGGEST_TEXTURE / h));
    if (canvas.width !== kx * w || canvas.height !== ky * h) {
      canvas.width = kx * w;
      canvas.height = ky * h;
    }
    canvas.style.width = areaW + 'px';
    canvas.style.height = areaH + 'px';
    pictureChanged = true;
  }

  // ------------------------------------------------------------ keyboard

  function gesture() {
    audio.start();
  }

  function toggleFullscreen() {
    const game = document.getElementById('game');
    if (document.fullscreenElement) document.exitFullscreen();
    else if (game.requestFullscreen) game.requestFullscreen().catch(() => {});
  }

  window.addEventListener('keydown', (e) => {
    gesture();
    if ((e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) || e.code === 'F11') {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    if (!running) {
      if (!e.ctrlKey && !e.metaKey && !e.altKey && !e.repeat) {
        e.preventDefault();
        startAgain();
      }
      return;
    }
    if (replaying) {
      // A replay takes no input: ESC ends it and play begins.
      if (e.code === 'Escape') {
        e.preventDefault();
        restartWith(playWords());
      }
      return;
    }
    // The browser's own shortcuts (with Ctrl, Alt or Meta) and keys.
    if (e.ctrlKey || e.metaKey || e.altKey || BROWSER_KEYS.has(e.code)) return;
    const key = PC_KEYS[e.code];
    if (!key) return;
    e.preventDefault();
    if (e.code === 'Escape' && (document.pointerLockElement || e.timeStamp - lockLostAt < 250)) {
      // This ESC released the mouse; the game does not get it as well.
      swallowedCodes.add(e.code);
      return;
    }
    // The keyboard's repeat of a held key goes on as repeated make codes, as
    // the PC keyboard's own typematic repeat did.
    queueKeyBytes(held.press('key:' + e.code, key), e.timeStamp);
  });

  window.addEventListener('keyup', (e) => {
    if (swallowedCodes.delete(e.code)) return;
    if (!running || replaying) return;
    if (PC_KEYS[e.code]) e.preventDefault();
    queueKeyBytes(held.release('key:' + e.code), e.timeStamp);
  });

  // Keys held when the page loses the keyboard are let go: their releases
  // happen elsewhere.
  function releaseEverything() {
    if (!running) return;
    queueKeyBytes(held.releaseWhere(() => true));
    for (const bit of [1, 2, 4]) if (buttonsDown.has(bit)) queue(2, bit, 0);
    buttonsDown.clear();
    for (const b of touchBar.querySelectorAll('button.held')) b.classList.remove('held');
  }
  window.addEventListener('blur', releaseEverything);
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) releaseEverything();
    audio.pause(document.hidden);
    anchorWall = null;
  });

  // ------------------------------------------------------------ mouse

  function lockPointer() {
    if (!mouseWanted || !playing || replaying || document.pointerLockElement) return;
    if (navigator.userActivation && !navigator.userActivation.isActive) return;
    try {
      const p = canvas.requestPointerLock();
      if (p && p.catch) p.catch(() => {});
    } catch (e) {
      // Not allowed now: a click on the picture asks again.
    }
  }

  document.addEventListener('pointerlockchange', () => {
    if (!document.pointerLockElement) lockLostAt = performance.now();
  });

  const driverButton = { 0: 1, 2: 2, 1: 4 };  // left, right, middle
  canvas.addEventListener('mousedown', (e) => {
    gesture();
    canvas.focus();
    if (!running) {
      startAgain();
      return;
    }
    if (!mouseWanted || replaying) return;
    if (playing && !document.pointerLockElement) lockPointer();
    const bit = driverButton[e.button];
    if (!bit || buttonsDown.has(bit)) return;
    buttonsDown.add(bit);
    queue(2, bit, 1);
    e.preventDefault();
  });
  window.addEventListener('mouseup', (e) => {
    const bit = driverButton[e.button];
    if (!bit || !buttonsDown.has(bit)) return;
    buttonsDown.delete(bit);
    queue(2, bit, 0);
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('mousemove', (e) => {
    if (document.pointerLockElement !== canvas || !running || replaying) return;
    if (e.movementX !== 0 || e.movementY !== 0) queue(1, Math.round(e.movementX), Math.round(e.movementY));
  });

  // ------------------------------------------------------------ touch

  const touchScreen = navigator.maxTouchPoints > 0 || window.matchMedia('(any-pointer: coarse)').matches;
  if (touchScreen) {
    touchBar.hidden = false;
    document.body.classList.add('touch');
  }
  for (const button of touchBar.querySelectorAll('button')) {
    const source = 'touch:' + button.dataset.key;
    const down = (e) => {
      e.preventDefault();
      gesture();
      if (!running) {
        startAgain();
        return;
      }
      if (replaying) {
        if (button.dataset.key === 'Escape') restartWith(playWords());
        return;
      }
      if (held.isHeld(source)) return;
      try {
        button.setPointerCapture(e.pointerId);
      } catch (err) {
        // A synthetic event has no pointer to capture; the release still comes.
      }
      button.classList.add('held');
      queueKeyBytes(held.press(source, PC_KEYS[button.dataset.key]), e.timeStamp);
    };
    const up = (e) => {
      e.preventDefault();
      button.classList.remove('held');
      if (running && !replaying) queueKeyBytes(held.release(source), e.timeStamp);
    };
    button.addEventListener('pointerdown', down);
    button.addEventListener('pointerup', up);
    button.addEventListener('pointercancel', up);
    button.addEventListener('lostpointercapture', up);
    button.addEventListener('contextmenu', (e) => e.preventDefault());
  }
  // No scrolling, zooming or text selection by touch while playing.
  document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });
  // A finger on the picture is the mouse's left button (any key on the title
  // screen, one player on the attract screen, fire in a game).
  let fingersOnPicture = 0;
  screenArea.addEventListener('touchstart', (e) => {
    e.preventDefault();
    gesture();
    if (!running) {
      startAgain();
      return;
    }
    if (fingersOnPicture++ === 0 && mouseWanted && !replaying && !buttonsDown.has(1)) {
      buttonsDown.add(1);
      queue(2, 1, 1);
    }
  }, { passive: false });
  const fingerUp = (e) => {
    e.preventDefault();
    fingersOnPicture = Math.max(0, fingersOnPicture - e.changedTouches.length);
    if (fingersOnPicture === 0 && buttonsDown.has(1)) {
      buttonsDown.delete(1);
      queue(2, 1, 0);
    }
  };
  screenArea.addEventListener('touchend', fingerUp, { passive: false });
  screenArea.addEventListener('touchcancel', fingerUp, { passive: false });

  // ------------------------------------------------------------ gamepads

  // As in the window: the d-pad and the left stick are the cursor keys, A the
  // space bar, Start "1" and Back ESC. The stick presses beyond half its
  // travel and lets go below a quarter, so it does not chatter.
  const PAD_BUTTONS = [[12, 'ArrowUp'], [13, 'ArrowDown'], [14, 'ArrowLeft'], [15, 'ArrowRight'],
    [0, 'Space'], [9, 'Digit1'], [8, 'Escape']];
  function pollGamepads() {
    if (!navigator.getGamepads || !running || replaying) return;
    for (const pad of navigator.getGamepads()) {
      if (!pad || !pad.connected) continue;
      const base = 'pad' + pad.index + ':';
      for (const [index, code] of PAD_BUTTONS) {
        const b = pad.buttons[index];
        const source = base + 'button' + index;
        const pressed = b ? b.pressed : false;
        if (pressed && !held.isHeld(source)) {
          gesture();
          queueKeyBytes(held.press(source, PC_KEYS[code]), performance.now());
        } else if (!pressed && held.isHeld(source)) {
          queueKeyBytes(held.release(source), performance.now());
        }
      }
      const stick = (name, travel, code) => {
        const source = base + name;
        if (held.isHeld(source)) {
          if (travel < 0.25) queueKeyBytes(held.release(source), performance.now());
        } else if (travel > 0.5) {
          queueKeyBytes(held.press(source, PC_KEYS[code]), performance.now());
        }
      };
      const x = pad.axes[0] || 0;
      const y = pad.axes[1] || 0;
      stick('left', -x, 'ArrowLeft');
      stick('right', x, 'ArrowRight');
      stick('up', -y, 'ArrowUp');
      stick('down', y, 'ArrowDown');
    }
  }
  window.addEventListener('gamepaddisconnected', (e) => {
    if (!running) return;
    const base = 'pad' + e.gamepad.index + ':';
    queueKeyBytes(held.releaseWhere((s) => s.startsWith(base)));
  });

  // ------------------------------------------------------------ the store

  // The store file's bytes, one character a byte, in localStorage: the same
  // bytes as the store file of the window's game.
  function loadStore() {
    module.FS.mkdirTree('/store');
    let value = null;
    try {
      value = localStorage.getItem(STORE_KEY);
    } catch (e) {
      console.warn('glorpak: no localStorage here (' + e.message + '); the high score is not kept');
      storeKept = false;
      return;
    }
    if (value === null) return;
    let bytes;
    if (/^[\x00-\xff]*$/.test(value)) {
      bytes = Uint8Array.from(value, (c) => c.charCodeAt(0));
    } else {
      // Not bytes of ours: the game finds it foreign and leaves it alone.
      console.warn('glorpak: localStorage["' + STORE_KEY + '"] is not a GLORPAK store; it is left alone');
      bytes = new TextEncoder().encode(value);
    }
    module.FS.writeFile(STORE_PATH, bytes);
    storeBytes = bytes;
  }

  // Looked at every frame (a few dozen bytes): a save reaches localStorage
  // before the player can close the page.
  function keepStore() {
    if (!storeKept) return;
    const found = module.FS.analyzePath(STORE_PATH);
    if (!found.exists || !found.object.contents) return;
    const bytes = found.object.contents.subarray(0, found.object.usedBytes);
    if (storeBytes && bytes.length === storeBytes.length && bytes.every((b, i) => b === storeBytes[i])) return;
    try {
      localStorage.setItem(STORE_KEY, String.fromCharCode.apply(null, bytes));
      storeBytes = bytes.slice();
    } catch (e) {
      console.warn('glorpak: the store could not be kept in localStorage: ' + e.message);
      storeKept = false;
    }
  }

  // ------------------------------------------------------------ recordings

  function recordingBytes() {
    let bytes;
    try {
      bytes = module.FS.readFile(RECORDING_PATH);
    } catch (e) {
      return null;
    }
    const text = new TextDecoder('latin1').decode(bytes);
    if (!running || /\nend step \d+\n$/.test(text)) return bytes;
    // The run goes on: the recording ends where it stands now.
    const boundary = module._glorpak_web_boundary();
    const end = new TextEncoder().encode('end step ' + boundary + '\n');
    const whole = new Uint8Array(bytes.length + end.length);
    whole.set(bytes);
    whole.set(end, bytes.length);
    return whole;
  }

  function saveRecording() {
    const bytes = recordingBytes();
    if (!bytes) return;
    const d = new Date();
    const two = (n) => String(n).padStart(2, '0');
    const name = 'glorpak-' + d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '-' +
      two(d.getHours()) + two(d.getMinutes()) + two(d.getSeconds()) + '.rec';
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }
  saveButton.addEventListener('click', (e) => {
    saveRecording();
    e.currentTarget.blur();
  });
  fullscreenButton.addEventListener('click', (e) => {
    toggleFullscreen();
    e.currentTarget.blur();
  });

  // A recording dropped on the page plays back.
  window.addEventListener('dragover', (e) => {
    e.preventDefault();
    document.body.classList.add('dragging');
  });
  window.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  window.addEventListener('drop', (e) => {
    e.preventDefault();
    document.body.classList.remove('dragging');
    const file = e.dataTransfer && e.dataTransfer.files[0];
    if (!file) return;
    file.arrayBuffer().then((buffer) => playRecording(new Uint8Array(buffer)));
  });

  function playRecording(bytes) {
    gesture();
    restartWith(replayWords(bytes));
  }

  // ------------------------------------------------------------ messages

  function showMessage(text) {
    message.textContent = text;
    message.hidden = false;
  }
  function hideMessage() {
    message.hidden = true;
  }

  document.addEventListener('fullscreenchange', layout);
  window.addEventListener('resize', layout);

  // ------------------------------------------------------------ start

  window.glorpak = {
    // The run's state as the headless host's state dump writes it (JSON text), or null.
    state() {
      if (!module) return null;
      const p = module._glorpak_web_state();
      return p ? module.UTF8ToString(p) : null;
    },
    status() {
      return Object.assign({ running, replaying, playing, virtualMs, audio: audio.stats(),
        pointerLocked: document.pointerLockElement === canvas, touchControls: !touchBar.hidden }, status);
    },
    recording() {
      const bytes = recordingBytes();
      return bytes ? new TextDecoder('latin1').decode(bytes) : null;
    },
    replay(text) {
      playRecording(new TextEncoder().encode(text));
    },
  };

  layout();
  // The object given to the module becomes the module: its heap, FS and
  // exports are found on it once it runs, and it finds `page` there.
  module = {
    page,
    print: (text) => console.log(text),
    printErr: (text) => {
      lastOutput.push(text);
      console.warn(text);
    },
  };
  window.glorpak.module = module;
  createGlorpak(module).catch((e) => showMessage('GLORPAK could not start: ' + e));
  requestAnimationFrame(tick);
})();
