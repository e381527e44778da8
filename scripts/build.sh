#!/usr/bin/env bash
# Builds one or more of the three builds into build/<name>: native (sanitized core and tests),
# win64 (Tapforge.exe and the 64-bit deliverables and tests), win32 (the 32-bit deliverables, link-checked).
# Usage: scripts/build.sh [native] [win64] [win32]   (all three when none is named)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(native win64 win32)

for name in "${builds[@]}"; do
  case "$name" in
    native) options=(-DTAPFORGE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug) ;;
    win64|win32) options=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$name.cmake" -DCMAKE_BUILD_TYPE=Release) ;;
    *) echo "build: unknown build '$name' (native, win64, win32)" >&2; exit 2 ;;
  esac
  dir="$root/build/$name"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja "${options[@]}" >/dev/null
  fi
  echo "build: $name"
  cmake --build "$dir"
done
