# Sourced: the environment every Wine call of the project uses.
TAPFORGE_ROOT="${TAPFORGE_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export WINEPREFIX="${TAPFORGE_WINEPREFIX:-$TAPFORGE_ROOT/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No crash debugger (a crash must end the test at once), no Mono or Gecko installers.
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d"
export WINEARCH=win64
