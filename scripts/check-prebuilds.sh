#!/usr/bin/env bash
# Checks the ELF of every Linux prebuild in the package tarball by the rules the prebuild passed
# after linking (scripts/elf-check.js): machine type matching its folder, shared libraries needed
# only from the C library, glibc symbol versions within the floor that package.json states as
# "glibcFloor": { "GLIBC": "x.y" }, stripped, and the Node-API entry points as the only exported
# symbols.
# Usage: [QUILLET_TARBALL=quillet-x.y.z.tgz] check-prebuilds.sh
set -euo pipefail
source "$(dirname "$0")/checks-common.sh"
need readelf binutils

package="$work/prebuilds-package"
unpack "$(package_tarball)" "$package"

node - "$root" "$package" <<'JS'
const fs = require('node:fs');
const path = require('node:path');
const [root, packageDir] = process.argv.slice(2);
const { checkElf, linuxRules } = require(path.join(root, 'scripts', 'elf-check.js'));
const { glibcFloor } = require(path.join(packageDir, 'package.json'));
if (!glibcFloor?.GLIBC) throw new Error('package.json states no glibcFloor.GLIBC');
const entryPoints = ['napi_register_module_v1', 'node_api_module_get_api_version_v1'];
const targets = fs.readdirSync(path.join(packageDir, 'prebuilds')).filter((name) => name.startsWith('linux-'));
if (!targets.length) throw new Error('no prebuilds/linux-*/ in the package');
let failures = 0;
for (const target of targets) {
  const rules = linuxRules(target, glibcFloor);
  const file = path.join(packageDir, 'prebuilds', target, 'quillet.node');
  const { problems, summary } = rules
    ? checkElf(file, { ...rules, entryPoints })
    : { problems: [`no rules are known for the folder ${target}`], summary: '' };
  console.log(`${target}: ${summary}`);
  for (const problem of problems) console.log(`  FAIL ${problem}`);
  failures += problems.length;
}
if (failures) {
  console.error(`check-prebuilds: ${failures} failures`);
  process.exit(1);
}
console.log(`check-prebuilds: ${targets.length} prebuilds pass`);
JS
