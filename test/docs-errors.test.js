'use strict';
// docs/api.md names, among the engine's failures, exactly the kinds the engine raises: those its
// sources under core/src/ name as ErrorKind::<kind>. The enum keeps kinds that nothing raises, for
// the fixed order of its texts; a page that lists one tells readers to handle what never comes,
// and a kind raised but not listed is a failure they cannot expect.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { KIND_TEXTS } = require('./support/errors');
const { missingFiles } = require('./support/environment');

const root = path.resolve(__dirname, '..');
const sources = path.join(root, 'core', 'src');

test('docs/api.md lists the engine failures that the engine raises, and no other', { skip: missingFiles('core/src', 'docs/api.md') }, () => {
  const raised = new Set();
  for (const name of fs.readdirSync(sources)) {
    const text = fs.readFileSync(path.join(sources, name), 'utf8');
    for (const [, kind] of text.matchAll(/\bErrorKind::(\w+)/g)) raised.add(kind);
  }
  const page = fs.readFileSync(path.join(root, 'docs', 'api.md'), 'utf8');
  const documented = Object.keys(KIND_TEXTS).filter((kind) => page.includes(KIND_TEXTS[kind]));
  assert.deepEqual(documented, Object.keys(KIND_TEXTS).filter((kind) => raised.has(kind)));
});
