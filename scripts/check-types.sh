#!/usr/bin/env bash
# Compiles the usage files of the type declarations in strict mode; a call the declarations
# accept but the binding refuses shows up as an unused `@ts-expect-error`. Needs the dev
# dependencies (`npm ci`).
set -euo pipefail
cd "$(dirname "$0")/.."
npx --no-install tsc --strict --noEmit -p test/types
echo "type declarations: usage files compile"
