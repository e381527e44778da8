#!/usr/bin/env bash
# Screenshots of the editor's main window against the simulated keyboard with the default profiles:
# build/screenshots/editor-1920_1080.png, editor-4k.png (on a 3840 x 2160 display), editor-dpirate125.png,
# and editor-languages.png, one sheet of the window in all twelve languages.
# Needs build/win64/bin/Tapforge.exe (scripts/build.sh win64).
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
source "$here/wine-env.sh"
"$here/wine-prefix.sh" || exit 1

program="$root/build/win64/bin/Tapforge.exe"
shots="$root/build/screenshots"
work="$root/build/editor-shots"
[ -f "$program" ] || { echo "editor-shots: $program is missing (scripts/build.sh win64)" >&2; exit 1; }
mkdir -p "$shots" "$work/keyboard"

xvfb_pid=""
# A virtual display of the size given (the skin set follows the screen's size).
start_screen() {
  stop_screen
  local number
  for number in $(seq 161 200); do
    [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] && continue
    Xvfb ":$number" -screen 0 "$1x24" -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$number"
    for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    kill "$xvfb_pid" 2>/dev/null; xvfb_pid=""
  done
  echo "editor-shots: no virtual display" >&2
  exit 1
}
stop_screen() {
  timeout -k 5 30 wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}
trap stop_screen EXIT
start_screen 1920x1080
timeout -k 5 30 wineserver -p
TAPFORGE_SIMULATED_KEYBOARD="$(timeout 60 winepath -w "$work/keyboard" 2>/dev/null | tr -d '\r')"
export TAPFORGE_SIMULATED_KEYBOARD
if ! find "$WINEPREFIX/drive_c/users" -ipath '*/Local/Halvern/Tapforge/Ini/Profile.ini' 2>/dev/null | grep -q .; then
  timeout -k 10 120 wine "$program" /init >/dev/null 2>&1
fi

failed=0
shoot() {  # output-file switches...
  local out="$1"
  shift
  timeout -k 5 120 wine "$program" "$@" >"$work/run.log" 2>&1 &
  local pid=$! geometry=""
  window_geometry() {
    # "WxH+x+y  +X+Y": the size, then the place on the screen.
    geometry="$(xwininfo -root -tree 2>/dev/null | grep '"Tavik Tapforge"' |
      sed -nE 's/.* ([0-9]+)x([0-9]+)[+-][0-9]+[+-][0-9]+ +\+([0-9]+)\+([0-9]+).*/\1 \2 \3 \4/p' |
      sort -k1,1nr | awk 'NR == 1 { printf "%dx%d+%d+%d", $1, $2, $3, $4 }')"
  }
  for _ in $(seq 1 300); do
    window_geometry
    [ -n "$geometry" ] && break
    sleep 0.1
  done
  # The window takes its size during its initialisation, and the start-up animation lasts about half a
  # second (a loaded machine may stretch both).
  sleep "${TAPFORGE_SHOT_DELAY:-6}"
  window_geometry
  if [ -n "$geometry" ] && import -window root -crop "$geometry" +repage "$out"; then
    echo "editor-shots: saved ${out#"$root/"}"
  else
    echo "editor-shots: no window for $*" >&2
    failed=$((failed + 1))
  fi
  timeout -k 5 30 wineserver -k >/dev/null 2>&1 || true
  wait "$pid" 2>/dev/null
  timeout -k 5 30 wineserver -p
}

shoot "$shots/editor-1920_1080.png"
shoot "$shots/editor-dpirate125.png" /dpirate 125

# English, traditional and simplified Chinese, Arabic, German, Spanish, French, Italian, Japanese, Korean,
# Portuguese, Russian.
pages=()
for id in ${TAPFORGE_SHOT_LANGUAGES:-409 404 804 401 407 40A 40C 410 411 412 416 419}; do
  shoot "$work/lang-$id.png" /langid "$id"
  [ -f "$work/lang-$id.png" ] && pages+=("$work/lang-$id.png")
done
start_screen 3840x2160
timeout -k 5 30 wineserver -p
shoot "$shots/editor-4k.png"
if [ ${#pages[@]} -gt 0 ]; then
  montage "${pages[@]}" -tile 3x -geometry 1100x619+8+8 -background '#202020' "$shots/editor-languages.png" &&
    echo "editor-shots: saved build/screenshots/editor-languages.png"
fi
[ "$failed" -eq 0 ]
