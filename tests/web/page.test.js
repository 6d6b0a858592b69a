// The page in a real browser: build-web/site served by a local server of our
// own, Debian's chromium headless, driven by playwright-core. The game's state
// is read through the page's debug hook (window.glorpak.state(), the headless
// host's state JSON); every wait is for a state, never for a fixed time.
//
//   GLORPAK_NATIVE       the native program, for the pictures and replays to compare with
//   GLORPAK_WEB_BUILD    the browser's build folder (default build-web)
//   GLORPAK_TEST_OUTPUT  where the screenshots of the page go (default build-web/test-output)
//   GLORPAK_DOCS_SCREENSHOTS  a folder (docs/screenshots) to put the documentation's pictures of the page in
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { ROOT, serve, launch } = require('./browser.js');

const NATIVE = path.resolve(process.env.GLORPAK_NATIVE || path.join(ROOT, 'build', 'glorpak'));
const OUTPUT = path.resolve(process.env.GLORPAK_TEST_OUTPUT ||
  path.join(process.env.GLORPAK_WEB_BUILD || path.join(ROOT, 'build-web'), 'test-output'));
const WAIT = { timeout: 30000, polling: 20 };

let server;
let browser;
let page;

before(async () => {
  fs.mkdirSync(OUTPUT, { recursive: true });
  server = await serve();
  browser = await launch();
  page = browser.context.pages()[0] || (await browser.context.newPage());
  page.on('pageerror', (e) => console.error('page error:', e.message));
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

// --- helpers ---------------------------------------------------------------

const state = (p = page) => p.evaluate(() => JSON.parse(glorpak.state() || 'null'));

// Waits until the game's state passes `check` (a function of the state, run
// in the page, with `arg`), and returns that state.
async function waitForState(check, arg, p = page) {
  const handle = await p.waitForFunction(([source, a]) => {
    const text = glorpak.state();
    if (!text) return false;
    const s = JSON.parse(text);
    // eslint-disable-next-line no-new-func
    return new Function('s', 'arg', 'return (' + source + ')(s, arg)')(s, a) ? text : false;
  }, [check.toString(), arg], WAIT);
  return JSON.parse(await handle.jsonValue());
}

function runNative(args, cwd) {
  const r = spawnSync(NATIVE, args, { cwd, encoding: 'latin1' });
  if (r.error) throw r.error;
  return r;
}

// A PNG as our writer makes it (8-bit RGB, no filtering): width, height, RGB bytes.
function readPng(file) {
  const bytes = fs.readFileSync(file);
  let at = 8;
  let width = 0;
  let height = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    assert.equal(raw[y * (width * 3 + 1)], 0, 'rows without filtering');
    raw.copy(rgb, y * width * 3, y * (width * 3 + 1) + 1, (y + 1) * (width * 3 + 1));
  }
  return { width, height, rgb };
}

// The picture as the game drew it (the page's hook, before any scaling), RGB.
async function pictureShown(p = page) {
  const [base64, width, height] = await p.evaluate(() => {
    const image = glorpak.picture();
    const rgb = new Uint8Array(image.width * image.height * 3);
    for (let i = 0, j = 0; i < image.data.length; i += 4, j += 3) rgb.set(image.data.subarray(i, i + 3), j);
    let text = '';
    for (let i = 0; i < rgb.length; i += 0x8000) text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
    return [btoa(text), image.width, image.height];
  });
  return { rgb: Buffer.from(base64, 'base64'), width, height };
}

// How the canvas on the page shows the picture. Each picture pixel is
// enlarged to a whole block of kx by ky, and that is scaled to the canvas
// with a linear filter; so a canvas pixel whose filter taps fall in one block
// is exactly that picture pixel (crisp), and only one between two blocks is
// a blend, of those two pixels' colours and nothing further away (no blur).
async function canvasCheck(p = page) {
  return p.evaluate(() => {
    const st = glorpak.status();
    const [kx, ky] = st.scale;
    const image = glorpak.picture();
    const w = image.width;
    const h = image.height;
    const canvas = document.getElementById('picture');
    const W = canvas.width;
    const H = canvas.height;
    const shown = canvas.getContext('2d').getImageData(0, 0, W, H).data;
    const taps = (i, out, enlargedSize, k) => {
      const t = Math.min(Math.max((i + 0.5) * enlargedSize / out - 0.5, 0), enlargedSize - 1);
      const first = Math.floor(Math.max(0, t - 0.1) / k);
      const last = Math.floor(Math.min(enlargedSize - 1, t + 1.1) / k);
      return [first, Math.min(last, enlargedSize / k - 1)];
    };
    const result = { kx, ky, W, H, w, h, exact: 0, blended: 0, bad: 0, firstBad: null };
    for (let y = 0; y < H; y += 3) {
      const [y0, y1] = taps(y, H, ky * h, ky);
      for (let x = 0; x < W; x += 3) {
        const [x0, x1] = taps(x, W, kx * w, kx);
        const at = (y * W + x) * 4;
        const near = [];
        for (let py = y0; py <= y1; ++py) for (let px = x0; px <= x1; ++px) near.push((py * w + px) * 4);
        let ok = true;
        for (let c = 0; c < 3; ++c) {
          const values = near.map((i) => image.data[i + c]);
          const v = shown[at + c];
          if (near.length === 1 ? v !== values[0] : v < Math.min(...values) - 1 || v > Math.max(...values) + 1) ok = false;
        }
        if (near.length === 1) ++result.exact; else ++result.blended;
        if (!ok) {
          ++result.bad;
          if (!result.firstBad) result.firstBad = `canvas ${x},${y} is ${[...shown.subarray(at, at + 3)]}, picture ${x0}..${x1},${y0}..${y1}`;
        }
      }
    }
    return result;
  });
}

// Waits for `count` of the browser's refreshes: a time the page had to act
// in, counted by what the browser did rather than by a clock.
const refreshes = (count, p = page) => p.evaluate((n) => new Promise((done) => {
  const next = () => (--n <= 0 ? done() : requestAnimationFrame(next));
  requestAnimationFrame(next);
}), count);

// A screenshot of the page into the test output; the ones the documentation
// shows also into GLORPAK_DOCS_SCREENSHOTS when it names a folder.
async function screenshot(name, p = page, docs = false) {
  const file = path.join(OUTPUT, name);
  await p.screenshot({ path: file });
  if (docs && process.env.GLORPAK_DOCS_SCREENSHOTS) {
    fs.copyFileSync(file, path.join(process.env.GLORPAK_DOCS_SCREENSHOTS, 'web-' + name));
  }
  return file;
}

// The title screen, once it waits for a key (a key before that is not read).
const titleShown = (s) => s.mode === 'text' && s.time > 0.5 &&
  s.textScreen.some((row) => row.includes('Press any key or mouse button to start game'));

// Presses `key` until the game's state passes `check`: a screen that has just
// appeared may still be drawing and clear what was typed before it reads keys.
async function pressUntil(key, check, arg, p = page, press = () => p.keyboard.press(key)) {
  for (let attempt = 0; attempt < 10; ++attempt) {
    const t = (await state(p)).time;
    await press();
    const s = await waitForState((s, [t, source, a]) => {
      // eslint-disable-next-line no-new-func
      const done = new Function('s', 'arg', 'return (' + source + ')(s, arg)')(s, a);
      return done || s.time >= t + 1;
    }, [t, check.toString(), arg], p);
    if (check(s, arg)) return s;
  }
  assert.fail(`${key} pressed ten times, and still not ${check}`);
}

// --- the tests, in the order a player meets the page -----------------------

test('the title screen is on the canvas, pixel for pixel as the native program draws it', async () => {
  // The native program's title screen, and its cells' attributes (for the blinking ones).
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'glorpak-title-'));
  try {
    fs.writeFileSync(path.join(scratch, 'script.txt'), 'at 1 screenshot title.png\nat 1 dump title.raw\n');
    const r = runNative(['--headless', '--adapter', 'vga', '--speed', 'medium', '--store', 'none.sav',
      '--script', 'script.txt', '--until', '1.1'], scratch);
    assert.equal(r.status, 0, r.stderr);
    const native = readPng(path.join(scratch, 'title.png'));
    const cells = fs.readFileSync(path.join(scratch, 'title.raw'));
    assert.deepEqual([native.width, native.height], [640, 400]);

    await page.goto(server.url + '?adapter=vga&speed=medium');
    await waitForState(titleShown);
    await waitForState((s) => s.time >= 1.2);
    assert.equal(await page.evaluate(() => glorpak.status().audio.state), 'none', 'no sound before a gesture');

    const shown = await pictureShown();
    assert.deepEqual([shown.width, shown.height], [640, 400]);
    let compared = 0;
    for (let y = 0; y < 400; ++y) {
      for (let x = 0; x < 640; ++x) {
        const cell = Math.floor(y / 16) * 80 + Math.floor(x / 8);
        if (cells[cell * 2 + 1] & 0x80) continue;  // blinking: the phase is the wall clock's
        const i = (y * 640 + x) * 3;
        if (!shown.rgb.subarray(i, i + 3).equals(native.rgb.subarray(i, i + 3))) {
          assert.fail(`pixel ${x},${y}: page ${[...shown.rgb.subarray(i, i + 3)]}, native ${[...native.rgb.subarray(i, i + 3)]}`);
        }
        ++compared;
      }
    }
    assert.ok(compared > 200000, `compared ${compared} pixels`);

    // Crisp: whole-number blocks covering the canvas, scaled down the last bit.
    const c = await canvasCheck();
    assert.ok(Number.isInteger(c.kx) && Number.isInteger(c.ky), `whole-number pre-scale ${c.kx} x ${c.ky}`);
    assert.ok(c.kx * c.w >= c.W && c.ky * c.h >= c.H && (c.kx - 1) * c.w < c.W && (c.ky - 1) * c.h < c.H,
      `the smallest whole-number scale that covers the canvas: ${c.kx} x ${c.ky} for ${c.W} x ${c.H}`);
    assert.equal(c.bad, 0, c.firstBad);
    assert.ok(c.exact > 0, `exact pixels: ${c.exact}, at block edges: ${c.blended}`);
    // 4:3 on the page, and the canvas holds the screen's own pixels: the browser scales nothing more.
    const box = await page.evaluate(() => {
      const r = document.getElementById('picture').getBoundingClientRect();
      return { width: r.width, height: r.height, ratio: window.devicePixelRatio };
    });
    assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, `4:3 on the page: ${box.width} x ${box.height}`);
    assert.ok(Math.abs(box.width * box.ratio - c.W) < 1 && Math.abs(box.height * box.ratio - c.H) < 1,
      `canvas ${c.W} x ${c.H} for a box of ${box.width} x ${box.height}`);
    await screenshot('title.png');
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
});

