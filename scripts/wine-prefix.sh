#!/usr/bin/env bash
# Creates the project's own Wine prefix under build/ once: a 64-bit prefix with fonts the editor asks for
# ("Segoe UI" and "Meiryo" mapped onto Debian's fonts by wine-fonts.sh). Quick when the prefix is already
# there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/wine-env.sh"

stamp="$WINEPREFIX/.tapforge-ready"
[ -f "$stamp" ] && exec "$here/wine-fonts.sh"

echo "wine-prefix: creating $WINEPREFIX"
mkdir -p "$WINEPREFIX"
timeout -k 10 300 wine wineboot -i >/dev/null 2>&1
fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf "$fonts/"
cp /usr/share/fonts/truetype/liberation/Liberation*.ttf "$fonts/" 2>/dev/null || true
substitutes='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
timeout -k 10 60 wine reg add "$substitutes" /v "Segoe UI" /d "DejaVu Sans" /f >/dev/null 2>&1
timeout -k 10 60 wineserver -w || true
touch "$stamp"
exec "$here/wine-fonts.sh"
