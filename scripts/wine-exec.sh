#!/usr/bin/env bash
# Runs one Windows program under Wine in the project's own prefix, bounded in time, with the crash
# debugger disabled and carriage returns stripped from its output. CMake uses it as the cross-compiling
# emulator, so ctest in the win64 build runs the test binaries through it.
#
# The output goes through a file, not a pipe: Wine's background services, started by the first program of
# a session, inherit the standard handles and would keep a pipe open long after the program ended.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=wine-env.sh
source "$here/wine-env.sh"
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
timeout -k 10 "${TAPFORGE_WINE_TIMEOUT:-300}" wine "$@" >"$output" 2>&1 </dev/null
status=$?
tr -d '\r' <"$output"
[ "$status" -ne 124 ] || echo "wine-exec: $1 did not end within ${TAPFORGE_WINE_TIMEOUT:-300} s" >&2
exit "$status"