test('full screen by Alt+Enter, F11 and the button, and back', async () => {
  const altEnter = () => page.keyboard.press('Alt+Enter');
  const f11 = () => page.keyboard.press('F11');
  // The button is under the picture, which is all there is in full screen: the keys leave it.
  for (const [enter, leave] of [[altEnter, altEnter], [f11, f11], [() => page.click('#fullscreen'), altEnter]]) {
    await enter();
    await page.waitForFunction(() => document.fullscreenElement === document.getElementById('game'), null, WAIT);
    assert.equal(await page.isVisible('#help'), false, 'nothing but the picture in full screen');
    await leave();
    await page.waitForFunction(() => document.fullscreenElement === null, null, WAIT);
  }
  assert.equal(await page.isVisible('#fullscreen'), true);
  const help = await page.evaluate(() => {
    const p = document.getElementById('help');
    return { height: p.getBoundingClientRect().height, line: parseFloat(getComputedStyle(p).lineHeight) };
  });
  assert.ok(help.height < 2 * help.line + 10, `the key help is one line: ${help.height} px`);
});

test('space leaves the title screen, 1 starts a game, and the sound starts with the first key', async () => {
  await pressUntil('Space', (s) => s.mode === 'mode256');
  assert.equal(await page.evaluate(() => glorpak.status().audio.state), 'running', 'the AudioContext runs after a key');
  const s = await pressUntil('Digit1', (s) => s.demoMode === 0 && s.playerCount === 1 && s.lives === 3);
  assert.equal(s.soundOn, 1);
});

