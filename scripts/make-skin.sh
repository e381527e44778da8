#!/usr/bin/env bash
# Regenerates the skin: draws the SVG sources from resources/skin/make_skin.py and renders both image
# sets from them, "1920_1080" at the design size and "4K" at 2.5 times (rounded half up), as palette PNGs.
# The build embeds the committed PNGs; run this after changing the drawings.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
skin="$root/resources/skin"
for tool in rsvg-convert pngquant python3; do
  command -v "$tool" >/dev/null || { echo "make-skin: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

rm -rf "$skin/svg" "$skin/1920_1080" "$skin/4K"
python3 "$skin/make_skin.py" "$skin/svg"
mkdir -p "$skin/1920_1080" "$skin/4K"

render() {  # name width height set-folder
  local target="$skin/$4/$1.png"
  rsvg-convert -w "$2" -h "$3" -o "$target" "$skin/svg/$1.svg"
  # Palette PNG when it stays faithful; pngquant leaves the file alone when the quality would drop too far.
  pngquant --quality 80-100 --speed 1 --strip --force --skip-if-larger --output "$target" "$target" || true
}

count=0
while read -r name width height; do
  render "$name" "$width" "$height" 1920_1080 &
  render "$name" $(( (width * 10 + 2) / 4 )) $(( (height * 10 + 2) / 4 )) 4K &
  wait
  count=$((count + 1))
done <"$skin/svg/sizes.txt"
echo "make-skin: $count images in each set; $(du -sh "$skin/1920_1080" | cut -f1) and $(du -sh "$skin/4K" | cut -f1)"
