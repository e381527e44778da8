#!/usr/bin/env bash
# Builds one or more of the three builds into build/<name>: native (sanitized core and tests),
# win64 (Tapforge.exe and the 64-bit deliverables and tests), win32 (the 32-bit deliverables, link-checked).
# fuzz builds only the libFuzzer targets with clang, tsan the native tests with ThreadSanitizer (neither is
# part of the default set).
# Usage: scripts/build.sh [native] [win64] [win32] [fuzz] [tsan]   (the first three when none is named)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
builds=("$@")
# Compiler cache shared by every checkout on this machine (worktrees and CI clones compile the same sources):
# paths below the checkout's parent are hashed relative to it. The Windows builds' precompiled headers are
# cached only with the pch_defines and time_macros sloppiness (no source uses __DATE__ or __TIME__).
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$root")}" CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
[ ${#builds[@]} -gt 0 ] || builds=(native win64 win32)

for name in "${builds[@]}"; do
  targets=()
  case "$name" in
    native) options=(-DTAPFORGE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug) ;;
    win64) options=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$name.cmake" -DCMAKE_BUILD_TYPE=Release) ;;
    # Nothing 32-bit runs here: build the shipped 32-bit programs and library only.
    win32) options=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$name.cmake" -DCMAKE_BUILD_TYPE=Release)
           targets=(--target TapforgeSrv TapforgeInst TapforgeDll Appsurvey) ;;
    fuzz) options=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTAPFORGE_SANITIZE=ON -DTAPFORGE_FUZZ=ON
                   -DCMAKE_BUILD_TYPE=RelWithDebInfo)
          targets=(--target ini_fuzz head_tokenizer_fuzz loaders_fuzz) ;;
    tsan) options=(-DTAPFORGE_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
          targets=(--target tapforge_tests) ;;
    *) echo "build: unknown build '$name' (native, win64, win32, fuzz, tsan)" >&2; exit 2 ;;
  esac
  dir="$root/build/$name"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja "${options[@]}" "${launcher[@]}" >/dev/null
  fi
  echo "build: $name"
  cmake --build "$dir" "${targets[@]}"
done
