'use strict';
// The job a build tool's transform does, over a real source tree: for every .js file of the
// `three` package's src/, every identifier acorn finds is overwritten by its name and "_", then
// toString and toSourcemapString with the content (hires false, source and file named). Each
// class is given the positions its users have: quillet/utf16 and the fast peer acorn's UTF-16
// indices as they are, the byte class the byte offsets that ByteOffsets makes of them inside the
// job, as a caller of the byte class must. The floor is what the host itself pays for the two
// results: the edited text joined from slices of the original, and the JSON escaping of the
// original for sourcesContent. Parsing is done once, before timing: every class is handed the
// same positions.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const acorn = require('acorn');
const { Quillet: ByteQuillet, ByteOffsets } = require('..');
const { Quillet } = require('../utf16.js');
const { Quillet: FastPeer } = require('./peers/fast/utf16');
const { measure } = require('./harness');
const { Utf16Wasm } = require('./wasm');

const OVERWRITE = { contentOnly: false };
const SOURCES = path.join(__dirname, '..', 'node_modules', 'three', 'src');

function* javascriptFiles(folder) {
  for (const entry of fs.readdirSync(folder, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const file = path.join(folder, entry.name);
    if (entry.isDirectory()) yield* javascriptFiles(file);
    else if (entry.name.endsWith('.js')) yield file;
  }
}

// One record per file, of one shape: `starts`, `ends` and `names` hold the identifiers in
// source order, positions in UTF-16 code units.
function parsedFiles() {
  return [...javascriptFiles(SOURCES)].map((file) => {
    const text = fs.readFileSync(file, 'utf8');
    const starts = [];
    const ends = [];
    const names = [];
    for (const token of acorn.tokenizer(text, { ecmaVersion: 'latest', sourceType: 'module' })) {
      if (token.type.label !== 'name') continue;
      starts.push(token.start);
      ends.push(token.end);
      names.push(`${token.value}_`);
    }
    const source = path.relative(SOURCES, file).split(path.sep).join('/');
    const options = { includeContent: true, hires: false, source, file: source.replace(/\.js$/, '.out.js') };
    return { text, starts, ends, names, options };
  });
}

const withIndices = (Class) => (files) =>
  files.map(({ text, starts, ends, names, options }) => {
    const q = new Class(text);
    for (let i = 0; i < starts.length; i++) q.overwrite(starts[i], ends[i], names[i], OVERWRITE);
    return [q.toString(), q.toSourcemapString(options)];
  });

const withByteOffsets = (files) =>
  files.map(({ text, starts, ends, names, options }) => {
    const q = new ByteQuillet(text);
    const offsets = new ByteOffsets(text);
    for (let i = 0; i < starts.length; i++)
      q.overwrite(offsets.of(starts[i]), offsets.of(ends[i]), names[i], OVERWRITE);
    return [q.toString(), q.toSourcemapString(options)];
  });

const floor = (files) =>
  files.map(({ text, starts, ends, names }) => {
    let output = '';
    let at = 0;
    for (let i = 0; i < starts.length; i++) {
      output += text.slice(at, starts[i]) + names[i];
      at = ends[i];
    }
    output += text.slice(at);
    return [output.length, JSON.stringify(text).length];
  });

async function main() {
  const files = parsedFiles();
  const bytes = files.reduce((sum, { text }) => sum + Buffer.byteLength(text), 0);
  const identifiers = files.reduce((sum, { starts }) => sum + starts.length, 0);
  console.log(
    `\n## The build job (three's src/: ${files.length} files, ${bytes.toLocaleString('en')} bytes, ${identifiers.toLocaleString('en')} identifiers)`,
  );

  const peers = ['fast peer', 'floor: the output joined and the content escaped'];
  const wasm = Utf16Wasm;
  const { results } = await measure(
    'every file: overwrite every identifier, then toString and toSourcemapString with the content',
    [
      { name: peers[0], run: () => withIndices(FastPeer)(files) },
      { name: peers[1], run: () => floor(files) },
      { name: 'quillet/utf16, native', run: () => withIndices(Quillet)(files), baseline: peers },
      { name: 'byte class and ByteOffsets, native', run: () => withByteOffsets(files), baseline: peers },
      ...(wasm ? [{ name: 'quillet/utf16, WebAssembly', run: () => withIndices(wasm)(files), baseline: peers }] : []),
    ],
    { rounds: 3 },
  );
  const expected = results.get('quillet/utf16, native');
  assert.deepEqual(results.get('fast peer'), expected, 'quillet/utf16 and the fast peer built different results');
  assert.deepEqual(
    results.get('byte class and ByteOffsets, native'),
    expected,
    'the two classes built different results',
  );
  if (wasm)
    assert.deepEqual(
      results.get('quillet/utf16, WebAssembly'),
      expected,
      'the native and WebAssembly builds built different results',
    );
}

main();
