'use strict';
// A real Vite build through examples/vite-input-map-plugin.js, on a module compiled from TypeScript and
// left beside its map: every renamed name of the bundle must lead back, through the composed map
// the plugin hands over and Vite's own chaining, to the old name in the .ts file.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const acorn = require('acorn');
const { TraceMap, originalPositionFor } = require('@jridgewell/trace-mapping');
const { Quillet } = require('../utf16');
const { checkoutModule, missingFiles, missingRollup } = require('./support/environment');

const skip = missingRollup() || missingFiles('examples/vite-input-map-plugin.js');
const quilletVitePlugin = checkoutModule('examples/vite-input-map-plugin.js');

// Lines with emoji before the names, so that UTF-16 columns matter.
const TYPESCRIPT = [
  'export function greetVisitor(visitorName: string): string {',
  "  const greeting: string = '👋🏻 hello, ' + visitorName;",
  "  return greeting + ' 🚀 ' + visitorName;",
  '}',
  '',
].join('\n');
const RENAMES = { visitorName: 'who', greeting: 'message' };

// The "compiler": the type annotations removed, with the map of that edit beside the output.
function compile(folder) {
  const q = new Quillet(TYPESCRIPT);
  for (const match of TYPESCRIPT.matchAll(/: string/g)) q.remove(match.index, match.index + match[0].length);
  fs.writeFileSync(path.join(folder, 'greet.js'), `${q.toString()}//# sourceMappingURL=greet.js.map\n`);
  fs.writeFileSync(
    path.join(folder, 'greet.js.map'),
    q.toSourcemapString({ source: 'greet.ts', includeContent: true, hires: true }),
  );
}

test('a Vite bundle maps every renamed name back to its place in the TypeScript source', { skip }, async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-vite-'));
  try {
    compile(folder);
    const { build } = await import('vite');
    const [{ output }] = [].concat(
      await build({
        root: folder,
        logLevel: 'warn',
        configFile: false,
        plugins: [quilletVitePlugin({ renames: RENAMES })],
        build: {
          write: false,
          minify: false,
          sourcemap: true,
          lib: { entry: path.join(folder, 'greet.js'), formats: ['es'], fileName: 'bundle' },
        },
      }),
    );
    const chunk = output.find((file) => file.type === 'chunk');
    assert.doesNotMatch(chunk.code, /visitorName|greeting/);
    assert.deepEqual(chunk.map.sourcesContent, [TYPESCRIPT]);
    const traced = new TraceMap(chunk.map);
    const lines = TYPESCRIPT.split('\n');
    let checked = 0;
    for (const token of acorn.tokenizer(chunk.code, { ecmaVersion: 'latest', sourceType: 'module', locations: true })) {
      const oldName = Object.keys(RENAMES).find((name) => RENAMES[name] === token.value);
      if (token.type.label !== 'name' || oldName === undefined) continue;
      const back = originalPositionFor(traced, token.loc.start);
      assert.equal(path.basename(back.source), 'greet.ts');
      assert.equal(
        lines[back.line - 1].slice(back.column, back.column + oldName.length),
        oldName,
        `${token.value} at ${token.loc.start.line}:${token.loc.start.column}`,
      );
      checked++;
    }
    assert.equal(checked, 5);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
