#!/usr/bin/env bash
# Runs the profile store and box blur benchmarks (never part of the tests): natively from an optimised
# build without sanitizers (Google Benchmark), then under Wine the load ours versus the system's INI functions.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"

"$here/setup.sh"
dir="$root/build/bench-native"
[ -f "$dir/build.ninja" ] || cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" --target profile_store_bench device_bench blur_bench head_tokenizer_bench
echo "== native (log lines to /dev/null)"
"$dir/bin/profile_store_bench" 2>/dev/null
"$dir/bin/device_bench" 2>/dev/null
echo "== native box blur, one pass (medians of 9 runs)"
"$dir/bin/blur_bench" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
echo "== native page-head tokenizer over a 1 MB page of tags (medians of 9 runs)"
"$dir/bin/head_tokenizer_bench" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true

"$here/build.sh" win64
echo "== Wine"
source "$here/wine-env.sh"
source "$here/display.sh"
"$here/wine-prefix.sh"
start_display
trap 'timeout -k 5 30 wineserver -k >/dev/null 2>&1 || true; stop_display' EXIT
timeout -k 5 30 wineserver -p
"$here/wine-exec.sh" "$root/build/win64/bin/profile_load_ratio.exe"
"$here/wine-exec.sh" "$root/build/win64/bin/button_state_bench.exe"
"$here/wine-exec.sh" "$root/build/win64/bin/website_icon_bench.exe"
echo "== Wine, one animation frame of a full-window picture at the 4k size (3840 x 2160 display)"
timeout -k 5 30 wineserver -k >/dev/null 2>&1 || true
xvfb-run -a -s "-screen 0 3840x2160x24 -nolisten tcp" \
  bash -c 'timeout -k 5 30 wineserver -p && "$1" "$2" 5; timeout -k 5 30 wineserver -k' _ \
  "$here/wine-exec.sh" "$root/build/win64/bin/animation_frame_bench.exe"
echo "== Wine, where a frame of the start-up zoom goes at the 4k size: composition, region, copy, X"
xvfb-run -a -s "-screen 0 3840x2160x24 -nolisten tcp" \
  bash -c 'timeout -k 5 30 wineserver -p && "$1" "$2" 5; timeout -k 5 30 wineserver -k' _ \
  "$here/wine-exec.sh" "$root/build/win64/bin/zoom_frame_bench.exe"
echo "== Wine, the application chooser at the 4k size: a refresh of 400 applications and one scroll step"
xvfb-run -a -s "-screen 0 3840x2160x24 -nolisten tcp" \
  bash -c 'timeout -k 5 30 wineserver -p && "$1" "$2" 5; timeout -k 5 30 wineserver -k' _ \
  "$here/wine-exec.sh" "$root/build/win64/bin/launch_refresh_bench.exe"
echo "== Wine, the macro editor at the 4k size: the strip of 256 rows, one scroll step (3840 x 2160 display)"
xvfb-run -a -s "-screen 0 3840x2160x24 -nolisten tcp" \
  bash -c 'timeout -k 5 30 wineserver -p && "$1" "$2"; timeout -k 5 30 wineserver -k' _ \
  "$here/wine-exec.sh" "$root/build/win64/bin/macro_editor_bench.exe"
echo "== Wine, opening the message box at the 4k size (3840 x 2160 display)"
timeout -k 5 30 wineserver -k >/dev/null 2>&1 || true
xvfb-run -a -s "-screen 0 3840x2160x24 -nolisten tcp" \
  bash -c 'timeout -k 5 30 wineserver -p && "$1" "$2" 25; timeout -k 5 30 wineserver -k' _ \
  "$here/wine-exec.sh" "$root/build/win64/bin/message_box_bench.exe"
echo "== Wine, the main window at the 4k size against the simulated keyboard: start-up to the first drawn frame,"
echo "   every start-up animation frame, a profile tab click to the new profile drawn (3840 x 2160 display)"
keyboard="$root/build/bench-keyboard"
mkdir -p "$keyboard"
xvfb-run -a -s "-screen 0 3840x2160x24 -nolisten tcp" \
  bash -c 'timeout -k 5 30 wineserver -p
    TAPFORGE_SIMULATED_KEYBOARD="$(timeout 60 winepath -w "$3" 2>/dev/null | tr -d "\r")"
    export TAPFORGE_SIMULATED_KEYBOARD
    # The default profiles first when the prefix has none.
    find "$WINEPREFIX/drive_c/users" -ipath "*/Local/Halvern/Tapforge/Ini/Profile.ini" 2>/dev/null | grep -q . ||
      "$1" "$4" /init >/dev/null
    "$1" "$2" 10 10
    timeout -k 5 30 wineserver -k' _ \
  "$here/wine-exec.sh" "$root/build/win64/bin/main_dialog_bench.exe" "$keyboard" "$root/build/win64/bin/Tapforge.exe"
echo "== Wine, the profile management window at the 4k size: opening and deletion frames (3840 x 2160 display)"
timeout -k 5 30 wineserver -k >/dev/null 2>&1 || true
xvfb-run -a -s "-screen 0 3840x2160x24 -nolisten tcp" \
  bash -c 'timeout -k 5 30 wineserver -p && "$1" "$2" 15; timeout -k 5 30 wineserver -k' _ \
  "$here/wine-exec.sh" "$root/build/win64/bin/profile_wnd_bench.exe"
echo "== Wine, the editor switch to a macro key of 20 records at the 4k size: set-up, fade-out and rows' fade-in frames"
timeout -k 5 30 wineserver -k >/dev/null 2>&1 || true
xvfb-run -a -s "-screen 0 3840x2160x24 -nolisten tcp" \
  bash -c 'timeout -k 5 30 wineserver -p && "$1" "$2" 10; timeout -k 5 30 wineserver -k' _ \
  "$here/wine-exec.sh" "$root/build/win64/bin/editor_switch_bench.exe"
