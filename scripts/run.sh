#!/usr/bin/env bash
# Runs the Tapforge program under Wine: scripts/run.sh [switches...]
# Without a display a virtual one is used, and a screenshot of the editor is saved to build/screenshots/.
# The unattended jobs (/init, /uninit, /apply N) run to their end and pass on the program's exit code.
# The program talks to the simulated keyboard in TAPFORGE_SIMULATED_KEYBOARD (a Linux folder, handed to the
# program as a Windows path; build/keyboard when unset; "none" for the system's own devices). After a job the
# simulated keyboard's readable dump (image.txt) is printed. The editor starts with the default profiles of
# /init when the prefix has no profiles yet.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"

"$here/setup.sh" || exit 1
"$here/build.sh" win64 >/dev/null || exit 1
source "$here/wine-env.sh"
source "$here/display.sh"
"$here/wine-prefix.sh" || exit 1

program="$root/build/win64/bin/Tapforge.exe"
own_display=0
if ! { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }; then
  start_display || exit 1
  own_display=1
  trap 'timeout -k 5 30 wineserver -k >/dev/null 2>&1; stop_display' EXIT
fi

# After the display: the first Wine program of a session must find it.
simulated="${TAPFORGE_SIMULATED_KEYBOARD:-$root/build/keyboard}"
if [ "$simulated" = none ]; then
  simulated=""
  unset TAPFORGE_SIMULATED_KEYBOARD
elif [[ "$simulated" == /* ]]; then
  mkdir -p "$simulated"
  TAPFORGE_SIMULATED_KEYBOARD="$(timeout 60 winepath -w "$simulated" 2>/dev/null | tr -d '\r')"
  export TAPFORGE_SIMULATED_KEYBOARD
fi

# Start-menu shortcuts for the application chooser (once per prefix).
"$here/start-menu.sh" || echo "run: some Start-menu shortcuts could not be made" >&2

case "${1:-}" in
  [/-][iI][nN][iI][tT] | [/-][uU][nN][iI][nN][iI][tT] | [/-][aA][pP][pP][lL][yY])
    "$here/wine-exec.sh" "$program" "$@"
    status=$?
    echo "run: Tapforge.exe $* ended with exit code $status"
    if [[ "$simulated" == /* && -f "$simulated/image.txt" ]]; then
      echo "run: the simulated keyboard now holds ($simulated/image.txt):"
      cat "$simulated/image.txt"
    fi
    exit "$status"
    ;;
esac

# The editor without profiles shows empty tabs: give it the default ones first.
if ! find "$WINEPREFIX/drive_c/users" -ipath '*/Local/Halvern/Tapforge/Ini/Profile.ini' 2>/dev/null | grep -q .; then
  echo "run: no profiles yet, creating the default ones (/init)"
  "$here/wine-exec.sh" "$program" /init >/dev/null 2>&1 || echo "run: /init failed" >&2
fi

if [ "$own_display" -eq 0 ]; then
  timeout -k 10 "${TAPFORGE_RUN_TIMEOUT:-86400}" wine "$program" "$@" 2>&1 | tr -d '\r'
  exit "${PIPESTATUS[0]}"
fi
wine "$program" "$@" 2>&1 | tr -d '\r' &
sleep "${TAPFORGE_SCREENSHOT_DELAY:-4}"
mkdir -p "$root/build/screenshots"
shot="$root/build/screenshots/tapforge-$(date +%Y%m%d-%H%M%S).png"
import -window root "$shot" && echo "run: screenshot saved to $shot"