test('a held right arrow moves the Base, and it stops when let go', async () => {
  const start = await state();
  await page.keyboard.down('ArrowRight');
  const moved = await waitForState((s, x) => s.baseX >= x + 20, start.baseX);
  assert.notEqual(moved.keyFlags.arrowsHeld, 0);
  await page.keyboard.up('ArrowRight');
  const stopped = await waitForState((s) => s.keyFlags.arrowsHeld === 0);
  const later = await waitForState((s, t) => s.time >= t + 0.3, stopped.time);
  assert.equal(later.baseX, stopped.baseX, 'the Base stands still once the key is up');
});

test('the space bar fires', async () => {
  const before = await waitForState((s) => s.shotReady === 1);
  await page.keyboard.press('Space');
  const fired = await waitForState((s, n) => s.shotsFired !== n, before.shotsFired);
  assert.notEqual(fired.shotsFired, before.shotsFired);
});

test('after a stall the game goes on from where it stood, without racing to catch up', async () => {
  const before = await page.evaluate(() => [glorpak.status().virtualMs, performance.now()]);
  // The page's thread held up for half a second, as a busy machine or a slow tab might.
  await page.evaluate(() => {
    const end = performance.now() + 500;
    while (performance.now() < end) { /* the stall */ }
  });
  await refreshes(5);
  const after = await page.evaluate(() => [glorpak.status().virtualMs, performance.now()]);
  const virtual = after[0] - before[0];
  const wall = after[1] - before[1];
  assert.ok(virtual <= wall - 350, `${virtual.toFixed(0)} ms of the game in ${wall.toFixed(0)} ms of wall time`);
  assert.ok(virtual > 0, 'the game went on');
});

