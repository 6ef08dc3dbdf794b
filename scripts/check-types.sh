#!/usr/bin/env bash
# Compiles the usage files of the type declarations with `tsc --strict --noEmit`; a call the
# declarations accept but the binding refuses shows up as an unused `@ts-expect-error`. Needs no
# native build: on a fresh machine it installs Node.js and the dev dependencies only.
set -euo pipefail
source "$(dirname "$0")/checks-common.sh"
cd "$root"
if [ ! -x node_modules/.bin/tsc ]; then
  npm ci --ignore-scripts
fi
node_modules/.bin/tsc --strict --noEmit -p test/types
echo "type declarations: usage files compile"
