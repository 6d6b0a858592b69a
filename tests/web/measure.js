#!/usr/bin/env node
// The page's figures for bench/run (not a test: it judges nothing), printed
// as one JSON object on stdout:
//   sizes     the files a browser downloads to play, raw and gzipped
//   loads     ms from the start of navigation to the first picture (the
//             title screen), one per fresh load from a local server
//   attract   the browser's CPU (every process of its own profile) over
//             15 s of the attract screen, as a fraction of one core, in all
//             and by kind of process
//   demo      the same over SECONDS of the demonstration game that follows
//   floor     the same for a page that does nothing but ask for every
//             refresh, alone in the same browser: what any animated page costs
//   audio     the page's sound queue at the end: underruns (in all, and in
//             the demonstration game's SECONDS), most queued ahead
//   latency   ms from each key's event to the picture drawn once the game
//             has taken it, for a burst of arrow keys in a game
//   game      that game's sound: underruns while it played, its loudest sample
//
//   node tests/web/measure.js [--quick] [--seconds N]
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { SITE, serve, launch } = require('./browser.js');

const quick = process.argv.includes('--quick');
const secondsAt = process.argv.indexOf('--seconds');
const SECONDS = secondsAt > 0 ? Number(process.argv[secondsAt + 1]) : quick ? 5 : 30;
const LOADS = quick ? 2 : 5;
const ATTRACT_SECONDS = quick ? 3 : 15;
const KEYS = quick ? 10 : 60;
const ADDRESS = '?adapter=vga&speed=medium&seed=1&start=12:00:00';
const WAIT = { timeout: 60000, polling: 20 };
const TICKS_PER_SECOND = 100;  // the kernel's USER_HZ, in which /proc counts CPU time

// Every process whose command line names the profile folder (the browser and
// its helpers), with its kind: browser, renderer, gpu-process, the audio
// service...
function profileProcesses(profile) {
  const found = [];
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const cmdline = fs.readFileSync(`/proc/${name}/cmdline`, 'latin1');
      if (!cmdline.includes(profile)) continue;
      const type = /--type=([a-z-]+)/.exec(cmdline);
      const sub = /--utility-sub-type=[a-z]+\.mojom\.([A-Za-z]+)/.exec(cmdline);
      found.push({ pid: Number(name), kind: sub ? sub[1] : type ? type[1] : 'browser' });
    } catch (e) {
      // Gone meanwhile.
    }
  }
  return found;
}

function cpuTicks(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'latin1');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return Number(fields[11]) + Number(fields[12]);  // utime, stime
  } catch (e) {
    return 0;  // A helper that ended: its time is not counted.
  }
}

// The browser's CPU over `seconds` of wall time, as a fraction of one core,
// in all and by kind of process.
async function measureCpu(profile, seconds) {
  const processes = profileProcesses(profile);
  const before = processes.map((p) => cpuTicks(p.pid));
  const start = Date.now();
  await pause(seconds * 1000);
  const wall = (Date.now() - start) / 1000;
  const byKind = {};
  let all = 0;
  processes.forEach((p, i) => {
    const used = (cpuTicks(p.pid) - before[i]) / TICKS_PER_SECOND / wall;
    byKind[p.kind] = (byKind[p.kind] || 0) + used;
    all += used;
  });
  return { fraction: all, byKind, seconds: wall };
}

// A fixed sequence of key presses (the same every run), like the window's burst.
function keyBurst(count) {
  let seed = 12345;
  const next = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  const keys = ['ArrowLeft', 'ArrowRight', 'Space'];
  return Array.from({ length: count }, () => ({
    key: keys[Math.floor(next() * keys.length)], holdMs: 30 + next() * 90, gapMs: 40 + next() * 110,
  }));
}

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

