#!/usr/bin/env bash
# Gives the project's Wine prefix a few Start-menu shortcuts (Wine's own programs, and the editor as
# "Tavik Tapforge"), so that Appsurvey finds real applications and the editor's application chooser is
# filled. Once per prefix; quick afterwards. Needs the win64 build (make_shortcut.exe).
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
source "$here/wine-env.sh"

stamp="$WINEPREFIX/.tapforge-start-menu"
[ -f "$stamp" ] && exit 0
helper="$root/build/win64/bin/make_shortcut.exe"
[ -f "$helper" ] || { echo "start-menu: $helper is missing (scripts/build.sh win64)" >&2; exit 1; }

menu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs'
system='C:\windows\system32'
program="$(timeout 60 winepath -w "$root/build/win64/bin/Tapforge.exe" 2>/dev/null | tr -d '\r')"
failed=0
while IFS='|' read -r name target; do
  timeout -k 5 60 wine "$helper" "$menu\\$name.lnk" "$target" >/dev/null 2>&1 || failed=1
done <<EOF_LINKS
Tavik Tapforge|$program
Notepad|$system\\notepad.exe
Wine Configuration|$system\\winecfg.exe
Registry Editor|C:\\windows\\regedit.exe
Accessories\\WordPad|C:\\Program Files\\Windows NT\\Accessories\\wordpad.exe
Accessories\\Command Prompt|$system\\cmd.exe
Games\\Mines|$system\\winemine.exe
System Tools\\Task Manager|$system\\taskmgr.exe
EOF_LINKS
[ "$failed" -eq 0 ] && touch "$stamp"
exit "$failed"
