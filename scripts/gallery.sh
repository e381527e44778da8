#!/usr/bin/env bash
# Screenshots of the gallery test program for review: the skin images, the text styles and the pop-up
# editor, for the 1920_1080 set, the 4k set and the 1920_1080 set at /dpirate 125. They are saved as
# build/screenshots/gallery-<config>-<page>.png. Runs on its own 3840 x 2160 virtual display (room for
# the 4k set) with a Wine session of its own; ends any Wine session of the project's prefix first.
# Usage: scripts/gallery.sh [page...]   (after scripts/build.sh win64; every page when none is named; exit
# status 0 when every screenshot was saved)
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
source "$here/wine-env.sh"
"$here/wine-prefix.sh" || exit 1

gallery="$root/build/win64/bin/tapforge_gallery.exe"
shots="$root/build/screenshots"
work="$root/build/gallery-run"
[ -f "$gallery" ] || { echo "gallery: $gallery is missing (scripts/build.sh win64)" >&2; exit 1; }
mkdir -p "$shots" "$work"

timeout -k 5 30 wineserver -k >/dev/null 2>&1 || true
source "$here/display.sh"
start_virtual_display 3840x2160 || { echo "gallery: no virtual display" >&2; exit 1; }
cleanup() {
  timeout -k 5 30 wineserver -k >/dev/null 2>&1 || true
  stop_display
}
trap cleanup EXIT
timeout -k 5 30 wineserver -p

saved=0
missing=0
filter="${1:-}"
shoot() {  # name width height switches...
  local name="$1" width="$2" height="$3"
  shift 3
  # GALLERY_ONLY=<text> takes only the screenshots whose name holds the text.
  if [ -n "${GALLERY_ONLY:-}" ] && [[ "$name" != *"$GALLERY_ONLY"* ]]; then return; fi
  local ready="$work/$name.ready" attempt
  # A second try when the program is not ready within a minute: Wine now and then stalls a start (the
  # first try's log is printed, so such a stall stays visible).
  for attempt in 1 2; do
    rm -f "$ready" "$ready.done"
    timeout -k 5 120 wine "$gallery" "$@" /ready "Z:${ready//\//\\}" \
      >"$work/$name.log" 2>&1 &
    local pid=$!
    for _ in $(seq 1 600); do [ -f "$ready" ] && break; sleep 0.1; done
    if [ -f "$ready" ] && sleep 1 && import -window root -crop "${width}x${height}+0+0" "$shots/gallery-$name.png"; then
      echo "gallery: saved build/screenshots/gallery-$name.png"
      saved=$((saved + 1))
      touch "$ready.done"
      wait "$pid" 2>/dev/null
      return
    fi
    touch "$ready.done"
    wait "$pid" 2>/dev/null
    if [ "$attempt" = 1 ]; then
      echo "gallery: $name not ready on the first try, trying again; its log:" >&2
      tail -n 20 "$work/$name.log" >&2
    fi
  done
  echo "gallery: no screenshot for $name" >&2
  missing=$((missing + 1))
}

pages=("$@")
[ ${#pages[@]} -gt 0 ] ||
  pages=(images text editor buttons controls launch animation website macro macro-delay macro-empty macro-recording)
for page in "${pages[@]}"; do
  [ "$page" != overlays ] && [ "$page" != profiles ] || continue  # their scenes follow
  shoot "1920_1080-$page" 1920 1080 /page "$page"
  shoot "4k-$page" 3840 2160 /force4k /page "$page"
  shoot "dpirate125-$page" 1920 1080 /dpirate 125 /page "$page"
  # The macro editor swaps its columns for a right-to-left language; the tile captions run right to left.
  if [[ "$page" == macro* || "$page" == launch ]]; then
    shoot "arabic-$page" 1920 1080 /langid 0x401 /page "$page"
    shoot "4k-arabic-$page" 3840 2160 /force4k /langid 0x401 /page "$page"
    shoot "dpirate125-arabic-$page" 1920 1080 /dpirate 125 /langid 0x401 /page "$page"
  fi
done
# The pages whose scenes open in a stand-in dialog (overlays, profiles) are shot at each of these sets;
# use_set gives a set's screen size and switches.
sets=("1920_1080" "4k" "dpirate125")
use_set() {
  case "$1" in
    1920_1080) size=(1920 1080); switches=() ;;
    4k) size=(3840 2160); switches=(/force4k) ;;
    dpirate125) size=(1920 1080); switches=(/dpirate 125) ;;
  esac
}
named=("$@")
wanted() {  # page: with every page, or when the page is named
  [ ${#named[@]} -eq 0 ] || [[ " ${named[*]} " == *" $1 "* ]]
}
shoot_scenes() {  # set page scene...: each scene of the page at the set's size
  local set="$1" page="$2" scene
  shift 2
  use_set "$set"
  for scene in "$@"; do
    shoot "$set-$page-$scene" "${size[@]}" "${switches[@]}" /page "$page" /scene "$scene"
  done
}
# The overlays in a stand-in dialog: the menu mid-swipe, the mask, the drag picture, and the message box with
# each question and a told failure in English, German, Japanese and Arabic (every question at 1920_1080; the
# longest at the other two sizes).
if wanted overlays; then
  for set in "${sets[@]}"; do
    shoot_scenes "$set" overlays menu mask drag
    prompts=(0 1 2 3)
    [ "$set" = "1920_1080" ] || prompts=(3)
    for lang in 409 407 411 401; do
      for prompt in "${prompts[@]}"; do
        shoot "$set-overlays-prompt$prompt-$lang" "${size[@]}" "${switches[@]}" /page overlays /scene prompt \
          /prompt "$prompt" /lang "$lang"
      done
      # A failure told with one button: the longest text, wrapped and fitted.
      shoot "$set-overlays-tell-$lang" "${size[@]}" "${switches[@]}" /page overlays /scene tell /lang "$lang"
    done
  done
fi
# The profile management window in a stand-in dialog: nine profiles scrolled, a drag in progress, a row
# mid-deletion.
if wanted profiles; then
  for set in "${sets[@]}"; do
    shoot_scenes "$set" profiles open drag delete
  done
fi
echo "gallery: $saved screenshots saved, $missing missing"
[ "$missing" -eq 0 ]