test('the Pause key pauses: time stands still, the sound stops, nothing typed meanwhile reaches the game', async () => {
  await page.keyboard.press('Pause');
  // The sound stops with the pause.
  await page.waitForFunction(() => glorpak.status().paused && glorpak.status().audio.paused &&
    glorpak.status().audio.state === 'suspended', null, WAIT);
  const held = await state();
  assert.equal(await page.isVisible('#paused'), true, 'PAUSED shown over the picture');
  await page.keyboard.down('ArrowRight');
  await refreshes(30);
  const still = await state();
  assert.equal(still.time, held.time, 'virtual time stands still');
  assert.equal(still.baseX, held.baseX);
  await page.keyboard.press('Pause');
  await page.waitForFunction(() => !glorpak.status().paused && glorpak.status().audio.state === 'running', null, WAIT);
  assert.equal(await page.isVisible('#paused'), false);
  const later = await waitForState((s, t) => s.time >= t + 0.3, held.time);
  assert.equal(later.baseX, held.baseX, 'the arrow pressed during the pause never reached the game');
  await page.keyboard.up('ArrowRight');
});

test('the volume keys step the sound\'s level, show it, and keep it', async () => {
  // The march beats while a game is played: its loudest sample at full volume.
  const before = await page.waitForFunction(() => {
    const st = glorpak.status();
    return st.volume === 100 && st.audio.peak > 1000 ? st.audio.peak : false;
  }, null, WAIT);
  const full = await before.jsonValue();
  for (let i = 0; i < 5; ++i) await page.keyboard.press('Minus');
  assert.equal(await page.evaluate(() => glorpak.status().volume), 50);
  assert.equal(await page.textContent('#volume'), 'Volume \u2588\u2588\u2588\u2588\u2588\u2591\u2591\u2591\u2591\u2591 50');
  const t = (await state()).time;
  await waitForState((s, t0) => s.time >= t0 + 1.5, t);  // every frame of the last second at the new level
  const half = await page.evaluate(() => glorpak.status().audio.peak);
  assert.ok(Math.abs(half / full - 0.5) < 0.05, `half the level: ${half} after ${full}`);
  // Kept once its box has gone (read again at the next visit).
  await page.waitForFunction(() => document.getElementById('volume').hidden &&
    localStorage.getItem('glorpak/volume') === '50', null, WAIT);
  const s = await state();
  assert.equal(s.soundOn, 1, 'the game\'s own sound switch untouched');
});

test('the page losing the focus pauses the game: held keys let go, time stands still, a click goes on', async () => {
  const start = await state();
  await page.keyboard.down('ArrowRight');
  await waitForState((s, x) => s.keyFlags.arrowsHeld !== 0 && s.baseX >= x + 8, start.baseX);
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await page.waitForFunction(() => glorpak.status().paused, null, WAIT);
  const released = await state();
  assert.equal(released.keyFlags.arrowsHeld, 0, 'the held arrow was let go before the pause');
  await refreshes(30);
  assert.equal((await state()).time, released.time, 'virtual time stands still');
  await page.click('#picture');
  await page.waitForFunction(() => !glorpak.status().paused, null, WAIT);
  const later = await waitForState((s, t) => s.time >= t + 0.3, released.time);
  assert.equal(later.baseX, released.baseX, 'the Base stood still though the key was never let go');
  await page.keyboard.up('ArrowRight');  // a release the PC never saw the press of: nothing happens
});

