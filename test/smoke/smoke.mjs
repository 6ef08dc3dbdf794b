// Usage: smoke.mjs [package folder or module path], by default this checkout. Loads it with
// import (a folder through its package.json, as a consumer's import would) and runs the same
// smoke cases as smoke.cjs; exits non-zero when any fails.
import { readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import { fileURLToPath, pathToFileURL } from 'node:url';
import smoke from './cases.cjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const target = path.resolve(process.argv[2] ?? path.join(here, '..', '..'));

// The conditions an `import` under Node.js matches. At each level of the exports map the first key
// in object order that is one of them is taken, as Node.js takes it.
const CONDITIONS = new Set(['node', 'import', 'default']);

function conditional(target) {
  if (target === null || typeof target !== 'object') return target;
  const key = Object.keys(target).find((condition) => CONDITIONS.has(condition));
  return key === undefined ? undefined : conditional(target[key]);
}

// The file an `import` of the package name resolves to.
function entryOf(folder) {
  const manifest = JSON.parse(readFileSync(path.join(folder, 'package.json'), 'utf8'));
  const entry = conditional(manifest.exports?.['.'] ?? manifest.exports) ?? manifest.main ?? 'index.js';
  return path.join(folder, entry);
}

const entry = statSync(target).isDirectory() ? entryOf(target) : target;
console.log(`import ${entry}`);
process.exitCode = smoke.run(await import(pathToFileURL(entry).href)) === 0 ? 0 : 1;
