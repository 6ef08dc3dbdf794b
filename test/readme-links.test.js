'use strict';
// README.md is the package's page on the registry and in node_modules: every relative link and
// image in it must lead to a file that the packed package holds, or readers there follow it
// into nothing.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const root = path.resolve(__dirname, '..');

// The file list of `npm pack`, without building the prebuilds that prepack would make.
function packedFiles() {
  const npm = spawnSync('npm', ['pack', '--dry-run', '--json', '--ignore-scripts'], { cwd: root, encoding: 'utf8', shell: process.platform === 'win32' });
  if (npm.error || npm.status !== 0) return undefined;
  return new Set(JSON.parse(npm.stdout)[0].files.map((file) => file.path));
}

// The targets of inline links and images, and of reference definitions, outside code.
function relativeTargets(markdown) {
  const prose = markdown.replace(/^```[^\n]*\n[\s\S]*?^```$/gm, '').replace(/`[^`\n]*`/g, '');
  const targets = [
    ...[...prose.matchAll(/\]\(\s*<?([^)\s>]+)>?(?:\s+"[^"]*")?\s*\)/g)].map((match) => match[1]),
    ...[...prose.matchAll(/^\s*\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)/gm)].map((match) => match[1]),
  ];
  return targets.filter((target) => !/^[a-z][a-z0-9+.-]*:|^#/i.test(target)).map((target) => decodeURI(target.split('#')[0]));
}

test('the targets of links are found in markdown, and absolute ones and anchors are left out', () => {
  const markdown = [
    'See [the guide](docs/guide.md#start), ![a picture](img/a%20b.png "title") and [a site](https://example.com).',
    '[Up](#installing) and `[not](code.md)`.',
    '[ref]: notes/ref.md',
    '```js',
    'fn[0](x);',
    '```',
  ].join('\n');
  assert.deepEqual(relativeTargets(markdown), ['docs/guide.md', 'img/a b.png', 'notes/ref.md']);
});

test('every relative link of README.md leads to a file in the packed package', (t) => {
  const files = packedFiles();
  if (!files) return t.skip('npm pack cannot run here');
  const missing = relativeTargets(fs.readFileSync(path.join(root, 'README.md'), 'utf8'))
    .map((target) => path.posix.normalize(target))
    .filter((target) => !files.has(target));
  assert.deepEqual(missing, []);
});