test('a game played to a score keeps its high score across a reload', async () => {
  // Fire from the Base's place over and over, stepping aside now and then,
  // until something is hit; then end the game with Q.
  let s = await state();
  for (let shot = 0; s.score === 0; ++shot) {
    assert.ok(shot < 200, 'no hit in 200 shots');
    s = await waitForState((s) => s.shotReady === 1 || s.lives === 0);
    if (s.lives === 0) await pressUntil('Digit1', (s) => s.lives === 3);
    await page.keyboard.press('Space');
    s = await waitForState((s, n) => s.shotsFired !== n, s.shotsFired);
    if (shot % 3 === 2) {
      await page.keyboard.down(shot % 2 ? 'ArrowLeft' : 'ArrowRight');
      await waitForState((s, t) => s.time >= t + 0.15, s.time);
      await page.keyboard.up(shot % 2 ? 'ArrowLeft' : 'ArrowRight');
    }
    s = await state();
  }
  await screenshot('game.png');
  // A shot still in flight may score again before the game ends: the high
  // score is the game's score as it ended.
  await page.keyboard.press('KeyQ');
  const ended = await waitForState((s) => s.lives === 0);
  const score = ended.score;
  assert.ok(score > 0);
  await waitForState((s, best) => s.highScore >= best, score);
  // Saved at the end of the game's "Game Over".
  const kept = await (await page.waitForFunction((best) => {
    const v = localStorage.getItem('glorpak/glorpak.sav');
    return v && v.length >= 60 && Number(v.slice(54, 60)) >= best ? v : false;
  }, score, WAIT)).jsonValue();
  assert.ok(kept.startsWith('GLORPAK STORE 1\n'), 'the store file\'s bytes in localStorage');
  assert.equal(kept.slice(54, 60), String(score).padStart(6, ' '), 'the high score at bytes 55-60');

  await page.reload();
  const again = await waitForState(titleShown);
  assert.equal(again.highScore, score);
  assert.equal(await page.evaluate(() => glorpak.status().volume), 50, 'the volume kept across the reload');
  await pressUntil('Space', (s) => s.mode === 'mode256');
  assert.ok((await state()).highScore === score);
});

test('a recording saved in the page replays natively, to the same end', async () => {
  await pressUntil('Digit1', (s) => s.demoMode === 0 && s.lives === 3);
  await page.keyboard.down('ArrowLeft');
  await waitForState((s) => s.keyFlags.arrowsHeld !== 0);
  await page.keyboard.up('ArrowLeft');
  await page.keyboard.press('Space');
  await waitForState((s) => s.shotReady === 0);
  // The page's button: the recording so far, as a file (the pointer, caught
  // in a game, let go first, as the player's Esc does).
  await page.evaluate(() => document.exitPointerLock());
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
  assert.match(download.suggestedFilename(), /^glorpak-\d{8}-\d{6}\.rec$/);
  const text = fs.readFileSync(await download.path(), 'latin1');
  assert.match(text, /^glorpak-recording /);
  assert.match(text, /\nstep \d+ down left\n/);
  const endStep = Number(/\nend step (\d+)\n$/.exec(text)[1]);
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'glorpak-page-rec-'));
  try {
    fs.writeFileSync(path.join(scratch, 'page.rec'), text, 'latin1');
    const r = runNative(['--headless', '--replay', 'page.rec', '--record', 'again.rec'], scratch);
    assert.equal(r.status, 0, r.stderr);
    assert.doesNotMatch(r.stderr, /astray/);
    const again = fs.readFileSync(path.join(scratch, 'again.rec'), 'latin1');
    assert.equal(again, text, 'recorded again to the same text');
    assert.ok(endStep > 0);
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
});

test('a recording made natively plays back exactly in the page', async () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'glorpak-native-rec-'));
  try {
    fs.writeFileSync(path.join(scratch, 'script.txt'),
      'at 0.5 tap space\nat 1.5 tap 1\nat 2.5 down right\nat 3 up right\nat 3.1 tap space\n');
    const r = runNative(['--headless', '--adapter', 'ega', '--speed', 'fast', '--store', 'none.sav',
      '--script', 'script.txt', '--record', 'native.rec', '--until', '4.5'], scratch);
    assert.equal(r.status, 0, r.stderr);
    const recording = fs.readFileSync(path.join(scratch, 'native.rec'), 'latin1');

    // Named in the address, on the same site.
    server.put('/recordings/native.rec', recording);
    await page.goto(server.url + '?replay=recordings/native.rec');
    const at4 = await waitForState((s) => s.time >= 4);
    assert.equal(at4.adapter, 1, 'the recorded run\'s configuration');
    await page.waitForFunction(() => glorpak.status().runs === 1 && !glorpak.status().running, null, WAIT);
    const st = await page.evaluate(() => glorpak.status());
    assert.equal(st.exitCode, 0, 'the replay did not go astray');
    // Every event at its recorded step, to the recorded end: the same text again.
    assert.equal(await page.evaluate(() => glorpak.recording()), recording, 'the replay recorded the same run again');

    // The same file dropped on the page.
    await page.evaluate((text) => {
      const files = new DataTransfer();
      files.items.add(new File([text], 'native.rec'));
      window.dispatchEvent(new DragEvent('drop', { dataTransfer: files, bubbles: true, cancelable: true }));
    }, recording);
    await page.waitForFunction(() => glorpak.status().runs === 2 && !glorpak.status().running, null, WAIT);
    assert.equal(await page.evaluate(() => glorpak.status().exitCode), 0);
    assert.equal(await page.evaluate(() => glorpak.recording()), recording, 'the dropped recording played exactly');
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
});

