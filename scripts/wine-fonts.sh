#!/usr/bin/env bash
# Makes the typefaces the editor asks for real font families in the project's Wine prefix, with every
# style drawing real glyphs in every language (called by wine-prefix.sh; quick once done).
#
# GDI+ finds a family only by a name the system enumerates, which font substitutes are not: Wine's font
# replacements give "Segoe UI" and the family GDI+ uses as its generic sans-serif ("Microsoft Sans Serif")
# the faces of DejaVu Sans (Latin, Cyrillic and Arabic), and "Meiryo" those of WenQuanYi Micro Hei (Latin,
# kana, Chinese and Hangul).
#
# Chinese, Japanese and Korean texts drawn in "Segoe UI" take their glyphs from WenQuanYi through font
# links, as on Windows. Wine looks a link up under the full name of the face it has chosen for the request
# ("DejaVu Sans Bold" for a bold one), not under the family's name, so every face of the family needs its
# own link: with a link for "DejaVu Sans" alone, bold and italic CJK text shows boxes. WenQuanYi has one
# upright face, which Wine emboldens and slants for the other styles.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/wine-env.sh"

stamp="$WINEPREFIX/.tapforge-fonts-3"
[ -f "$stamp" ] && exit 0

cjk="/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
cjk_family="WenQuanYi Micro Hei"
latin_family="DejaVu Sans"
latin_faces=("DejaVu Sans" "DejaVu Sans Bold" "DejaVu Sans Oblique" "DejaVu Sans Bold Oblique")
cp "$cjk" "$WINEPREFIX/drive_c/windows/Fonts/"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"

reg() { timeout -k 10 60 wine reg "$@" >/dev/null 2>&1; }
replacements='HKCU\Software\Wine\Fonts\Replacements'
reg add "$replacements" /v "Segoe UI" /d "$latin_family" /f
reg add "$replacements" /v "Microsoft Sans Serif" /d "$latin_family" /f
reg add "$replacements" /v "Meiryo" /d "$cjk_family" /f
# A substitute wins over a replacement: older prefixes sent "Meiryo" to a fallback font without Latin
# letters, and link entries under substituted names are ignored.
substitutes='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
reg delete "$substitutes" /v "Meiryo" /f || true
reg delete "$substitutes" /v "Meiryo UI" /f || true
links='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
reg delete "$links" /v "Segoe UI" /f || true
for face in "${latin_faces[@]}"; do
  reg add "$links" /v "$face" /t REG_MULTI_SZ /d "$(basename "$cjk"),$cjk_family" /f
done
timeout -k 10 60 wineserver -w || true
touch "$stamp"
