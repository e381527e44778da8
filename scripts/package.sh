#!/usr/bin/env bash
# Builds the installation package build/package/TapforgeSetup.exe with NSIS from the release builds:
# Tapforge.exe, Tapforge64.dll and Tapforge.ini (win64), TapforgeSrv.exe, TapforgeInst.exe and Tapforge.dll
# (win32, as shipped), Appsurvey.exe when it was built. The version is the one in VERSION; every program
# must carry it in its version resource, or nothing is packaged.
#
#   scripts/package.sh             the shipped package
#   scripts/package.sh --x64-test  build/package/TapforgeSetup-x64test.exe for the Wine test: the same
#                                  package with the x86_64 twins of the service and the service installer,
#                                  since 32-bit programs cannot run on this machine's Wine
#   --no-build                     package what build/win64 and build/win32 hold, without building first
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"

variant=shipped
build=yes
for option in "$@"; do
  case "$option" in
    --x64-test) variant=x64test ;;
    --no-build) build=no ;;
    *) echo "package: unknown option '$option' (--x64-test, --no-build)" >&2; exit 2 ;;
  esac
done

command -v makensis >/dev/null 2>&1 || "$here/setup.sh"
[ "$build" = no ] || "$here/build.sh" win64 win32

version="$(head -n 1 "$root/VERSION")"
if ! [[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "package: VERSION must hold major.minor.patch, not '$version'" >&2
  exit 1
fi

win64="$root/build/win64/bin"
win32="$root/build/win32/bin"
service_bin="$win32"
outfile="$root/build/package/TapforgeSetup.exe"
if [ "$variant" = x64test ]; then
  service_bin="$win64"
  outfile="$root/build/package/TapforgeSetup-x64test.exe"
fi

files=("$win64/Tapforge.exe" "$win64/Tapforge64.dll" "$service_bin/TapforgeSrv.exe" "$service_bin/TapforgeInst.exe"
       "$win32/Tapforge.dll")
defines=()
if [ -f "$win64/Appsurvey.exe" ]; then
  files+=("$win64/Appsurvey.exe")
  defines+=(-DAPPSURVEY)
fi

# Every program's version resource must name this version ("FileVersion" in its UTF-16 string table).
for file in "${files[@]}"; do
  [ -f "$file" ] || { echo "package: $file is missing" >&2; exit 1; }
  python3 - "$file" "$version" <<'EOF' || { echo "package: $file does not carry version $version" >&2; exit 1; }
import re, sys
data = open(sys.argv[1], "rb").read()
key = "FileVersion".encode("utf-16-le") + b"\0\0"
value = sys.argv[2].encode("utf-16-le") + b"\0\0"
# The value follows its key after padding to a 4-byte boundary.
sys.exit(0 if re.search(re.escape(key) + b"(?:\0\0)?" + re.escape(value), data) else 1)
EOF
done

mkdir -p "$(dirname "$outfile")"
makensis -V2 -NOCD "-DVERSION=$version" "-DOUTFILE=$outfile" "-DPROGRAM_BIN=$win64" "-DSERVICE_BIN=$service_bin" \
  "-DDLL32_BIN=$win32" "${defines[@]}" "$root/package/TapforgeSetup.nsi"
echo "package: $outfile ($(stat -c %s "$outfile") bytes, version $version)"