test('the on-screen controls of a touch screen: a tap on fire fires', async () => {
  const touch = await launch({ hasTouch: true, isMobile: true, viewport: { width: 800, height: 600 } });
  try {
    const p = touch.context.pages()[0] || (await touch.context.newPage());
    await p.goto(server.url + '?adapter=vga&speed=medium');
    await waitForState(titleShown, null, p);
    assert.equal(await p.evaluate(() => glorpak.status().touchControls), true, 'shown on a touch screen');
    // Taps at the controls' centres (`force`: playwright's own check of what
    // is under the finger misreads this page; the events reach the buttons).
    const tap = (selector) => p.tap(selector, { force: true });
    await pressUntil('a tap on the picture', (s) => s.mode === 'mode256', null, p, () => tap('#screen'));
    await pressUntil('1', (s) => s.demoMode === 0 && s.lives === 3, null, p, () => tap('#touch [data-key="Digit1"]'));
    const s = await waitForState((s) => s.shotReady === 1, null, p);
    await tap('#fire');
    await waitForState((s, n) => s.shotsFired !== n, s.shotsFired, p);
    await screenshot('touch.png', p, true);
  } finally {
    await touch.close();
  }
  assert.equal(await page.evaluate(() => glorpak.status().touchControls), false, 'hidden without a touch screen');
});

test('address parameters: a bound key, scanlines, and no pause when the focus goes', async () => {
  await page.goto(server.url + '?adapter=vga&speed=medium&bind=right=d,pause=p&scanlines=1&pause_on_focus_loss=false&speaker=pc');
  await waitForState(titleShown);
  const options = await page.evaluate(() => glorpak.status().options);
  assert.equal(options.scanlines, true);
  assert.equal(options.speaker, 'pc');
  assert.equal(options.pauseOnFocusLoss, false);
  assert.deepEqual(options.bindings.map((b) => b.control), ['right', 'pause']);
  const attract = await pressUntil('Space', (s) => s.mode === 'mode256');
  await waitForState((s, t) => s.time >= t + 3, attract.time);  // the attract screen drawn

  // Scanlines: every other row of the screen at 5/8 where a picture row has
  // two screen rows or more; the game's own picture is untouched.
  const rows = await page.evaluate(() => {
    const canvas = document.getElementById('picture');
    const d = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const image = glorpak.picture();
    const ky = glorpak.status().scale[1];
    const H = canvas.height;
    const E = ky * image.height;
    // The picture row a screen row shows, or -1 where it blends two.
    const rowOf = (y) => {
      const t = Math.min(Math.max((y + 0.5) * E / H - 0.5, 0), E - 1);
      const first = Math.floor(Math.max(0, t - 0.1) / ky);
      return first === Math.floor(Math.min(E - 1, t + 1.1) / ky) ? first : -1;
    };
    let pairs = 0;
    let darker = 0;
    let pictureDark = 0;
    for (let y = 0; y + 1 < H; y += 2) {
      // Two screen rows of one picture row: the same pixels before the scanlines.
      if (rowOf(y) < 0 || rowOf(y) !== rowOf(y + 1)) continue;
      for (let x = 0; x < canvas.width; ++x) {
        const a = (y * canvas.width + x) * 4;
        const b = a + canvas.width * 4;
        const bright = d[a] + d[a + 1] + d[a + 2];
        if (bright < 200) continue;
        ++pairs;
        if (Math.abs((d[b] + d[b + 1] + d[b + 2]) / bright - 160 / 255) < 0.03) ++darker;
      }
    }
    for (let y = 0; y + 1 < image.height; y += 2) {
      for (let x = 0; x < image.width; ++x) {
        const a = (y * image.width + x) * 4;
        const b = a + image.width * 4;
        if (image.data[a] > 100 && image.data[b] * 255 === image.data[a] * 160) ++pictureDark;
      }
    }
    return { pairs, darker, pictureDark, height: H, pictureHeight: image.height };
  });
  assert.ok(rows.height >= 2 * rows.pictureHeight, `two screen rows a picture row: ${rows.height} for ${rows.pictureHeight}`);
  assert.ok(rows.pairs > 50 && rows.darker === rows.pairs, `odd rows at 5/8: ${rows.darker} of ${rows.pairs}`);
  assert.equal(rows.pictureDark, 0, "the game's own picture has no scanlines");
  assert.equal(await page.evaluate(() => glorpak.pixelsAstray()), 0, 'drawn in parts as a whole');
  await screenshot('scanlines.png');

  // The bound key moves the Base as the arrow does; the pause's key pauses.
  await pressUntil('Digit1', (s) => s.demoMode === 0 && s.lives === 3);
  const start = await state();
  await page.keyboard.down('KeyD');
  const moved = await waitForState((s, x) => s.baseX >= x + 20, start.baseX);
  assert.notEqual(moved.keyFlags.arrowsHeld, 0, 'D holds the right arrow');
  // The focus lost: the key is let go, and the game goes on.
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  const released = await waitForState((s) => s.keyFlags.arrowsHeld === 0);
  const later = await waitForState((s, t) => s.time >= t + 0.3, released.time);
  assert.equal(later.baseX, released.baseX, 'the Base stopped though the key was never let go');
  assert.equal(await page.evaluate(() => glorpak.status().paused), false, 'no pause');
  await page.keyboard.up('KeyD');
  await page.keyboard.press('KeyP');
  await page.waitForFunction(() => glorpak.status().paused, null, WAIT);
  await page.keyboard.press('KeyP');
  await page.waitForFunction(() => !glorpak.status().paused, null, WAIT);
});

