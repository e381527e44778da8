#!/usr/bin/env bash
# Makes the typefaces the editor asks for real font families in the project's Wine prefix (called by
# wine-prefix.sh; quick once done). GDI+ finds a family only by a name the system enumerates, which font
# substitutes are not: Wine's font replacements give "Segoe UI", "Meiryo" and the family GDI+ uses as its
# generic sans-serif ("Microsoft Sans Serif") the faces of installed Debian fonts. Chinese and Korean texts
# drawn in "Segoe UI" take their glyphs from the CJK font through a font link, as on Windows.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/wine-env.sh"

stamp="$WINEPREFIX/.tapforge-fonts-2"
[ -f "$stamp" ] && exit 0

# WenQuanYi Micro Hei covers Chinese, Japanese and Korean (the Droid fallback font has no Hangul).
cjk="/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
cjk_family="WenQuanYi Micro Hei"
cp "$cjk" "$WINEPREFIX/drive_c/windows/Fonts/"
replacements='HKCU\Software\Wine\Fonts\Replacements'
timeout -k 10 60 wine reg add "$replacements" /v "Segoe UI" /d "DejaVu Sans" /f >/dev/null 2>&1
timeout -k 10 60 wine reg add "$replacements" /v "Meiryo" /d "$cjk_family" /f >/dev/null 2>&1
timeout -k 10 60 wine reg add "$replacements" /v "Microsoft Sans Serif" /d "DejaVu Sans" /f >/dev/null 2>&1
links='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
for face in "Segoe UI" "DejaVu Sans" "Microsoft Sans Serif"; do
  timeout -k 10 60 wine reg add "$links" /v "$face" /t REG_MULTI_SZ /d "$(basename "$cjk"),$cjk_family" /f \
    >/dev/null 2>&1
done
timeout -k 10 60 wineserver -w || true
touch "$stamp"
