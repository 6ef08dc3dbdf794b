'use strict';
// The package in a browser: the example page, built by Vite with `import { Quillet } from
// 'quillet/utf16'` as it stands, against the package's files in an app's node_modules as an
// install puts them, served on localhost and driven in headless Chromium. Checks the output and
// the map of a text with non-ASCII characters and an emoji, a text that starts with U+FEFF, the
// highlight that pointing at an output character draws, and that no request leaves localhost.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { TraceMap, originalPositionFor } = require('@jridgewell/trace-mapping');

const { missingFiles, missingRollup } = require('./support/environment');

const root = path.resolve(__dirname, '..');
const CHROMIUM = '/usr/bin/chromium';
const skip = missingFiles('examples/browser') || missingRollup() || (!fs.existsSync(CHROMIUM)
  ? 'needs Debian\'s chromium'
  : !fs.existsSync(path.join(root, 'prebuilds', 'wasm32-wasi', 'quillet.wasm'))
    ? 'the WebAssembly build is not built'
    : false);

const EXPECTED = `// edited by Quillet
const message = "héllo 🌍" + "!";
function yell(text) {
  return text.toUpperCase();
}
`;

// The example page in a folder of its own, with the package's files under node_modules/quillet
// (bundlers treat CommonJS there as dependencies' code) and its dependencies beside it. The
// page's Vite configuration, which serves the checkout, is left out: an app needs none.
function installedApp(work) {
  const app = path.join(work, 'app');
  const kept = (file) => !file.endsWith('.png') && path.basename(file) !== 'vite.config.js';
  fs.cpSync(path.join(root, 'examples', 'browser'), app, { recursive: true, filter: kept });
  const installed = path.join(app, 'node_modules', 'quillet');
  for (const file of ['package.json', 'index.js', 'index.mjs', 'lib', 'wasm', path.join('prebuilds', 'wasm32-wasi')]) {
    fs.cpSync(path.join(root, file), path.join(installed, file), { recursive: true });
  }
  for (const scope of Object.keys(require(path.join(root, 'package.json')).dependencies)) {
    const link = path.join(app, 'node_modules', scope);
    fs.mkdirSync(path.dirname(link), { recursive: true });
    if (!fs.existsSync(link)) fs.symlinkSync(path.join(root, 'node_modules', scope), link, 'dir');
  }
  return app;
}

test('the example page edits and maps a text in Chromium, with nothing fetched from elsewhere', { skip, timeout: 120_000 }, async (t) => {
  const { build, preview } = await import('vite');
  const { chromium } = require('playwright-core');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-browser-'));
  t.after(() => fs.rmSync(work, { recursive: true, force: true }));
  const app = installedApp(work);
  const outDir = path.join(work, 'dist');
  await build({ root: app, logLevel: 'warn', build: { outDir, emptyOutDir: true } });
  const server = await preview({ root: app, logLevel: 'warn', build: { outDir }, preview: { host: '127.0.0.1', port: 0, strictPort: false } });
  t.after(() => server.close());
  const origin = server.resolvedUrls.local[0].replace(/\/$/, '');

  const context = await chromium.launchPersistentContext(path.join(work, 'profile'), {
    executablePath: CHROMIUM,
    headless: true,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    viewport: { width: 1100, height: 640 },
  });
  t.after(() => context.close());
  const elsewhere = [];
  await context.route('**/*', (route) => {
    const { hostname } = new URL(route.request().url());
    if (hostname === '127.0.0.1' || hostname === 'localhost') return route.continue();
    elsewhere.push(route.request().url());
    return route.abort();
  });
  const page = context.pages()[0] ?? (await context.newPage());
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${origin}/`);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30_000 });
  assert.deepEqual(errors, []);

  const { original, output, map } = await page.evaluate(() => window.quilletExample);
  assert.equal(output, EXPECTED);
  assert.deepEqual(map.sources, ['greeting.js']);
  assert.deepEqual(map.sourcesContent, [original]);
  // Positions count UTF-16 code units on both sides: the emoji is two of them.
  const traced = new TraceMap(map);
  const from = (line, column) => {
    const { line: l, column: c } = originalPositionFor(traced, { line: line + 1, column });
    return l === null ? null : [l - 1, c];
  };
  const position = (text, needle) => {
    const before = text.slice(0, text.indexOf(needle)).split('\n');
    return [before.length - 1, before.at(-1).length];
  };
  for (const needle of ['é', '🌍', '"héllo', 'function', 'text.toUpperCase']) {
    assert.deepEqual(from(...position(output, needle)), position(original, needle), needle);
  }
  assert.deepEqual(from(...position(output, 'message')), position(original, 'greeting'));
  assert.deepEqual(from(0, 3), null);
  // The browser's TextDecoder drops a leading U+FEFF unless told to keep it.
  const marked = '\ufeffconst answer = 42;\n';
  assert.equal(await page.evaluate((text) => new window.quilletExample.Quillet(text).toString(), marked), marked);

  // Pointing at an output character lights it and the original character it comes from.
  const lit = async (line, column) => {
    await page.hover(`#output span[data-line="${line}"][data-column="${column}"]`);
    return page.$$eval('#original span.lit', (spans) => spans.map((s) => [Number(s.dataset.line), Number(s.dataset.column), s.textContent]));
  };
  const [emojiLine, emojiColumn] = position(output, '🌍');
  assert.deepEqual(await lit(emojiLine, emojiColumn), [[...position(original, '🌍'), '🌍']]);
  const [yLine, yColumn] = position(output, 'yell');
  assert.deepEqual(await lit(yLine, yColumn + 2), [[...position(original, 'shout'), 's']]);
  assert.deepEqual(await lit(0, 3), []);
  assert.match(await page.textContent('#where'), /was inserted: no original/);

  const [eLine, eColumn] = position(output, 'é');
  await lit(eLine, eColumn);
  const screenshot = process.env.QUILLET_SCREENSHOT || path.join(work, 'screenshot.png');
  await page.screenshot({ path: screenshot, fullPage: true });
  assert.deepEqual(elsewhere, []);
});
