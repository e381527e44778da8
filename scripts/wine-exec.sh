#!/usr/bin/env bash
# Runs one Windows program under Wine in the project's own prefix, bounded in time, with the crash
# debugger disabled and carriage returns stripped from its output. CMake uses it as the cross-compiling
# emulator, so ctest in the win64 build runs the test binaries through it.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=wine-env.sh
source "$here/wine-env.sh"
timeout -k 10 "${TAPFORGE_WINE_TIMEOUT:-600}" wine "$@" 2>&1 | tr -d '\r'
exit "${PIPESTATUS[0]}"
