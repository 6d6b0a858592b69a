// The page around the game: the picture on a canvas, time from
// requestAnimationFrame, the keyboard, mouse, touch controls and gamepads as
// the PC's scan codes and mouse driver, the store and the volume in
// localStorage, pause and volume, recordings saved and replayed. The game
// itself runs in the WebAssembly (glorpak-core), which calls `frame` at every
// host frame and waits there until the page resumes it.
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
  // The store is looked at this often (and when the page is left or hidden).
  const STORE_CHECK_FRAMES = 15;
  const STORE_PATH = '/store/glorpak.sav';
  const STORE_KEY = 'glorpak/glorpak.sav';
  // The volume set with the volume keys, kept from visit to visit.
  const VOLUME_KEY = 'glorpak/volume';
  const RECORDING_PATH = '/recordings/run.rec';
  const REPLAY_PATH = '/recordings/replay.rec';
  const BIGGEST_TEXTURE = 8192;
  const VOLUME_STEP = 10;
  const VOLUME_SHOWN_MS = 1500;
  // Every other row of the picture at 5/8, where it has two rows or more per picture row.
  const SCANLINE_LEVEL = 160;
  // While paused, gamepads are looked at this often (their Guide button goes on).
  const PAUSED_PAD_POLL_MS = 100;

  // What the page answers when it resumes the game (PageResume in web_host.h).
  const GO_ON = 0;
  const STOP = 1;
  const AFTER_SILENCE = 2;

  // ------------------------------------------------------------ scan codes

  // KeyboardEvent.code (where the key is, whatever the layout says) to the PC
  // keyboard's scan code set 1: [make code, whether the enhanced keyboard
  // sends 0xE0 before it]. The table is the program's own (platform/), read
  // from the module once it runs.
  const PC_KEYS = {};
  const CODE_OF_PC_KEY = new Map();  // PcKey value -> KeyboardEvent.code
  const pcKey = (v) => [v & 0xff, (v >> 8) === 0xe0];
  function readKeyTable() {
    for (const pair of module.UTF8ToString(module._glorpak_web_keys()).split(',')) {
      const [code, value] = pair.split('=');
      const v = Number(value);
      PC_KEYS[code] = pcKey(v);
      CODE_OF_PC_KEY.set(v, code);
    }
  }
  // Keys that stay the browser's, though the PC has them: the game needs
  // none of them, and the browser does (focus, help, reload, full screen,
  // developer tools). A key bound to a control (?bind=) is the game's.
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
  const pausedBox = document.getElementById('paused');
  const volumeBox = document.getElementById('volume');
  const touchBar = document.getElementById('touch');
  const saveButton = document.getElementById('save');
  const fullscreenButton = document.getElementById('fullscreen');
  // The picture at its own size, and enlarged by whole numbers (each picture
  // pixel a crisp block) before the last, smooth step to the 4:3 area.
  const picture = document.createElement('canvas');
  const pictureContext = picture.getContext('2d', { alpha: false });
  const enlarged = document.createElement('canvas');
  const enlargedContext = enlarged.getContext('2d', { alpha: false });
  let scanlinePattern = null;

  const params = new URLSearchParams(location.search);
  const asked = (name) => params.has(name) && !['no', 'off', '0', 'false'].includes(params.get(name).toLowerCase());
  const mouseWanted = !['no', 'off', '0'].includes((params.get('mouse') || '').toLowerCase()) && !params.has('no-mouse');

  // The page's address as the program's command line: the options of the
  // run, then what the window keeps in its settings file (the volume as last
  // set, the speaker, scanlines, the pause on focus loss, bindings). Each
  // value goes with its option in one word (--speed=fast), so that no value
  // in an address can be read as an option of its own; the march number is
  // taken only as a number.
  function argumentsFromAddress() {
    const words = [];
    const options = { adapter: '--adapter', speed: '--speed', seed: '--seed', start: '--start-time',
      'start-time': '--start-time', cpu: '--cpu' };
    for (const [name, option] of Object.entries(options)) {
      if (params.has(name)) words.push(option + '=' + params.get(name));
    }
    if (!mouseWanted) words.push('--no-mouse');
    if (params.has('march')) {
      if (/^\d{1,9}$/.test(params.get('march'))) words.push(params.get('march'));
      else console.warn('glorpak: ?march= takes a number; it is left out');
    }
    return [...words, ...settingsWords()];
  }

  function settingsWords() {
    const words = [];
    let kept = null;
    try {
      kept = localStorage.getItem(VOLUME_KEY);
    } catch (e) {
      kept = null;
    }
    if (params.has('volume')) words.push('--volume=' + params.get('volume'));
    else if (kept !== null && /^\d{1,3}$/.test(kept)) words.push('--volume=' + kept);
    if (params.has('speaker')) words.push('--speaker=' + params.get('speaker'));
    if (asked('scanlines')) words.push('--scanlines');
    if (params.has('pause_on_focus_loss') && !asked('pause_on_focus_loss')) words.push('--no-pause-on-focus-loss');
    // ?bind=left=a,fire=pad:x (or the parameter more than once)
    for (const list of params.getAll('bind')) {
      for (const one of list.split(',')) if (one.trim()) words.push('--bind', one.trim());
    }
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
  let playing = false;          // a player's game is being played (pointer lock)
  let pictureChanged = false;
  let changed = null;           // [x0, y0, x1, y1] of the picture changed since the last present
  let lastPixels = 0;           // the module's copy of the picture given last (valid while it waits)
  let deliveredKeys = [];       // event times of keys delivered since the last present
  let storeBytes = null;        // the store as last kept in localStorage
  let storeKept = true;         // false when the value there is not ours
  let lastOutput = [];
  let swallowedCodes = new Set();
  let lockLostAt = -1e9;
  const buttonsDown = new Set();
  // The run's options and settings (glorpak_web_options), read at its first frame.
  let options = null;
  let boundKeys = new Map();    // KeyboardEvent.code -> the PC key it sends, or null: the pause
  let boundPads = new Map();    // standard gamepad button index -> the same
  let volume = 100;
  let volumeToKeep = false;
  let volumeTimer = null;
  let pauseWanted = false;      // a pause asked for; it holds from the next frame on
  let paused = false;           // the game stands still in its host frame
  let soundCut = false;         // the queued sound was dropped: it fades in again
  let tickScheduled = false;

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
    pauses: 0,
    padPolls: 0,                // times the gamepads were looked at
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
      const rect = [i32[(report + 40) >> 2], i32[(report + 44) >> 2]];
      rect.push(rect[0] + i32[(report + 48) >> 2], rect[1] + i32[(report + 52) >> 2]);
      if (!options) readOptions();
      if (pixels !== 0) {
        if (picture.width !== width || picture.height !== height) {
          picture.width = width;
          picture.height = height;
          layout();
        }
        // Straight from the module's memory (putImageData copies the part that changed).
        const image = new ImageData(new Uint8ClampedArray(module.HEAPU8.buffer, pixels, width * height * 4), width, height);
        pictureContext.putImageData(image, 0, 0, rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]);
        lastPixels = pixels;
        changed = changed ? [Math.min(changed[0], rect[0]), Math.min(changed[1], rect[1]),
          Math.max(changed[2], rect[2]), Math.max(changed[3], rect[3])] : rect;
        pictureChanged = true;
      }
      if (sampleCount > 0 && !paused) audio.push(new Int16Array(module.HEAPU8.buffer, samples, sampleCount));
      if (nowPlaying !== playing) {
        playing = nowPlaying;
        if (!playing && document.pointerLockElement) document.exitPointerLock();
        else if (playing) lockPointer();
      }
      ++status.frames;
      if (status.frames % STORE_CHECK_FRAMES === 0) keepStore();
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

    volume() {
      return volume;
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
      endPause();
      if (nextRunWords) return;  // a replay (or the end of one) starts at once
      const lines = lastOutput.filter((l) => l.trim() !== '').slice(-3).join('\n');
      if (replaying) {
        showMessage('The replay has ended.\nPress a key or click to play.');
      } else if (exitCode === 0) {
        showMessage('GLORPAK has ended.\nPress a key or click to play again.');
      } else {
        showMessage((lines ? lines + '\n\n' : '') + 'Press a key or click to play again.');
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
    // Recorded again as it plays (to the same text): saved, it is the same
    // recording. The player's settings (volume, speaker, scanlines) apply; they
    // change nothing the recording holds.
    return ['--replay', REPLAY_PATH, '--record', RECORDING_PATH, ...settingsWords()];
  }

  function begin(words, start) {
    hideMessage();
    lastOutput = [];
    running = true;
    stopRequested = false;
    anchorWall = null;
    options = null;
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
      if (paused) endPause();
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

  // ------------------------------------------------------------ the run's options

  // The standard gamepad's buttons by the names bindings give them (as in the window's settings)
  // (misc1, the paddles and the touchpad have no standard place).
  const PAD_BUTTON_INDEX = { a: 0, b: 1, x: 2, y: 3, leftshoulder: 4, rightshoulder: 5, back: 8, start: 9,
    leftstick: 10, rightstick: 11, dpup: 12, dpdown: 13, dpleft: 14, dpright: 15, guide: 16 };
  const PAD_GUIDE = 16;

  function readOptions() {
    const p = module._glorpak_web_options();
    if (!p) return;
    options = JSON.parse(module.UTF8ToString(p));
    volume = options.volume;
    boundKeys = new Map();
    boundPads = new Map();
    for (const b of options.bindings) {
      const sends = b.sends === null ? null : pcKey(b.sends);
      if (b.key !== undefined) {
        const code = CODE_OF_PC_KEY.get(b.key);
        if (code) boundKeys.set(code, sends);
      } else if (b.pad in PAD_BUTTON_INDEX) {
        boundPads.set(PAD_BUTTON_INDEX[b.pad], sends);
      } else {
        console.warn('glorpak: the gamepad button ' + b.pad + ' has no place on a browser\'s gamepad; its binding is not used');
      }
    }
    const shown = !!options.scanlines;
    if (shown !== document.body.classList.contains('scanlines')) {
      document.body.classList.toggle('scanlines', shown);
      changed = [0, 0, picture.width, picture.height];
      pictureChanged = true;
    }
  }

  // ------------------------------------------------------------ time

  function schedule() {
    if (tickScheduled) return;
    tickScheduled = true;
    requestAnimationFrame(tick);
  }

  let lastTick = null;
  function tick(now) {
    tickScheduled = false;
    if (lastTick !== null) status.longestTickGapMs = Math.max(status.longestTickGapMs, now - lastTick);
    lastTick = now;
    ++status.ticks;
    pollGamepads();
    if (paused) {
      // Nothing runs while paused: no frames, no refreshes; gamepads are
      // looked at now and then for the one that ends the pause.
      lastTick = null;
      if (padsConnected()) setTimeout(pollWhilePaused, PAUSED_PAD_POLL_MS);
      return;
    }
    schedule();
    if (document.hidden) return;
    let runs = 0;
    while (wakeUp && runs < MOST_FRAMES_A_REFRESH) {
      if (pauseWanted && !input.some((e) => typeof e[0] === 'number')) {
        // Whatever was let go has reached the game: it stands still from here.
        holdPaused();
        break;
      }
      if (anchorWall === null || now - (anchorWall + virtualMs - anchorVirtual) > STALL_MS) {
        anchorWall = now;
        anchorVirtual = virtualMs;
      }
      if (!pauseWanted && anchorWall + (virtualMs - anchorVirtual) > now + EARLY_MS) break;
      const resume = wakeUp;
      wakeUp = null;
      resume(stopRequested ? STOP : soundCut ? AFTER_SILENCE : GO_ON);
      soundCut = false;
      ++runs;
    }
    if (runs > 1) ++status.catchUps;
    present();
  }

  function pollWhilePaused() {
    if (!paused) return;
    pollGamepads();
    if (paused && padsConnected()) setTimeout(pollWhilePaused, PAUSED_PAD_POLL_MS);
  }

  // ------------------------------------------------------------ pause

  // The pause (the Pause key, a gamepad's Guide button, the page losing the
  // focus): what is held is let go first, the game then stands still in its
  // host frame (the virtual clock with it), the sound stops at once, and
  // nothing pressed meanwhile reaches the game. The picture is the game's
  // own; "PAUSED" is a box of the page over it.
  function requestPause() {
    if (!running || pauseWanted) return;
    pauseWanted = true;
    releaseEverything();
    pausedBox.hidden = false;
    if (document.pointerLockElement) document.exitPointerLock();
  }

  function holdPaused() {
    paused = true;
    ++status.pauses;
    audio.pause(true);
    soundCut = true;
  }

  function endPause() {
    if (!pauseWanted && !paused) return;
    pauseWanted = false;
    paused = false;
    pausedBox.hidden = true;
    audio.pause(document.hidden);
    // The virtual clock takes up from where it stood.
    anchorWall = null;
    lastTick = null;
    pressedWhilePaused.clear();
    for (const pad of connectedPads()) {
      for (let i = 0; i < pad.buttons.length; ++i) if (pad.buttons[i] && pad.buttons[i].pressed) pressedWhilePaused.add(pad.index + ':' + i);
    }
    schedule();
    if (playing) lockPointer();
  }

  function togglePause() {
    if (pauseWanted || paused) endPause();
    else requestPause();
  }

  // ------------------------------------------------------------ volume

  // The volume keys (the key right of 0 and the one right of that, as in the
  // window) step it by 10; it is shown for a moment, and kept in localStorage
  // once the box has gone.
  function volumeLine(percent) {
    const cells = Math.floor((percent + 5) / 10);
    return 'Volume ' + '\u2588'.repeat(cells) + '\u2591'.repeat(10 - cells) + (percent === 0 ? ' mute' : ' ' + percent);
  }

  function changeVolume(delta) {
    volume = Math.max(0, Math.min(100, volume + delta));
    volumeBox.textContent = volumeLine(volume);
    volumeBox.hidden = false;
    volumeToKeep = true;
    clearTimeout(volumeTimer);
    volumeTimer = setTimeout(() => {
      volumeBox.hidden = true;
      keepVolume();
    }, VOLUME_SHOWN_MS);
  }

  function keepVolume() {
    if (!volumeToKeep) return;
    volumeToKeep = false;
    try {
      localStorage.setItem(VOLUME_KEY, String(volume));
    } catch (e) {
      console.warn('glorpak: the volume could not be kept in localStorage: ' + e.message);
    }
  }

  // ------------------------------------------------------------ the picture

  function present() {
    const awaited = deliveredKeys.length > 0;
    if (!pictureChanged && !awaited) return;
    draw(context, changed);
    changed = null;
    pictureChanged = false;
    ++status.presents;
    const now = performance.now();
    for (const t of deliveredKeys) status.latency.push(now - t);
    if (status.latency.length > 10000) status.latency.splice(0, status.latency.length - 10000);
    deliveredKeys = [];
    if (status.firstPictureMs === null && hasAnything()) status.firstPictureMs = now;
  }

  // As the window shows it: each picture pixel enlarged to a whole block
  // (nearest), then that shrunk the last bit to the area, smoothly, so no
  // pixel is lost and only the edges between blocks are blended; scanlines
  // over the result, row by row of the screen. Only the part of the screen
  // that shows what changed is drawn again: the same pixels as drawing it all.
  function draw(target, part) {
    if (!part) return;
    const [x0, y0, x1, y1] = part;
    const kx = enlarged.width / picture.width;
    const ky = enlarged.height / picture.height;
    enlargedContext.imageSmoothingEnabled = false;
    enlargedContext.drawImage(picture, x0, y0, x1 - x0, y1 - y0, x0 * kx, y0 * ky, (x1 - x0) * kx, (y1 - y0) * ky);
    const W = canvas.width;
    const H = canvas.height;
    const sx = W / picture.width;
    const sy = H / picture.height;
    // The screen's pixels whose smoothing reaches a changed block, and a pixel more.
    const left = Math.max(0, Math.floor(x0 * sx) - 2);
    const top = Math.max(0, Math.floor(y0 * sy) - 2);
    const right = Math.min(W, Math.ceil(x1 * sx) + 2);
    const bottom = Math.min(H, Math.ceil(y1 * sy) + 2);
    target.save();
    target.beginPath();
    target.rect(left, top, right - left, bottom - top);
    target.clip();
    const same = enlarged.width === W && enlarged.height === H;
    target.imageSmoothingEnabled = !same;
    target.imageSmoothingQuality = 'low';
    target.drawImage(enlarged, 0, 0, W, H);
    if (document.body.classList.contains('scanlines') && H >= 2 * picture.height) {
      if (!scanlinePattern) {
        const rows = document.createElement('canvas');
        rows.width = 1;
        rows.height = 2;
        const c = rows.getContext('2d');
        c.fillStyle = '#fff';
        c.fillRect(0, 0, 1, 1);
        c.fillStyle = `rgb(${SCANLINE_LEVEL},${SCANLINE_LEVEL},${SCANLINE_LEVEL})`;
        c.fillRect(0, 1, 1, 1);
        scanlinePattern = target.createPattern(rows, 'repeat');
      }
      target.globalCompositeOperation = 'multiply';
      target.fillStyle = scanlinePattern;
      target.fillRect(left, top, right - left, bottom - top);
    }
    target.restore();
  }

  // The whole screen drawn afresh beside the one shown, and the pixels
  // where the two differ counted (the page's tests: partial draws must add
  // up to the whole).
  function pixelsAstray() {
    const fresh = document.createElement('canvas');
    fresh.width = canvas.width;
    fresh.height = canvas.height;
    const freshContext = fresh.getContext('2d', { alpha: false });
    draw(freshContext, [0, 0, picture.width, picture.height]);
    const a = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const b = freshContext.getImageData(0, 0, canvas.width, canvas.height).data;
    let astray = 0;
    for (let i = 0; i < a.length; i += 4) if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++astray;
    return astray;
  }

  function hasAnything() {
    const d = pictureContext.getImageData(0, 0, picture.width, picture.height).data;
    for (let i = 0; i < d.length; i += 4) if (d[i] | d[i + 1] | d[i + 2]) return true;
    return false;
  }

  // The picture's area: the 4:3 shape a monitor of the time showed, as large
  // as fits, in the screen's own pixels; the canvas is exactly that size, so
  // the browser scales nothing after us.
  function layout() {
    const w = picture.width;
    const h = picture.height;
    const box = screenArea.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const shapeW = 4;
    const shapeH = 3;
    let areaW = box.width * ratio;
    let areaH = (areaW * shapeH) / shapeW;
    if (areaH > box.height * ratio) {
      areaH = box.height * ratio;
      areaW = (areaH * shapeW) / shapeH;
    }
    areaW = Math.max(1, Math.min(BIGGEST_TEXTURE, Math.floor(areaW)));
    areaH = Math.max(1, Math.min(BIGGEST_TEXTURE, Math.floor(areaH)));
    const kx = Math.min(Math.max(1, Math.ceil(areaW / w)), Math.floor(BIGGEST_TEXTURE / w));
    const ky = Math.min(Math.max(1, Math.ceil(areaH / h)), Math.floor(BIGGEST_TEXTURE / h));
    if (enlarged.width !== kx * w || enlarged.height !== ky * h) {
      enlarged.width = kx * w;
      enlarged.height = ky * h;
    }
    if (canvas.width !== areaW || canvas.height !== areaH) {
      canvas.width = areaW;
      canvas.height = areaH;
    }
    canvas.style.width = areaW / ratio + 'px';
    canvas.style.height = areaH / ratio + 'px';
    changed = [0, 0, w, h];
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
    // The page's own keys, as the window's: never the game's.
    if (e.code === 'Pause') {
      e.preventDefault();
      if (!e.repeat) togglePause();
      return;
    }
    if (e.code === 'Minus' || e.code === 'Equal') {
      // Held, they go on stepping.
      if (e.ctrlKey || e.metaKey || e.altKey) return;  // the browser's zoom
      e.preventDefault();
      changeVolume(e.code === 'Minus' ? -VOLUME_STEP : VOLUME_STEP);
      return;
    }
    const bound = boundKeys.get(e.code);
    if (bound === null) {
      e.preventDefault();
      if (!e.repeat) togglePause();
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
    if (e.ctrlKey || e.metaKey || e.altKey || (BROWSER_KEYS.has(e.code) && !bound)) return;
    const key = bound || PC_KEYS[e.code];
    if (!key) return;
    e.preventDefault();
    if (pauseWanted) return;  // nothing reaches the game while paused, nor its release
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
    if (PC_KEYS[e.code] || boundKeys.has(e.code)) e.preventDefault();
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
  function focusLost() {
    releaseEverything();
    if (options ? options.pauseOnFocusLoss : true) requestPause();
  }
  window.addEventListener('blur', focusLost);
  window.addEventListener('pagehide', () => module && keepStore());
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      focusLost();
      if (module) keepStore();
    }
    audio.pause(document.hidden || paused);
    anchorWall = null;
    if (document.hidden) soundCut = true;
  });

  // ------------------------------------------------------------ mouse

  function lockPointer() {
    if (!mouseWanted || !playing || replaying || pauseWanted || document.pointerLockElement) return;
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
  screenArea.addEventListener('mousedown', (e) => {
    gesture();
    canvas.focus();
    if (!running) {
      startAgain();
      return;
    }
    if (pauseWanted) {
      // A click ends the pause, and is not the game's.
      e.preventDefault();
      endPause();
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
    if (document.pointerLockElement !== canvas || !running || replaying || pauseWanted) return;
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
      if (button.dataset.key === 'Pause') {
        togglePause();
        return;
      }
      if (replaying) {
        if (button.dataset.key === 'Escape') restartWith(playWords());
        return;
      }
      if (pauseWanted || held.isHeld(source)) return;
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
    if (pauseWanted) {
      endPause();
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
  // space bar, Start "1", Back ESC and Guide the pause; ?bind= may give
  // buttons other controls. The stick presses beyond half its travel and lets
  // go below a quarter, so it does not chatter.
  const PAD_BUTTONS = [[12, 'ArrowUp'], [13, 'ArrowDown'], [14, 'ArrowLeft'], [15, 'ArrowRight'],
    [0, 'Space'], [9, 'Digit1'], [8, 'Escape']];
  const pressedWhilePaused = new Set();  // buttons that reach the game only once let go
  const padButtonsDown = new Set();      // 'index:button' of the buttons that act on a press

  // Browsers show a gamepad to a page only once a button of it has been
  // pressed there, and say so with this event: until then none is looked for.
  let padsSeen = false;
  function connectedPads() {
    if (!padsSeen || !navigator.getGamepads) return [];
    return Array.from(navigator.getGamepads()).filter((pad) => pad && pad.connected);
  }
  function padsConnected() {
    return connectedPads().length > 0;
  }

  function pollGamepads() {
    if (!running) return;
    ++status.padPolls;
    for (const pad of connectedPads()) {
      const base = 'pad' + pad.index + ':';
      const isDown = (i) => !!(pad.buttons[i] && pad.buttons[i].pressed);
      // The pause's buttons act as they go down.
      const pauseButtons = new Set([...boundPads].filter(([, sends]) => sends === null).map(([i]) => i));
      if (!boundPads.has(PAD_GUIDE)) pauseButtons.add(PAD_GUIDE);
      for (const i of pauseButtons) {
        const id = pad.index + ':' + i;
        if (isDown(i) && !padButtonsDown.has(id)) {
          padButtonsDown.add(id);
          gesture();
          togglePause();
        } else if (!isDown(i)) {
          padButtonsDown.delete(id);
        }
      }
      if (replaying) continue;
      const buttons = new Map(PAD_BUTTONS.map(([i, code]) => [i, PC_KEYS[code]]));
      for (const [i, sends] of boundPads) {
        if (sends === null) buttons.delete(i);
        else buttons.set(i, sends);
      }
      for (const [index, key] of buttons) {
        const source = base + 'button' + index;
        const pressed = isDown(index);
        const id = pad.index + ':' + index;
        if (!pressed) pressedWhilePaused.delete(id);
        if (pressed && !held.isHeld(source)) {
          if (pauseWanted) pressedWhilePaused.add(id);
          if (pressedWhilePaused.has(id)) continue;
          gesture();
          queueKeyBytes(held.press(source, key), performance.now());
        } else if (!pressed && held.isHeld(source)) {
          queueKeyBytes(held.release(source), performance.now());
        }
      }
      if (pauseWanted) continue;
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
  window.addEventListener('gamepadconnected', () => {
    padsSeen = true;
    if (paused) pollWhilePaused();
  });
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
    if (!storeKept || !module.FS) return;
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
      if (!module || !module._glorpak_web_state) return null;
      const p = module._glorpak_web_state();
      return p ? module.UTF8ToString(p) : null;
    },
    status() {
      return Object.assign({ running, replaying, playing, virtualMs, paused, pauseWanted, volume,
        options, audio: audio.stats(), scale: [enlarged.width / picture.width, enlarged.height / picture.height],
        canvas: [canvas.width, canvas.height], pointerLocked: document.pointerLockElement === canvas,
        touchControls: !touchBar.hidden }, status);
    },
    recording() {
      const bytes = recordingBytes();
      return bytes ? new TextDecoder('latin1').decode(bytes) : null;
    },
    replay(text) {
      playRecording(new TextEncoder().encode(text));
    },
    // The picture as the game drew it, before any scaling (RGBA).
    picture() {
      return pictureContext.getImageData(0, 0, picture.width, picture.height);
    },
    pixelsAstray,
    // The picture's pixels that differ from the whole picture the game last
    // gave (the page's tests: the changed parts must add up to it).
    pictureAstray() {
      if (!lastPixels || !wakeUp) return -1;
      const mine = pictureContext.getImageData(0, 0, picture.width, picture.height).data;
      const given = module.HEAPU8.subarray(lastPixels, lastPixels + mine.length);
      let astray = 0;
      for (let i = 0; i < mine.length; ++i) if (mine[i] !== given[i]) ++astray;
      return astray;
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
  schedule();
})();