test('a value in the address is never an option of its own', async () => {
  // The value goes with its option: the run does not start, and says why.
  await page.goto(server.url + '?speed=--no-mouse');
  await page.waitForFunction(() => glorpak.status().runs === 1 && !glorpak.status().running, null, WAIT);
  assert.notEqual(await page.evaluate(() => glorpak.status().exitCode), 0);
  assert.match(await page.textContent('#message'), /--speed/);
  // The march number is a number or nothing.
  await page.goto(server.url + '?adapter=vga&speed=medium&march=--record');
  await waitForState(titleShown);
  assert.equal(await page.evaluate(() => glorpak.status().options.bindings.length), 0);
});

test('a gamepad: connected at any time, the d-pad moves, A and a bound X fire, Guide pauses, unplugged it lets go', async () => {
  // A gamepad of the standard layout, played by the test through the Gamepad API's own call.
  await page.addInitScript(() => {
    window.testPads = [];
    navigator.getGamepads = () => window.testPads;
  });
  await page.goto(server.url + '?adapter=vga&speed=medium&bind=fire=pad:x');
  await waitForState(titleShown);
  await pressUntil('Space', (s) => s.mode === 'mode256');
  await pressUntil('Digit1', (s) => s.demoMode === 0 && s.lives === 3);
  // The page looks at gamepads as it goes (each refresh; now and then while
  // paused): a change is seen once it has looked twice.
  const pad = async (buttons) => {
    const polls = await page.evaluate((down) => {
      const list = Array.from({ length: 17 }, (_, i) => ({ pressed: down.includes(i), value: down.includes(i) ? 1 : 0 }));
      window.testPads = [{ index: 0, connected: true, id: 'test pad', mapping: 'standard', buttons: list, axes: [0, 0, 0, 0] }];
      window.dispatchEvent(Object.assign(new Event('gamepadconnected'), { gamepad: window.testPads[0] }));
      return glorpak.status().padPolls;
    }, buttons);
    await page.waitForFunction((n) => glorpak.status().padPolls >= n + 2, polls, WAIT);
  };
  const unplug = () => page.evaluate(() => {
    const gone = window.testPads[0];
    window.testPads = [];
    window.dispatchEvent(Object.assign(new Event('gamepaddisconnected'), { gamepad: gone }));
  });
  const start = await state();
  await pad([15]);  // d-pad right
  await waitForState((s, x) => s.baseX >= x + 20, start.baseX);
  await unplug();
  const released = await waitForState((s) => s.keyFlags.arrowsHeld === 0);
  const later = await waitForState((s, t) => s.time >= t + 0.3, released.time);
  assert.equal(later.baseX, released.baseX, 'unplugged, the pad let go of the arrow');
  const ready = await waitForState((s) => s.shotReady === 1);
  await pad([0]);  // A
  const fired = await waitForState((s, n) => s.shotsFired !== n, ready.shotsFired);
  await pad([]);
  await waitForState((s) => s.shotReady === 1);
  await pad([2]);  // X, bound to fire by the address
  await waitForState((s, n) => s.shotsFired !== n, fired.shotsFired);
  await pad([]);
  await pad([16]);  // Guide
  await page.waitForFunction(() => glorpak.status().paused, null, WAIT);
  await pad([]);
  await pad([16]);
  await page.waitForFunction(() => !glorpak.status().paused, null, WAIT);
  await unplug();
});

