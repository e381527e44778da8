#!/usr/bin/env bash
# Fails when a tracked C++ source file differs from what clang-format (with the tree's .clang-format) makes
# of it; lists the files. Run `clang-format -i FILE` to mend one.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root" || exit 2
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed" >&2; exit 2; }
bad=0
while IFS= read -r file; do
  [ -f "$file" ] || continue
  if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "check-format: $file is not formatted"
    bad=$((bad + 1))
  fi
done < <(git ls-files '*.cpp' '*.h' '*.c')
[ "$bad" -eq 0 ] && echo "check-format: every source file is formatted"
[ "$bad" -eq 0 ]
