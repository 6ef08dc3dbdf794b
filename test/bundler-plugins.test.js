'use strict';
// Real Vite, webpack and esbuild builds through the example plugins, on the project of the Rollup
// test (lines with non-ASCII text and emoji before the names they rename): each bundle must keep
// every renamed name leading back, through the bundler's map, to the old name in its original
// file, line and column, under that name. Which occurrences survive is each bundler's (Vite and
// esbuild rename a parameter that a module-level name now shadows); every name must keep at least
// one, and `welcome` the two on main.js's line with the arrow and the emoji, `message` the one
// on greet.js's line after its emoji.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { checkoutModule, missingEsbuild, missingFiles, missingRollup } = require('./support/environment');
const { tracedRenames } = require('./support/traced-renames');

const PROJECT = path.join(__dirname, 'fixtures', 'renames');
const RENAMES = { visitorName: 'who', greetVisitor: 'welcome', greeting: 'message', farewells: 'goodbyes' };
const OPTIONS = { renames: RENAMES, banner: 'edited by quillet' };

const plugin = (name) => checkoutModule(`examples/${name}`);
const missing = (name) => missingFiles(`examples/${name}`);

// Each bundler's build of the project: its code, its map and the folder its sources are read
// from, with the function that makes a source of its map a path.
const BUILDS = {
  async vite() {
    const { build } = await import('vite');
    const { output } = await build({
      root: PROJECT,
      configFile: false,
      logLevel: 'warn',
      plugins: [plugin('vite-plugin.js')(OPTIONS)],
      build: { write: false, minify: false, sourcemap: true, rollupOptions: { input: path.join(PROJECT, 'main.js') } },
    });
    const chunk = output.find((file) => file.type === 'chunk');
    return { code: chunk.code, map: chunk.map, from: path.join(PROJECT, 'dist', path.dirname(chunk.fileName)) };
  },
  async webpack() {
    const out = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-webpack-'));
    try {
      const stats = await new Promise((resolve, reject) =>
        require('webpack')(
          {
            mode: 'none',
            devtool: 'source-map',
            context: PROJECT,
            entry: './main.js',
            output: { path: out, filename: 'bundle.js' },
            module: {
              rules: [
                {
                  test: /\.js$/,
                  use: { loader: path.resolve(__dirname, '..', 'examples', 'webpack-loader.js'), options: OPTIONS },
                },
              ],
            },
          },
          (error, result) => (error ? reject(error) : resolve(result)),
        ),
      );
      assert.deepEqual(stats.compilation.errors, []);
      const read = (file) => fs.readFileSync(path.join(out, file), 'utf8');
      const toPath = (source) => source.replace(/^webpack:\/\/[^/]*\//, '');
      return {
        code: read('bundle.js'),
        map: JSON.parse(read('bundle.js.map')),
        from: PROJECT,
        trace: { toPath, unmappedCode: true },
      };
    } finally {
      fs.rmSync(out, { recursive: true, force: true });
    }
  },
  async esbuild() {
    const { outputFiles } = await require('esbuild').build({
      entryPoints: [path.join(PROJECT, 'main.js')],
      bundle: true,
      format: 'esm',
      sourcemap: 'external',
      write: false,
      outfile: path.join(PROJECT, 'bundle.js'),
      logLevel: 'warning',
      plugins: [plugin('esbuild-plugin.js')(OPTIONS)],
    });
    const text = (suffix) => outputFiles.find((file) => file.path.endsWith(suffix)).text;
    return { code: text('.js'), map: JSON.parse(text('.js.map')), from: PROJECT };
  },
};

// The Vite and esbuild plugins leave modules under node_modules alone, as plugins do: where the
// suite runs from an installed copy, the fixture project lies there too.
const installed = __dirname.split(/[\\/]/).includes('node_modules') && 'the fixtures lie under node_modules';

const SKIPS = {
  vite: missingRollup() || missing('vite-plugin.js') || installed,
  webpack: missing('webpack-loader.js'),
  esbuild: missingEsbuild() || missing('esbuild-plugin.js') || installed,
};

for (const [bundler, build] of Object.entries(BUILDS)) {
  test(
    `${bundler}: a bundle maps every renamed name back to its original place and name`,
    { skip: SKIPS[bundler] },
    async () => {
      const { code, map, from, trace } = await build();
      assert.doesNotMatch(code, /console\./);
      for (const oldName of Object.keys(RENAMES)) assert.doesNotMatch(code, new RegExp(`\\b${oldName}\\b`));
      const found = tracedRenames(code, map, RENAMES, from, trace);
      for (const [name, places] of Object.entries(found)) assert.ok(places.length > 0, `${name} has no occurrence`);
      assert.ok(
        found.welcome.includes('main.js:8:20') && found.welcome.includes('main.js:8:75'),
        found.welcome.join(', '),
      );
      assert.ok(found.message.includes('greet.js:6:12'), found.message.join(', '));
    },
  );
}
