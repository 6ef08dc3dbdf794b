#!/usr/bin/env bash
# Checks every C++ file the checkout tracks against .clang-format with Debian's clang-format-16,
# changing nothing, and checks that no line of them passes 100 columns (clang-format leaves some
# long lines alone, such as string literals it cannot split). Prints the files that drift and
# the long lines, and exits non-zero when there is any. To format the files in place:
#   git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-16 -i
# Usage: check-format.sh
set -euo pipefail
source "$(dirname "$0")/checks-common.sh"
need clang-format-16 clang-format-16
cd "$root"

mapfile -d '' -t files < <(git ls-files -z '*.cpp' '*.h')
drifting=()
for file in "${files[@]}"; do
  clang-format-16 --dry-run --Werror "$file" >/dev/null 2>&1 || drifting+=("$file")
done
# Columns count characters, so the UTF-8 in comments counts once per character.
long="$(LC_ALL=C.UTF-8 grep -n -E '^.{101,}' "${files[@]}" | cut -d: -f1,2 || true)"

if [ "${#drifting[@]}" -gt 0 ]; then
  echo "check-format: ${#drifting[@]} of ${#files[@]} files drift from .clang-format:" >&2
  printf '  %s\n' "${drifting[@]}" >&2
fi
if [ -n "$long" ]; then
  echo "check-format: lines past 100 columns:" >&2
  sed 's/^/  /' <<<"$long" >&2
fi
[ "${#drifting[@]}" -eq 0 ] && [ -z "$long" ] || exit 1
echo "check-format: ${#files[@]} files as .clang-format has them"
