// The browser's core against the native program: every scenario script run
// by the native `glorpak --headless` and by the node build of the core the
// page runs (build-web/cli/glorpak.js) must give the same bytes in every file
// (screenshots, dumps, state, WAV, recording, store), the same messages and
// the same exit code; and a recording made by either replays in the other,
// recorded again to the same text with the same sound.
//
//   GLORPAK_NATIVE     the native program (default build/glorpak)
//   GLORPAK_WEB_BUILD  the browser's build folder (default build-web), whose
//                      cli/glorpak.js is the node program
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const ROOT = path.resolve(__dirname, '..', '..');
const NATIVE = path.resolve(process.env.GLORPAK_NATIVE || path.join(ROOT, 'build', 'glorpak'));
const NODE_CLI = path.resolve(process.env.GLORPAK_WEB_BUILD || path.join(ROOT, 'build-web'), 'cli', 'glorpak.js');
const SCENARIOS = path.join(__dirname, 'scenarios');

const programs = {
  native: (args) => [NATIVE, args],
  node: (args) => [process.execPath, [NODE_CLI, ...args]],
};

function run(which, args, cwd) {
  const [file, argv] = programs[which](args);
  const r = spawnSync(file, argv, { cwd, encoding: 'latin1', timeout: 120000 });
  if (r.error) throw r.error;
  // A replay's copy of the store lives in a folder of a random name.
  const stderr = r.stderr.replace(/glorpak-replay-[A-Za-z0-9]+/g, 'glorpak-replay-X');
  return { code: r.status, signal: r.signal, stderr };
}

// Every file below `dir`, by its path relative to it.
function files(dir) {
  const found = new Map();
  const walk = (d) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const p = path.join(d, e.name);
      if (e.isDirectory()) walk(p);
      else found.set(path.relative(dir, p), fs.readFileSync(p));
    }
  };
  walk(dir);
  return found;
}

function sameFiles(a, b, what) {
  const fa = files(a);
  const fb = files(b);
  assert.deepEqual([...fb.keys()].sort(), [...fa.keys()].sort(), `${what}: the same files`);
  for (const [name, bytes] of fa) {
    const other = fb.get(name);
    if (!bytes.equals(other)) {
      let at = 0;
      while (at < bytes.length && at < other.length && bytes[at] === other[at]) ++at;
      assert.fail(`${what}: ${name} differs at byte ${at} (${bytes.length} and ${other.length} bytes)`);
    }
  }
  return fa;
}

function scenarioArgs(text) {
  const line = text.split('\n').find((l) => l.startsWith('# args:'));
  return line ? line.slice('# args:'.length).trim().split(/\s+/) : [];
}

function scratch(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `glorpak-parity-${name}-`));
}

test('both programs are built', () => {
  assert.ok(fs.existsSync(NATIVE), `${NATIVE} is missing: make build`);
  assert.ok(fs.existsSync(NODE_CLI), `${NODE_CLI} is missing: make web`);
});

for (const file of fs.readdirSync(SCENARIOS).filter((f) => f.endsWith('.txt')).sort()) {
  test(`parity: ${file}`, () => {
    const text = fs.readFileSync(path.join(SCENARIOS, file), 'utf8');
    const args = ['--headless', '--script', 'script.txt', ...scenarioArgs(text)];
    const dirs = {};
    const results = {};
    for (const which of Object.keys(programs)) {
      dirs[which] = scratch(which);
      fs.writeFileSync(path.join(dirs[which], 'script.txt'), text);
      results[which] = run(which, args, dirs[which]);
    }
    try {
      assert.equal(results.native.code, 0, `native: ${results.native.stderr}`);
      assert.deepEqual(results.node, results.native, 'exit code and messages');
      const out = sameFiles(dirs.native, dirs.node, file);
      // The run did what the scenario asks: a recording with its end, and sound.
      assert.match(out.get(path.join('out', 'run.rec')).toString('latin1'), /\nend step \d+\n$/);
      assert.ok(out.get(path.join('out', 'sound.wav')).length > 48000, 'a WAV with seconds of sound');

      // Each program's recording replayed by the other: recorded again to
      // the same text, with the same sound (the run's speaker and volume are
      // the host's, not the recording's), through to the recorded end.
      const sound = [];
      for (const option of ['--speaker', '--volume']) {
        const at = args.indexOf(option);
        if (at >= 0) sound.push(option, args[at + 1]);
      }
      for (const [maker, player] of [['native', 'node'], ['node', 'native']]) {
        const recording = path.join(dirs[maker], 'out', 'run.rec');
        const replay = {};
        for (const which of [player, maker]) {
          const d = scratch(`replay-${which}`);
          fs.copyFileSync(recording, path.join(d, 'made.rec'));
          replay[which] = { dir: d, result: run(which, ['--headless', '--replay', 'made.rec', '--wav', 'again.wav', '--record', 'again.rec', ...sound], d) };
        }
        try {
          assert.equal(replay[player].result.code, 0, `${player} replaying ${maker}'s: ${replay[player].result.stderr}`);
          assert.deepEqual(replay[player].result, replay[maker].result, 'exit code and messages of the replays');
          const again = sameFiles(replay[maker].dir, replay[player].dir, `${maker}'s recording replayed`);
          assert.ok(again.get('again.rec').equals(fs.readFileSync(recording)), `${player} recorded ${maker}'s run again to the same text`);
          assert.ok(again.get('again.wav').equals(out.get(path.join('out', 'sound.wav'))), `${player}'s replay sounds as the run did`);
        } finally {
          for (const r of Object.values(replay)) fs.rmSync(r.dir, { recursive: true, force: true });
        }
      }
    } finally {
      for (const d of Object.values(dirs)) fs.rmSync(d, { recursive: true, force: true });
    }
  });
}
