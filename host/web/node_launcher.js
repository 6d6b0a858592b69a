#!/usr/bin/env node
// glorpak for node: the browser's core with the headless command line, the
// same options, scripts and files as the native `glorpak --headless`.
'use strict';
const fs = require('fs');
const path = require('path');
const createGlorpak = require('./glorpak-core.js');

// The WebAssembly is read here rather than fetched by the loader: node's own
// fetch does not take file paths.
createGlorpak({
  wasmBinary: fs.readFileSync(path.join(__dirname, 'glorpak-core.wasm')),
  arguments: process.argv.slice(2),
  thisProgram: 'glorpak',
});
