'use strict';
// The check of the bundler plugin examples: every renamed name in a bundle must lead back,
// through the bundle's map, to the old name in its original file, line and column.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const acorn = require('acorn');
const { TraceMap, originalPositionFor } = require('@jridgewell/trace-mapping');

// For each new name of `renames` (old name to new), the places "file:line:column" of the
// original its occurrences in `code` lead back to. A source of the map is read relative to
// `project`, after `toPath` (which takes off a bundler's URL scheme) when given. Every occurrence
// must have a mapping, but with `unmappedCode`: for a bundler that writes code of its own with
// the names (webpack's exports), whose occurrences there have none.
function tracedRenames(code, map, renames, project, { toPath = (source) => source, unmappedCode = false } = {}) {
  const traced = new TraceMap(map);
  const originals = new Map();
  const oldNames = Object.fromEntries(Object.entries(renames).map(([oldName, newName]) => [newName, oldName]));
  const found = Object.fromEntries(Object.values(renames).map((name) => [name, []]));
  for (const token of acorn.tokenizer(code, { ecmaVersion: 'latest', sourceType: 'module', locations: true })) {
    if (token.type.label !== 'name' || !Object.hasOwn(found, token.value)) continue;
    const { line, column } = token.loc.start;
    const back = originalPositionFor(traced, { line, column });
    if (unmappedCode && back.source === null) continue;
    assert.notEqual(back.source, null, `${token.value} at ${line}:${column} has no mapping`);
    const file = path.resolve(project, toPath(back.source));
    if (!originals.has(file)) originals.set(file, fs.readFileSync(file, 'utf8').split('\n'));
    const oldName = oldNames[token.value];
    const there = originals.get(file)[back.line - 1].slice(back.column, back.column + oldName.length);
    assert.equal(
      there,
      oldName,
      `${token.value} at ${line}:${column} leads to ${back.source} ${back.line}:${back.column}`,
    );
    // Stored names: the segment names the old name.
    assert.equal(back.name, oldName, `${token.value} at ${line}:${column} is not named ${oldName}`);
    found[token.value].push(`${path.basename(file)}:${back.line}:${back.column}`);
  }
  return found;
}

module.exports = { tracedRenames };
