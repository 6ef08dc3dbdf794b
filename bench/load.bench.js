'use strict';
// The time of a fresh `require('quillet')`: the package entry choosing and loading its build in
// a new process, measured inside that process, against the floor: the same process requiring a
// trivial addon (bench/floor/floor.cpp, `npm run bench` builds it), which is what the host's own
// module loading and dlopen cost. Between them, a require of the very addon file the entry
// loads: what is left of the entry's time past it is the entry's own choosing. Each figure is
// the median over fresh processes.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { machine } = require('./harness');

const root = path.resolve(__dirname, '..');
const FLOOR = path.join(root, 'build', 'bench', 'floor.node');
const PROCESSES = 40;
const GOAL_MS = 5;

// The child, which prints the milliseconds it spends in one require of the path it is given. It
// runs from a file, as a program that requires the package does: `node -e` loads node:crypto and
// streams before the code runs, which would hide what the entry's checks cost.
const child = `
  const start = process.hrtime.bigint();
  require(process.argv[2]);
  console.log(Number(process.hrtime.bigint() - start) / 1e6);
`;

function medianMs(script, entry, env) {
  const times = [];
  for (let i = 0; i < PROCESSES; i++) {
    times.push(Number(execFileSync(process.execPath, [script, entry], { encoding: 'utf8', env })));
  }
  return times.sort((a, b) => a - b)[Math.floor(times.length / 2)];
}

// A folder holding what an install of the package holds of the entry, with `root`'s prebuilds
// and no source build, so that the entry goes the way it goes for users. Without `manifest`, it
// lacks prebuilds/manifest.json, and the entry loads the prebuild unchecked: the difference is
// what checking the addon's size and CRC-32 costs.
function installedCopy(manifest) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-load-'));
  for (const name of ['package.json', 'index.js', 'lib', 'wasm', 'prebuilds'])
    fs.cpSync(path.join(root, name), path.join(dir, name), { recursive: true });
  fs.symlinkSync(path.join(root, 'node_modules'), path.join(dir, 'node_modules'), 'dir');
  if (!manifest) fs.rmSync(path.join(dir, 'prebuilds', 'manifest.json'), { force: true });
  return dir;
}

function main() {
  const { QUILLET_FORCE_WASM, QUILLET_NO_WASM, ...env } = process.env;
  const loadedBy = (entry) =>
    execFileSync(process.execPath, ['-p', `require(${JSON.stringify(entry)}).loaded`], {
      encoding: 'utf8',
      env,
    }).trim();
  const installed = installedCopy(true);
  const unchecked = installedCopy(false);
  const script = path.join(installed, 'require-once.js');
  fs.writeFileSync(script, child);
  try {
    const rows = [['floor: require of a trivial addon', FLOOR]];
    for (const [where, entry] of [
      ['checkout', root],
      ['installed copy', installed],
    ]) {
      const loaded = loadedBy(entry);
      const addon =
        loaded === 'source build'
          ? path.join(entry, 'build', 'quillet.node')
          : loaded.startsWith('prebuild ')
            ? path.join(entry, 'prebuilds', loaded.slice(9), 'quillet.node')
            : undefined;
      if (addon) rows.push([`${where}: require of the addon file alone (${path.relative(entry, addon)})`, addon]);
      rows.push([`${where}: require('quillet'), which loads the ${loaded}`, entry]);
    }
    rows.push([`installed copy without prebuilds/manifest.json: require('quillet'), unchecked`, unchecked]);
    const measured = rows.map(([task, entry]) => [task, medianMs(script, entry, env)]);
    const floor = measured[0][1];
    console.log(`\n## A fresh require('quillet') (goal: under ${GOAL_MS} ms on Linux)\n\n${machine()}`);
    console.log(`\n| task | median ms over ${PROCESSES} processes | vs floor |\n|---|---:|---:|`);
    for (const [task, ms] of measured) console.log(`| ${task} | ${ms.toFixed(2)} | ${(ms / floor).toFixed(2)}x |`);
  } finally {
    for (const dir of [installed, unchecked]) fs.rmSync(dir, { recursive: true, force: true });
  }
}

main();
