'use strict';
// A real Rollup build through the example plugin, on a small project whose lines carry non-ASCII
// text and emoji before the names they rename: every renamed name of the bundle must lead back,
// through Rollup's combined map, to the old name in its original file, line and column, under
// that name.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { checkoutModule, missingFiles, missingRollup } = require('./support/environment');
const { tracedRenames } = require('./support/traced-renames');

const skip = missingRollup() || missingFiles('examples/rollup-plugin.js');
const quilletPlugin = checkoutModule('examples/rollup-plugin.js');

const PROJECT = path.join(__dirname, 'fixtures', 'renames');
const RENAMES = { visitorName: 'who', greetVisitor: 'welcome', greeting: 'message', farewells: 'goodbyes' };
// What survives of each name in the bundle: Rollup drops import and export specifiers and the
// unused export of words.js, the plugin drops the console statements.
const SURVIVORS = { who: 5, welcome: 3, message: 2, goodbyes: 2 };

async function bundle() {
  const build = await require('rollup').rollup({
    input: path.join(PROJECT, 'main.js'),
    plugins: [quilletPlugin({ renames: RENAMES, banner: 'edited by quillet' })],
    onwarn: (warning) => assert.fail(`rollup warned: ${warning.message}`),
  });
  const { output } = await build.generate({ format: 'es', sourcemap: true, file: path.join(PROJECT, 'bundle.js') });
  await build.close();
  return output[0];
}

test('a Rollup bundle maps every renamed name back to its original place', { skip }, async () => {
  const { code, map } = await bundle();
  assert.doesNotMatch(code, /console\./);
  assert.match(code, /'Zoë 🐧'/);
  assert.match(code, /'👋🏻 🚀'/);
  for (const oldName of Object.keys(RENAMES)) assert.doesNotMatch(code, new RegExp(`\\b${oldName}\\b`));

  const found = tracedRenames(code, map, RENAMES, PROJECT);
  for (const [name, places] of Object.entries(found)) {
    assert.equal(new Set(places).size, SURVIVORS[name], `${name}: ${places.join(', ')}`);
  }
  // Both original lines with emoji before the names, and the one with an arrow.
  assert.ok(found.message.includes('greet.js:6:12') && found.who.includes('greet.js:6:28'), found.who.join(', '));
  assert.ok(found.welcome.includes('main.js:8:20') && found.welcome.includes('main.js:8:75'), found.welcome.join(', '));
});
