#!/usr/bin/env bash
# Runs the Tapforge program under Wine: scripts/run.sh [switches...]
# Without a display a virtual one is used, and a screenshot of the editor is saved to build/screenshots/.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"

"$here/setup.sh" || exit 1
"$here/build.sh" win64 >/dev/null || exit 1
source "$here/wine-env.sh"
source "$here/display.sh"
"$here/wine-prefix.sh" || exit 1

program="$root/build/win64/bin/Tapforge.exe"
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  timeout -k 10 "${TAPFORGE_RUN_TIMEOUT:-86400}" wine "$program" "$@" 2>&1 | tr -d '\r'
  exit "${PIPESTATUS[0]}"
fi

start_display || exit 1
trap 'timeout -k 5 30 wineserver -k >/dev/null 2>&1; stop_display' EXIT
wine "$program" "$@" 2>&1 | tr -d '\r' &
sleep "${TAPFORGE_SCREENSHOT_DELAY:-4}"
mkdir -p "$root/build/screenshots"
shot="$root/build/screenshots/tapforge-$(date +%Y%m%d-%H%M%S).png"
import -window root "$shot" && echo "run: screenshot saved to $shot"
