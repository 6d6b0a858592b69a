// What the browser tests and the benchmarks share: the page served from a
// local static server of our own, and Debian's chromium started headless by
// playwright-core with a fresh profile (playwright's own browser download is
// never used).
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');

const ROOT = path.resolve(__dirname, '..', '..');
const SITE = path.resolve(process.env.GLORPAK_WEB_BUILD || path.join(ROOT, 'build-web'), 'site');
const CHROMIUM = process.env.GLORPAK_CHROMIUM || '/usr/bin/chromium';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.png': 'image/png',
  '.rec': 'text/plain; charset=latin1', '.json': 'application/json',
};

// Serves `folder` (and files added with `put`) on 127.0.0.1 at a free port;
// counts the bytes of each response for the budgets.
function serve(folder = SITE) {
  const extra = new Map();
  const served = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    let name = decodeURIComponent(url.pathname);
    if (name.endsWith('/')) name += 'index.html';
    let body = extra.get(name);
    if (body === undefined) {
      const file = path.join(folder, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
      if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
        res.writeHead(404);
        res.end('not found');
        return;
      }
      body = fs.readFileSync(file);
    }
    served.push({ name, bytes: body.length });
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream',
      'Cache-Control': 'no-store' });
    res.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const url = `http://127.0.0.1:${server.address().port}/`;
      resolve({
        url,
        served,
        put: (name, bytes) => extra.set(name, Buffer.from(bytes)),
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}

function playwright() {
  try {
    return require('playwright-core');
  } catch (e) {
    throw new Error('playwright-core is missing: run `npm ci` in the repository (tools/setup.sh does)');
  }
}

// Headless Chromium with a profile of its own (its folder: `profile`), removed on close.
async function launch(options = {}) {
  if (!fs.existsSync(CHROMIUM)) throw new Error(`${CHROMIUM} is missing: apt-get install chromium`);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'glorpak-chromium-'));
  const args = ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-dev-shm-usage', '--mute-audio', ...(options.args || [])];
  const context = await playwright().chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args,
    ignoreDefaultArgs: ['--mute-audio'],
    viewport: options.viewport || { width: 1024, height: 800 },
    hasTouch: !!options.hasTouch,
    isMobile: !!options.isMobile,
    acceptDownloads: true,
  });
  const close = async () => {
    await context.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { context, close, profile };
}

module.exports = { ROOT, SITE, CHROMIUM, serve, launch, playwright };
