#!/usr/bin/env bash
# Compiles the usage files of the type declarations with `tsc --strict --noEmit`; a call the
# declarations accept but the binding refuses shows up as an unused `@ts-expect-error`. Each
# folder of test/types/ is one module resolution: nodenext (test/types/) and node16
# (test/types/node16/) with the pinned TypeScript, node10 (test/types/node10/), which TypeScript
# 7 no longer has, with TypeScript 5, whose users still resolve so. Needs no native build: on a
# fresh machine it installs Node.js and the dev dependencies only, and fetches TypeScript 5.
set -euo pipefail
source "$(dirname "$0")/checks-common.sh"
cd "$root"
if [ ! -x node_modules/.bin/tsc ]; then
  npm ci --ignore-scripts
fi
node_modules/.bin/tsc -p test/types
node_modules/.bin/tsc -p test/types/node16
typescript5="$work/typescript-5.9.3"
fetch_package typescript@5.9.3 "$typescript5" bin/tsc
node "$typescript5/bin/tsc" -p test/types/node10
echo "type declarations: usage files compile under nodenext, node16 and node10"