test('the mouse is caught only in a game, and the Esc that lets it go is not the game\'s', async () => {
  await page.goto(server.url + '?adapter=vga&speed=medium');
  await waitForState(titleShown);
  await page.click('#picture');
  assert.equal(await page.evaluate(() => glorpak.status().pointerLocked), false, 'not on the title screen');
  await pressUntil('Space', (s) => s.mode === 'mode256');
  await page.click('#picture');
  assert.equal(await page.evaluate(() => glorpak.status().pointerLocked), false, 'not on the attract screen');
  await pressUntil('Digit1', (s) => s.demoMode === 0 && s.lives === 3);
  await page.click('#picture');
  await page.waitForFunction(() => glorpak.status().pointerLocked, null, WAIT);
  // The browser lets the pointer go on Esc; that key press is the browser's.
  const before = await state();
  await page.keyboard.press('Escape');
  await page.evaluate(() => document.exitPointerLock());
  await page.waitForFunction(() => !glorpak.status().pointerLocked, null, WAIT);
  const later = await waitForState((s, t) => s.time >= t + 1, before.time);
  assert.equal(later.demoMode, 0);
  assert.equal(later.lives, before.lives, 'the game goes on');
  assert.equal(later.keyFlags.quitRequest, 0);
  // A later Esc (a second of the game has passed) is the game's again: it ends the game.
  await page.keyboard.press('Escape');
  await waitForState((s) => s.lives === 0 || s.demoMode !== 0 || s.mode === 'text');
});

test('a value in localStorage that is not a store of ours is left alone, with a message', async () => {
  await page.goto(server.url + '?adapter=vga&speed=medium');
  const kept = await page.evaluate(() => localStorage.getItem('glorpak/glorpak.sav'));
  const foreign = 'notes of another page\n';
  const said = [];
  const listen = (m) => said.push(m.text());
  page.on('console', listen);
  try {
    await page.evaluate((v) => localStorage.setItem('glorpak/glorpak.sav', v), foreign);
    await page.goto(server.url + '?adapter=vga&speed=medium');
    await waitForState(titleShown);
    assert.ok(said.some((l) => /glorpak\.sav is not a glorpak store; it is left alone/.test(l)), said.join('\n'));
    // A game ended: the game saves its high score where it would.
    await pressUntil('Space', (s) => s.mode === 'mode256');
    await pressUntil('Digit1', (s) => s.demoMode === 0 && s.lives === 3);
    await page.keyboard.press('KeyQ');
    const over = await waitForState((s) => s.lives === 0);
    // "Game Over" stands two seconds, then the game saves; the page looks at the store every 15 frames.
    await waitForState((s, t) => s.time >= t + 2.5, over.time);
    await refreshes(30);
    assert.equal(await page.evaluate(() => localStorage.getItem('glorpak/glorpak.sav')), foreign);
  } finally {
    page.off('console', listen);
    await page.evaluate((v) => (v === null ? localStorage.removeItem('glorpak/glorpak.sav') : localStorage.setItem('glorpak/glorpak.sav', v)), kept);
  }
});

test('a screenshot of the page playing', async () => {
  await page.goto(server.url + '?adapter=vga&speed=medium');
  await waitForState(titleShown);
  await pressUntil('Space', (s) => s.mode === 'mode256');
  await pressUntil('Digit1', (s) => s.demoMode === 0 && s.lives === 3);
  await page.keyboard.down('ArrowRight');
  await waitForState((s) => s.baseX > 60);
  await page.keyboard.up('ArrowRight');
  await page.keyboard.press('Space');
  await waitForState((s) => s.shotReady === 0 && s.shotY < 150);
  // Drawn part by part as the picture changed, the screen is what one whole drawing makes.
  assert.equal(await page.evaluate(() => glorpak.pictureAstray()), 0, 'the changed parts add up to the picture');
  assert.equal(await page.evaluate(() => glorpak.pixelsAstray()), 0);
  const file = await screenshot('page.png', page, true);
  assert.ok(fs.statSync(file).size > 10000);
});
