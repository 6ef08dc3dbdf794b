'use strict';
// The package in a browser: the example page, which imports `quillet` and `quillet/utf16` as it
// stands, against the package's files in an app's node_modules as an install puts them, bundled
// by each bundler with the configuration docs/runtimes.md gives it (Vite's build and its dev
// server, webpack, esbuild, Rollup), served on localhost and driven in headless Chromium. Checks
// the output and the map of a text with non-ASCII characters and an emoji, a text that starts
// with U+FEFF, the highlight that pointing at an output character draws, the error when the
// WebAssembly module cannot be fetched, that no request leaves localhost, and that the bundles
// run on a page whose policy refuses eval.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { TraceMap, originalPositionFor } = require('@jridgewell/trace-mapping');

const { missingFiles, missingRollup } = require('./support/environment');

const root = path.resolve(__dirname, '..');
const CHROMIUM = '/usr/bin/chromium';
const skip =
  missingFiles('examples/browser') ||
  missingRollup() ||
  (!fs.existsSync(CHROMIUM)
    ? "needs Debian's chromium"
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
// and its dependencies beside it.
function installedApp(work) {
  const app = path.join(work, 'app');
  fs.cpSync(path.join(root, 'examples', 'browser'), app, { recursive: true, filter: (file) => !file.endsWith('.png') });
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

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
// What a strict site allows: its own scripts and the compiling of WebAssembly, no eval. The
// WebAssembly build imports its class for this reason, where the native addon runs its copy as a
// script (see lib/quillet.js).
const STRICT_POLICY = "script-src 'self' 'wasm-unsafe-eval'";
// A script of the site that tells whether eval ran.
const EVAL_PROBE = 'eval-probe.js';

// `folder` served on localhost under STRICT_POLICY, with the example's page loading `script` (a
// module unless `classic`); returns the origin and the function that stops the server.
async function served(app, folder, script, { classic = false } = {}) {
  const page = fs
    .readFileSync(path.join(app, 'index.html'), 'utf8')
    .replace('<script type="module" src="./main.js">', `<script${classic ? '' : ' type="module"'} src="./${script}">`);
  fs.writeFileSync(path.join(folder, 'index.html'), page);
  fs.writeFileSync(
    path.join(folder, EVAL_PROBE),
    "try { eval('0'); window.evalRan = true; } catch { window.evalRan = false; }\n",
  );
  const server = http.createServer((request, response) => {
    const file = path.join(folder, new URL(request.url, 'http://localhost').pathname.replace(/\/$/, '/index.html'));
    if (!file.startsWith(folder) || !fs.statSync(file, { throwIfNoEntry: false })?.isFile())
      return response.writeHead(404).end();
    const type = TYPES[path.extname(file)] ?? 'application/octet-stream';
    response
      .writeHead(200, { 'content-type': type, 'content-security-policy': STRICT_POLICY })
      .end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { origin: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

// Each bundler: the page built (or, for a dev server, served) as its docs/runtimes.md setup has
// it, into `out`; gives the origin it is served on and the function that stops the server.
const BUNDLERS = {
  async 'vite build'(app, out) {
    const { build, preview } = await import('vite');
    await build({ root: app, logLevel: 'warn', build: { outDir: out, emptyOutDir: true } });
    const server = await preview({
      root: app,
      logLevel: 'warn',
      build: { outDir: out },
      preview: { host: '127.0.0.1', port: 0 },
    });
    return { origin: server.resolvedUrls.local[0].replace(/\/$/, ''), close: () => server.close() };
  },
  // The dev server pre-bundles the package; without it, it serves the package's files as they are.
  ...Object.fromEntries(
    [[], ['quillet']].map((exclude) => [
      exclude.length ? 'vite dev, quillet not pre-bundled' : 'vite dev',
      async (app, out) => {
        const { createServer } = await import('vite');
        const server = await createServer({
          root: app,
          cacheDir: out,
          logLevel: 'warn',
          optimizeDeps: { exclude },
          server: { host: '127.0.0.1', port: 0 },
        });
        await server.listen();
        return { origin: server.resolvedUrls.local[0].replace(/\/$/, ''), close: () => server.close() };
      },
    ]),
  ),
  async webpack(app, out) {
    const stats = await new Promise((resolve, reject) =>
      require('webpack')(
        {
          mode: 'production',
          target: 'web',
          context: app,
          entry: './main.js',
          output: { path: out },
        },
        (error, result) => (error ? reject(error) : resolve(result)),
      ),
    );
    assert.deepEqual(stats.compilation.errors, []);
    return served(app, out, 'main.js', { classic: true });
  },
  async esbuild(app, out) {
    await require('esbuild').build({
      absWorkingDir: app,
      entryPoints: ['main.js'],
      bundle: true,
      platform: 'browser',
      format: 'esm',
      loader: { '.wasm': 'file' },
      outdir: out,
      logLevel: 'warning',
    });
    return served(app, out, 'main.js');
  },
  async rollup(app, out) {
    const { nodeResolve } = require('@rollup/plugin-node-resolve');
    const { importMetaAssets } = require('@web/rollup-plugin-import-meta-assets');
    const bundle = await require('rollup').rollup({
      input: path.join(app, 'main.js'),
      plugins: [nodeResolve({ browser: true }), importMetaAssets()],
    });
    await bundle.write({ dir: out, format: 'es' });
    await bundle.close();
    return served(app, out, 'main.js');
  },
};

// Positions count UTF-16 code units on both sides: the emoji is two of them.
function position(text, needle) {
  const before = text.slice(0, text.indexOf(needle)).split('\n');
  return [before.length - 1, before.at(-1).length];
}

// What the page computed, checked: the output, its map and a text with a leading U+FEFF.
async function checkEdits(page) {
  const { original, output, map, loaded } = await page.evaluate(() => window.quilletExample);
  assert.equal(loaded, 'wasm');
  assert.equal(output, EXPECTED);
  assert.deepEqual(map.sources, ['greeting.js']);
  assert.deepEqual(map.sourcesContent, [original]);
  const traced = new TraceMap(map);
  const from = (line, column) => {
    const { line: l, column: c } = originalPositionFor(traced, { line: line + 1, column });
    return l === null ? null : [l - 1, c];
  };
  for (const needle of ['é', '🌍', '"héllo', 'function', 'text.toUpperCase']) {
    assert.deepEqual(from(...position(output, needle)), position(original, needle), needle);
  }
  assert.deepEqual(from(...position(output, 'message')), position(original, 'greeting'));
  assert.deepEqual(from(0, 3), null);
  // The browser's TextDecoder drops a leading U+FEFF unless told to keep it.
  const marked = '\ufeffconst answer = 42;\n';
  assert.equal(await page.evaluate((text) => new window.quilletExample.Quillet(text).toString(), marked), marked);
  return { original, output };
}

// Pointing at an output character lights it and the original character it comes from; the
// page's own script, the same in every bundle, so checked on one.
async function checkHighlight(page, { original, output }) {
  const lit = async (line, column) => {
    await page.hover(`#output span[data-line="${line}"][data-column="${column}"]`);
    return page.$$eval('#original span.lit', (spans) =>
      spans.map((s) => [Number(s.dataset.line), Number(s.dataset.column), s.textContent]),
    );
  };
  const [emojiLine, emojiColumn] = position(output, '🌍');
  assert.deepEqual(await lit(emojiLine, emojiColumn), [[...position(original, '🌍'), '🌍']]);
  const [yLine, yColumn] = position(output, 'yell');
  assert.deepEqual(await lit(yLine, yColumn + 2), [[...position(original, 'shout'), 's']]);
  assert.deepEqual(await lit(0, 3), []);
  assert.match(await page.textContent('#where'), /was inserted: no original/);
  assert.equal(await page.textContent('#loaded'), 'wasm');
  await lit(...position(output, 'é'));
}

test(
  'the example page works in Chromium through every bundler, with nothing fetched from elsewhere',
  { skip, timeout: 300_000 },
  async (t) => {
    const { chromium } = require('playwright-core');
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-browser-'));
    t.after(() => fs.rmSync(work, { recursive: true, force: true }));
    const app = installedApp(work);

    const context = await chromium.launchPersistentContext(path.join(work, 'profile'), {
      executablePath: CHROMIUM,
      headless: true,
      args: [
        '--headless',
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
      ],
      viewport: { width: 1100, height: 640 },
    });
    t.after(() => context.close());
    // The code of what the page throws, which the test's side of a page error lacks.
    await context.addInitScript(() =>
      addEventListener('error', (event) => {
        window.thrownCode = event.error?.code;
      }),
    );
    const elsewhere = [];
    await context.route('**/*', (route) => {
      const { hostname } = new URL(route.request().url());
      if (hostname === '127.0.0.1' || hostname === 'localhost') return route.continue();
      elsewhere.push(route.request().url());
      return route.abort();
    });
    // The page at `origin`, loaded until it is ready or throws: the page and what it threw.
    const opened = async (origin) => {
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(error));
      const thrown = new Promise((resolve) => page.once('pageerror', resolve));
      const ready = page.waitForSelector('body[data-ready="true"]', { timeout: 30_000 });
      ready.catch(() => {});
      await page.goto(`${origin}/`);
      await Promise.race([ready, thrown]);
      return { page, errors };
    };

    for (const [name, bundle] of Object.entries(BUNDLERS)) {
      await t.test(name, async () => {
        const { origin, close } = await bundle(app, path.join(work, name.replace(/\W+/g, '-')));
        try {
          const { page, errors } = await opened(origin);
          assert.deepEqual(
            errors.map((error) => error.message),
            [],
          );
          // The bundles served by `served` run under its policy, which refuses eval to the page's
          // own scripts (the test's evaluations pass by it).
          if (['webpack', 'esbuild', 'rollup'].includes(name)) {
            await page.addScriptTag({ url: `${origin}/${EVAL_PROBE}` });
            assert.equal(await page.evaluate(() => window.evalRan), false);
          }
          const texts = await checkEdits(page);
          if (name !== 'vite build') return page.close();
          await checkHighlight(page, texts);
          await page.screenshot({
            path: process.env.QUILLET_SCREENSHOT || path.join(work, 'screenshot.png'),
            fullPage: true,
          });
          // A module that cannot be had names the URL tried and what ships it.
          const failures = [
            ['the server answered HTTP 404', (route) => route.fulfill({ status: 404, body: '' })],
            [
              'the server answered with text/html, not a WebAssembly module',
              (route) => route.fulfill({ contentType: 'text/html', body: '<!doctype html>' }),
            ],
            ['the request failed', (route) => route.abort()],
          ];
          for (const [reason, answer] of failures) {
            await context.route('**/*.wasm', answer);
            const failed = await opened(origin);
            await context.unroute('**/*.wasm', answer);
            const [error] = failed.errors;
            assert.match(
              error?.message ?? 'no error',
              new RegExp(
                `^Quillet could not load its WebAssembly module from ${origin}/assets/quillet-[\\w-]+\\.wasm: ${reason}`,
              ),
            );
            assert.match(
              error.message,
              /optimizeDeps: \{ exclude: \['quillet'\] \}.*loader: \{ '\.wasm': 'file' \}.*importMetaAssets\(\)/,
            );
            assert.equal(await failed.page.evaluate(() => window.thrownCode), 'QUILLET_NO_BINARY');
            await failed.page.close();
          }
          await page.close();
        } finally {
          await close();
        }
      });
    }
    assert.deepEqual(elsewhere, []);
  },
);
