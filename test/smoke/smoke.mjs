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

// The file an `import` of the package name resolves to: the "." export, its conditions followed
// ("import", else "default", at every level) down to a path.
function entryOf(folder) {
  const manifest = JSON.parse(readFileSync(path.join(folder, 'package.json'), 'utf8'));
  let entry = manifest.exports?.['.'] ?? manifest.exports;
  while (entry !== null && typeof entry === 'object') entry = entry.import ?? entry.default;
  return path.join(folder, entry ?? manifest.main ?? 'index.js');
}

const entry = statSync(target).isDirectory() ? entryOf(target) : target;
console.log(`import ${entry}`);
process.exitCode = smoke.run(await import(pathToFileURL(entry).href)) === 0 ? 0 : 1;
