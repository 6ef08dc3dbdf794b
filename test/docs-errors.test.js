'use strict';
// docs/api.md names, among the engine's failures, exactly the kinds the engine raises: those its
// sources under core/src/ name as ErrorKind::<kind>, by their names (an Error's `kind`), and by
// their texts those the byte-offset class raises, whose messages hold the text (the UTF-16
// object's sources, utf16_*, raise the one kind the byte class never does, and the engine's slice,
// which only the UTF-16 class has, the other). A page that lists a
// kind tells readers to handle what never comes, and a kind raised but not listed is a failure
// they cannot expect.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { KIND_NAMES, KIND_TEXTS } = require('./support/errors');
const { missingFiles } = require('./support/environment');

const root = path.resolve(__dirname, '..');
const sources = path.join(root, 'core', 'src');
// Raised by the engine's members that only the UTF-16 class calls.
const UTF16_MEMBERS_ONLY = new Set(['InsideEdited']);

test(
  'docs/api.md lists the engine failures that the engine raises, and no other',
  { skip: missingFiles('core/src', 'docs/api.md') },
  () => {
    const raised = new Set();
    const raisedInBytes = new Set();
    for (const name of fs.readdirSync(sources)) {
      const text = fs.readFileSync(path.join(sources, name), 'utf8');
      for (const [, kind] of text.matchAll(/\bErrorKind::(\w+)/g)) {
        raised.add(kind);
        if (!name.startsWith('utf16_') && !UTF16_MEMBERS_ONLY.has(kind)) raisedInBytes.add(kind);
      }
    }
    const page = fs.readFileSync(path.join(root, 'docs', 'api.md'), 'utf8');
    const kinds = Object.keys(KIND_TEXTS);
    assert.deepEqual(
      kinds.filter((kind) => page.includes(`'${KIND_NAMES[kind]}'`)),
      kinds.filter((kind) => raised.has(kind)),
    );
    assert.deepEqual(
      kinds.filter((kind) => page.includes(KIND_TEXTS[kind])),
      kinds.filter((kind) => raisedInBytes.has(kind)),
    );
  },
);

test(
  "the model's kinds are the engine's: each kind's text and name as core/src/error.cpp's table has them",
  { skip: missingFiles('core/src/error.cpp') },
  () => {
    const source = fs.readFileSync(path.join(sources, 'error.cpp'), 'utf8');
    const rows = [...source.matchAll(/^\s*\{"([^"]+)", "(\w+)"\},$/gm)].map(([, text, name]) => [text, name]);
    assert.deepEqual(
      rows,
      Object.keys(KIND_TEXTS).map((kind) => [KIND_TEXTS[kind], KIND_NAMES[kind]]),
    );
  },
);
