#!/usr/bin/env bash
# Screenshots of the editor's main window against the simulated keyboard with the default profiles, their
# first keys made a macro, an application and a website: build/screenshots/editor-1920_1080.png (the macro
# key), editor-application.png, editor-website.png, editor-4k.png (on a 3840 x 2160 display),
# editor-dpirate125.png, and editor-languages.png, one sheet of the window in all twelve languages.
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
# Start-menu shortcuts for the application chooser's tiles (once per prefix).
"$here/start-menu.sh" || echo "editor-shots: some Start-menu shortcuts could not be made" >&2
# The default profiles, fresh, with the first key of each showing one editor: a macro that types
# "Hello" in profile 1, the default application in profile 2, a website in profile 3.
timeout -k 10 120 wine "$program" /init >/dev/null 2>&1
ini_dir="$(find "$WINEPREFIX/drive_c/users" -ipath '*/Local/Halvern/Tapforge/Ini' -type d 2>/dev/null | head -n 1)"
[ -n "$ini_dir" ] && [ -f "$ini_dir/Profile.ini" ] || { echo "editor-shots: /init made no profiles" >&2; exit 1; }
python3 - "$ini_dir" <<'PY' || { echo "editor-shots: the profiles could not be prepared" >&2; exit 1; }
import re, struct, sys
folder = sys.argv[1]

def read(path):
    return open(path, encoding="utf-16").read()

def write(path, text):
    with open(path, "w", encoding="utf-16", newline="") as out:  # UTF-16LE with its byte-order mark
        out.write(text)

def set_key(text, section, key, value):
    pattern = re.compile(r"(\[%s\]\r?\n(?:(?!\[).*\r?\n)*?)%s=[^\r\n]*" % (re.escape(section), re.escape(key)))
    text, count = pattern.subn(lambda m: m.group(1) + key + "=" + value, text, count=1)
    assert count == 1, (section, key)
    return text

index = read(folder + "/Profile.ini")
files = {int(n): name for n, name in re.findall(r"^(\d+)_Name=(.*?)\r?$", index, re.M)}
# A record: USB usage, virtual key, delay (ms), time, the press flag and the key message's lParam (its scan
# code names the key); the stored list ends with the byte sum of its records.
records = b""
delay = 0
for usage, vk, scan in ((0x0B, 0x48, 0x23), (0x08, 0x45, 0x12), (0x0F, 0x4C, 0x26), (0x0F, 0x4C, 0x26),
                        (0x12, 0x4F, 0x18)):
    for press in (1, 0):
        records += struct.pack("<5i", usage, vk, delay, 0, press) + struct.pack("<I", scan << 16 | 1)
        delay = 80
info = records.hex().upper() + "%02X" % (sum(records) & 0xFF)
macro = read(folder + "/" + files[1] + ".ini")
macro = set_key(macro, "m1", "Apply", "Tapforge")
macro = set_key(macro, "m1_Macro", "Count", "10")
macro = set_key(macro, "m1_Macro", "Info", info)
write(folder + "/" + files[1] + ".ini", macro)
web = read(folder + "/" + files[3] + ".ini")
web = set_key(web, "m1", "Apply", "LaunchWebSite")
web = set_key(web, "m1_LaunchWebSite", "Url", "https://www.example.com/")
write(folder + "/" + files[3] + ".ini", web)
PY
# The applied profile is the one the editor opens on.
apply_profile() {
  python3 - "$ini_dir/Profile.ini" "$1" <<'PY'
import re, sys
path, number = sys.argv[1], sys.argv[2]
text = open(path, encoding="utf-16").read()
text = re.sub(r"^Apply=\d+", "Apply=" + number, text, flags=re.M)
with open(path, "w", encoding="utf-16", newline="") as out:
    out.write(text)
PY
}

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

apply_profile 2
shoot "$shots/editor-application.png"
apply_profile 3
shoot "$shots/editor-website.png"
apply_profile 1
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