async function main() {
  const result = {};
  result.sizes = ['glorpak-core.wasm', 'glorpak-core.js', 'page.js', 'audio.js', 'index.html', 'style.css'].map((file) => {
    const bytes = fs.readFileSync(path.join(SITE, file));
    return { file, bytes: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
  });

  const server = await serve();
  const browser = await launch();
  try {
    result.loads = [];
    for (let i = 0; i < LOADS; ++i) {
      const page = await browser.context.newPage();
      await page.goto(server.url + ADDRESS);
      await page.waitForFunction(() => window.glorpak && glorpak.status().firstPictureMs !== null, null, WAIT);
      result.loads.push(await page.evaluate(() => glorpak.status().firstPictureMs));
      await page.close();
    }

    // The same browser's floor: a page that only asks for every refresh.
    server.put('/floor.html', '<!doctype html><body style="background:#000"><script>' +
      'function t() { requestAnimationFrame(t); } requestAnimationFrame(t);</script>');
    const floor = await browser.context.newPage();
    await floor.goto(server.url + 'floor.html');
    result.floor = await measureCpu(browser.profile, ATTRACT_SECONDS);
    await floor.close();

    const page = await browser.context.newPage();
    await page.goto(server.url + ADDRESS);
    await page.waitForFunction(() => {
      const s = JSON.parse(glorpak.state() || 'null');
      return s && s.mode === 'text' && s.time > 1;
    }, null, WAIT);
    // The space bar: the sound starts, and the attract screen comes.
    await page.keyboard.press('Space');
    await page.waitForFunction(() => JSON.parse(glorpak.state()).mode === 'mode256', null, WAIT);
    // The attract screen, then the demonstration game that follows it.
    const state = async () => JSON.parse(await page.evaluate(() => glorpak.state()));
    result.attract = await measureCpu(browser.profile, ATTRACT_SECONDS);
    result.attract.demo = (await state()).demoMode !== 0;
    await page.waitForFunction(() => JSON.parse(glorpak.state()).demoMode !== 0, null, { timeout: 180000, polling: 100 });
    const underrunsBefore = await page.evaluate(() => glorpak.status().audio.underruns);
    result.demo = await measureCpu(browser.profile, SECONDS);
    result.demo.stillDemo = (await state()).demoMode !== 0;
    result.audio = await page.evaluate(() => glorpak.status().audio);
    result.audio.underrunsInDemo = result.audio.underruns - underrunsBefore;

    // A game, and a burst of keys in it.
    for (let attempt = 0; attempt < 20; ++attempt) {
      const s = JSON.parse(await page.evaluate(() => glorpak.state()));
      if (s.demoMode === 0 && s.lives === 3 && s.mode === 'mode256') break;
      await page.keyboard.press(s.demoMode !== 0 && s.mode === 'mode256' ? 'Digit1' : 'Space');
      await pause(500);
    }
    await page.evaluate(() => { window.glorpakLatencyFrom = glorpak.status().latency.length; });
    const gameBefore = await page.evaluate(() => [glorpak.status().audio.underruns, glorpak.status().virtualMs]);
    for (const { key, holdMs, gapMs } of keyBurst(KEYS)) {
      await page.keyboard.down(key);
      await pause(holdMs);
      await page.keyboard.up(key);
      await pause(gapMs);
    }
    await pause(200);
    result.latency = await page.evaluate(() => glorpak.status().latency.slice(window.glorpakLatencyFrom));
    // The game's march sounds all along: the sound's queue while it is heard.
    const gameAfter = await page.evaluate(() => [glorpak.status().audio, glorpak.status().virtualMs]);
    result.game = { underruns: gameAfter[0].underruns - gameBefore[0], seconds: (gameAfter[1] - gameBefore[1]) / 1000,
      peak: gameAfter[0].peak, maxQueuedMs: gameAfter[0].maxQueuedMs };
  } finally {
    await browser.close();
    await server.close();
  }
  process.stdout.write(JSON.stringify(result) + '\n');
}

main().catch((e) => {
  console.error('measure.js: ' + (e && e.stack ? e.stack : e));
  process.exit(2);
});
