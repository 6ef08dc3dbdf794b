'use strict';
// README.md is the package's page on the registry and in node_modules, and docs/ ships beside it:
// every relative link and image in them must lead to a file that the packed package holds, or
// readers there follow it into nothing. The pages only the repository holds (CONTRIBUTING.md,
// bench/RESULTS.md) may link to any file of the checkout.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const root = path.resolve(__dirname, '..');

// The file list of `npm pack`, without building the prebuilds that prepack would make.
function packedFiles() {
  const npm = spawnSync('npm', ['pack', '--dry-run', '--json', '--ignore-scripts'], {
    cwd: root,
    encoding: 'utf8',
    shell: process.platform === 'win32',
  });
  if (npm.error || npm.status !== 0) return undefined;
  return new Set(JSON.parse(npm.stdout)[0].files.map((file) => file.path));
}

// The targets of inline links and images, and of reference definitions, outside code, but for
// absolute URLs; anchors stay on them.
function linkTargets(markdown) {
  const prose = markdown.replace(/^```[^\n]*\n[\s\S]*?^```$/gm, '').replace(/`[^`\n]*`/g, '');
  const targets = [
    ...[...prose.matchAll(/\]\(\s*<?([^)\s>]+)>?(?:\s+"[^"]*")?\s*\)/g)].map((match) => match[1]),
    ...[...prose.matchAll(/^\s*\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)/gm)].map((match) => match[1]),
  ];
  return targets.filter((target) => !/^[a-z][a-z0-9+.-]*:/i.test(target)).map(decodeURI);
}

// The files that links lead to, without their anchors.
function relativeTargets(markdown) {
  return linkTargets(markdown)
    .filter((target) => !target.startsWith('#'))
    .map((target) => target.split('#')[0]);
}

// The anchors a page's headings get where the registry and the repository render it: the text
// in lower case, punctuation dropped, spaces made hyphens.
function headingAnchors(markdown) {
  const prose = markdown.replace(/^```[^\n]*\n[\s\S]*?^```$/gm, '');
  return new Set(
    [...prose.matchAll(/^#{1,6} (.+)$/gm)].map((match) =>
      match[1]
        .trim()
        .toLowerCase()
        .replace(/[^\p{L}\p{N} _-]/gu, '')
        .replace(/ /g, '-'),
    ),
  );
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

// The targets of `page`'s relative links that `exists` does not find, as paths from the root.
function missingTargets(page, exists) {
  return relativeTargets(fs.readFileSync(path.join(root, page), 'utf8'))
    .map((target) => path.posix.join(path.posix.dirname(page), target))
    .filter((target) => !exists(target))
    .map((target) => `${page}: ${target}`);
}

test('the anchor of a heading is its text in lower case, without punctuation, hyphens for spaces', () => {
  const markdown =
    '# Quillet\n## Windows, emulated\n### `toString` of long results (2026-12-26)\n```sh\n# not a heading\n```';
  assert.deepEqual(
    [...headingAnchors(markdown)],
    ['quillet', 'windows-emulated', 'tostring-of-long-results-2026-12-26'],
  );
});

test('every anchor of README.md, docs/ and CONTRIBUTING.md names a heading of its page', () => {
  const pages = [
    'README.md',
    'CONTRIBUTING.md',
    ...fs.readdirSync(path.join(root, 'docs')).map((name) => `docs/${name}`),
  ].filter((page) => page.endsWith('.md') && fs.existsSync(path.join(root, page)));
  const unknown = pages.flatMap((page) =>
    linkTargets(fs.readFileSync(path.join(root, page), 'utf8'))
      .filter((target) => target.includes('#'))
      .map((target) => {
        const [file, anchor] = target.split('#');
        return { target: file ? path.posix.join(path.posix.dirname(page), file) : page, anchor };
      })
      .filter(
        ({ target, anchor }) =>
          !/\.md$/.test(target) || !headingAnchors(fs.readFileSync(path.join(root, target), 'utf8')).has(anchor),
      )
      .map(({ target, anchor }) => `${page}: ${target}#${anchor}`),
  );
  assert.deepEqual(unknown, []);
});

test('every relative link of README.md and docs/ leads to a file in the packed package', (t) => {
  const files = packedFiles();
  if (!files) return t.skip('npm pack cannot run here');
  const pages = ['README.md', ...[...files].filter((file) => /^docs\/.*\.md$/.test(file))];
  assert.ok(pages.includes('docs/api.md'), 'the package ships docs/');
  assert.deepEqual(
    pages.flatMap((page) => missingTargets(page, (target) => files.has(target))),
    [],
  );
});

test('every relative link of the pages kept in the repository leads to a file of the checkout', (t) => {
  const pages = ['CONTRIBUTING.md', 'bench/RESULTS.md'].filter((page) => fs.existsSync(path.join(root, page)));
  if (pages.length === 0) return t.skip('an installed copy, which holds neither page');
  assert.deepEqual(
    pages.flatMap((page) => missingTargets(page, (target) => fs.existsSync(path.join(root, target)))),
    [],
  );
});
