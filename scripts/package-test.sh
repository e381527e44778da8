#!/usr/bin/env bash
# The installation package under Wine, in a fresh prefix of its own (build/package-test/prefix): the x86_64
# test variant of TapforgeSetup.exe (scripts/package.sh --x64-test) is run silently as a user runs it, and
# what it leaves on the machine is checked:
#   1. a service that cannot start makes the install fail with its exit code and undo everything;
#   2. a fresh install: the files, "InstalledDir" (32-bit view), the shortcut, three profiles in every INI
#      folder, the service running, the list entry; the profile library (loaded by package_client from a
#      folder of its own) lists the profiles and applies one through the installed Tapforge.exe against the
#      simulated keyboard (Wine's task scheduler keeps no tasks, so the listener task is not checked);
#   3. an upgrade closes the running editor, restarts the service, replaces the files and keeps a changed
#      profile in every INI folder;
#   4. the uninstall leaves no service, registry values, shortcut, program files or profiles.
# Prints the package size and the install, upgrade and uninstall times. Exit status 0 when every check passed.
# Usage: scripts/package-test.sh [--no-build]   (the option is handed to scripts/package.sh)
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
work="$root/build/package-test"

"$here/package.sh" --x64-test "$@" || exit 1
setup="$root/build/package/TapforgeSetup-x64test.exe"
version="$(head -n 1 "$root/VERSION")"

rm -rf "$work"
mkdir -p "$work/client" "$work/keyboard"
# The client lies alone, so the library cannot find a Tapforge.exe beside it: only "InstalledDir" leads there.
cp "$root/build/win64/bin/package_client.exe" "$work/client/"
export TAPFORGE_WINEPREFIX="$work/prefix"
source "$here/wine-env.sh"
source "$here/display.sh"
start_display || exit 1
cleanup() {
  [ -n "${editor_pid:-}" ] && kill "$editor_pid" 2>/dev/null
  timeout -k 5 30 wineserver -k >/dev/null 2>&1 || true
  stop_display
}
trap cleanup EXIT
echo "package-test: creating a fresh prefix"
timeout -k 10 300 wine wineboot -i >/dev/null 2>&1 || { echo "package-test: wineboot failed" >&2; exit 1; }
# The new prefix's first start goes on after wineboot returns; services cannot be created until it is done.
timeout -k 5 120 wineserver -w
export TAPFORGE_SIMULATED_KEYBOARD="$(winepath -w "$work/keyboard")"

drive="$WINEPREFIX/drive_c"
user="$(basename "$(ls -d "$drive/users/"* | grep -v -e '/Public$' | head -n 1)")"
program_dir="$drive/Program Files/Halvern/Tavik Tapforge"
program_win='C:\Program Files\Halvern\Tavik Tapforge'
shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Halvern/Tavik Tapforge.lnk"
ini_folders=("$program_dir/Ini" "$drive/ProgramData/Halvern/Tapforge/Ini" "$drive/users/$user/AppData/Local/Halvern/Tapforge/Ini")
service="Halvern Tavik Tapforge"
program_key='HKLM\Software\Halvern\TavikTapforge'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\TavikTapforge'
shipped=(Tapforge.exe Tapforge64.dll Tapforge.ini TapforgeSrv.exe TapforgeInst.exe)
[ -f "$root/build/win64/bin/Appsurvey.exe" ] && shipped+=(Appsurvey.exe)

passed=0
failed=0
check() {  # check <what> <command...>: one line per check
  local what="$1"
  shift
  if "$@" >/dev/null 2>&1; then
    passed=$((passed + 1))
    echo "  ok    $what"
  else
    failed=$((failed + 1))
    echo "  FAIL  $what"
  fi
}
absent() { [ ! -e "$1" ]; }
run_wine() { timeout -k 5 "$1" wine "${@:2}"; }
client() { run_wine 120 "$work/client/package_client.exe" "$@" 2>/dev/null | tr -d '\r'; }
reg_value() {  # reg_value <key> <value> [view]: the value's data, nothing when it is missing
  run_wine 60 reg query "$1" /v "$2" ${3:+"/reg:$3"} 2>/dev/null | tr -d '\r' |
    sed -n -E "s/^ +$2 +REG_[A-Z_]+ +(.*)$/\1/p"
}
reg_key_exists() { run_wine 60 reg query "$1" ${2:+"/reg:$2"} >/dev/null 2>&1; }
text_of() { iconv -f UTF-16 -t UTF-8 "$1" 2>/dev/null | tr -d '\r'; }  # a UTF-16 INI file as text
ini_value() { text_of "$1" | sed -n -E "s/^$2=(.*)$/\1/p" | head -n 1; }
profile_files() { find "$1" -maxdepth 1 -iname 'Profile-*.ini' | wc -l; }
service_state() { client service "$service" | sed -n 's/^state //p'; }
# Path and content (UTF-16 or ANSI) of a shortcut's target.
shortcut_points_at() {
  python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); t=sys.argv[2]
sys.exit(0 if t.encode("utf-16-le") in d or t.encode() in d else 1)' "$1" "$2"
}
files_left() { [ -d "$1" ] && find "$1" -maxdepth 1 -type f | grep -q .; }
no_files_in() { ! files_left "$1"; }
# Runs the setup program or the uninstaller; its exit code in $rc, its time in $seconds.
timed_run() {
  local start end
  rm -f "$drive/users/$user/Temp/TapforgeSetup.log"
  start=$(date +%s.%N)
  run_wine 300 "$@" >/dev/null 2>&1
  rc=$?
  end=$(date +%s.%N)
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
  # A silent setup that fails says why in its log in the temporary folder.
  [ "$rc" = 0 ] || tail -n 1 "$drive/users/$user/Temp/TapforgeSetup.log" 2>/dev/null | sed 's/^/        /'
}
expect_nothing_installed() {
  check "no program folder" absent "$drive/Program Files/Halvern"
  check "no shortcut folder" absent "$(dirname "$shortcut")"
  check "no InstalledDir key" eval "! reg_key_exists '$program_key' 32"
  check "no list entry" eval "! reg_key_exists '$uninstall_key'"
  check "no service" test "$(service_state)" = 0
  local folder
  for folder in "${ini_folders[@]:1}"; do check "no profile files in ${folder#$drive/}" no_files_in "$folder"; done
}

echo "== package $(basename "$setup"): $(stat -c %s "$setup") bytes"

echo "== 1. a service that cannot start: the install fails and is undone"
run_wine 60 sc create "$service" binpath= 'C:\missing\TapforgeSrv.exe' >/dev/null 2>&1
check "a service of that name without its program" test "$(service_state)" = 1
timed_run "$setup" /S
check "exit code 11 (service failed)" test "$rc" = 11
# Under Wine the setup program holds the folder of the shortcut it made until it ends: the emptied program
# folder is removed at the next start of the system.
check "no program files" no_files_in "$program_dir"
timeout -k 5 120 wine wineboot -r >/dev/null 2>&1
expect_nothing_installed
run_wine 60 sc delete "$service" >/dev/null 2>&1

echo "== 2. fresh install"
rm -rf "$work/keyboard" && mkdir -p "$work/keyboard"
timed_run "$setup" /S
install_seconds=$seconds
check "exit code 0 (got $rc)" test "$rc" = 0
for file in "${shipped[@]}"; do
  check "$file installed as built" cmp "$program_dir/$file" "$root/build/win64/bin/$file"
done
check "Tapforge.dll (32-bit) installed as built" cmp "$program_dir/Tapforge.dll" "$root/build/win32/bin/Tapforge.dll"
check "uninstaller" test -f "$program_dir/Uninstall.exe"
for file in Tapforge.exe Tapforge64.dll TapforgeSrv.exe TapforgeInst.exe; do
  check "$file carries version $version" test "$(client version "$program_win\\$file")" = "version $version"
done
check "setup carries version $version" test "$(client version "$(winepath -w "$setup")")" = "version $version"
check "InstalledDir in the 32-bit view" test "$(reg_value "$program_key" InstalledDir 32)" = "$program_win\\"
check "shortcut to Tapforge.exe" shortcut_points_at "$shortcut" "$program_win\\Tapforge.exe"
for folder in "${ini_folders[@]}"; do
  check "three profiles in ${folder#$drive/}" test "$(profile_files "$folder")" = 3 -a \
    "$(ini_value "$folder/Profile.ini" Count)" = 3
done
profile_one="$(find "${ini_folders[0]}" -maxdepth 1 -iname 'Profile-*.ini' | sort | head -n 1)"
check "default keys launch the shortcut" eval "text_of '$profile_one' | grep -qF 'Halvern\\Tavik Tapforge.lnk'"
check "keyboard holds launch keys" test -s "$work/keyboard/image.txt"
check "service running" test "$(service_state)" = 4
check "list entry version" test "$(reg_value "$uninstall_key" DisplayVersion)" = "$version"
check "list entry publisher" test "$(reg_value "$uninstall_key" Publisher)" = Halvern
check "list entry uninstall command" test "$(reg_value "$uninstall_key" UninstallString)" = "\"$program_win\\Uninstall.exe\""
check "list entry size" test -n "$(reg_value "$uninstall_key" EstimatedSize)"

listing="$(client list "$program_win\\Tapforge64.dll")"
echo "$listing" | sed 's/^/        /'
check "library lists three profiles" eval "echo \"\$listing\" | grep -qx 'count 3'"
check "library names profile 2" eval "echo \"\$listing\" | grep -qE '^profile 2 Profile 2 Profile-[0-9]{17}$'"
check "profile 1 applied after install" eval "echo \"\$listing\" | grep -qE '^applied 1 '"
ini_two="$(echo "$listing" | sed -n -E 's/^profile 2 Profile 2 (.*)$/\1/p')"
rm -f "$work/keyboard/reports.log"
applied="$(client apply "$program_win\\Tapforge64.dll" "$ini_two")"
check "library applies profile 2" test "$applied" = "applied true
applied 2 $ini_two"
check "the keyboard received the profile" grep -q '^SET ' "$work/keyboard/reports.log"

echo "== 3. upgrade over the installed copy"
# A changed profile in every INI folder; a damaged program file; the machine-wide stamp the service resets
# to 1 when it starts; a running editor.
for folder in "${ini_folders[@]}"; do
  text_of "$folder/Profile.ini" | sed -e 's/^2_Display=.*/2_Display=Racing/' -e 's/^Timestamp=.*/Timestamp=777/' |
    sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16 >"$work/Profile.ini" && cp "$work/Profile.ini" "$folder/Profile.ini"
done
echo stale >"$program_dir/Tapforge.ini"
wine "$program_dir/Tapforge.exe" >/dev/null 2>&1 &
editor_pid=$!
check "editor running" client window "Tavik Tapforge App Class" 60
timed_run "$setup" /S
upgrade_seconds=$seconds
check "exit code 0 (got $rc)" test "$rc" = 0
check "editor closed" timeout 30 tail --pid="$editor_pid" -f /dev/null
editor_pid=""
check "Tapforge.ini replaced" cmp "$program_dir/Tapforge.ini" "$root/build/win64/bin/Tapforge.ini"
for folder in "${ini_folders[@]}"; do
  check "changed profile kept in ${folder#$drive/}" test "$(ini_value "$folder/Profile.ini" 2_Display)" = Racing -a \
    "$(profile_files "$folder")" = 3
done
check "service restarted" test "$(ini_value "${ini_folders[1]}/Profile.ini" Timestamp)" = 1 -a "$(service_state)" = 4
check "library lists the changed profile" eval "client list '$program_win\\Tapforge64.dll' | grep -qx 'profile 2 Racing $ini_two'"

echo "== 4. uninstall"
# The uninstaller runs from a copy, as the system's list runs it, so that it can remove itself; "_?=" names
# the installation and must reach it unquoted, hence the batch file.
cp "$program_dir/Uninstall.exe" "$work/Uninstall.exe"
uninstall() {  # uninstall <folder>
  printf '@"%s" /S _?=%s\r\n@exit /b %%ERRORLEVEL%%\r\n' "$(winepath -w "$work/Uninstall.exe")" "$1" >"$work/uninstall.cmd"
  timed_run cmd /c "$(winepath -w "$work/uninstall.cmd")"
}
mkdir -p "$drive/not-installed"
uninstall 'C:\not-installed'
check "a folder without the suite is refused (exit code 14)" test "$rc" = 14
check "InstalledDir still there" test "$(reg_value "$program_key" InstalledDir 32)" = "$program_win\\"
rm -f "$work/keyboard/reports.log"
uninstall "$program_win"
uninstall_seconds=$seconds
check "exit code 0 (got $rc)" test "$rc" = 0
expect_nothing_installed
check "no InstalledDir in the 64-bit view either" eval "! reg_key_exists '$program_key' 64"
check "the keyboard's keys were reset" grep -q '^SET ' "$work/keyboard/reports.log"

echo "package-test: package $(stat -c %s "$setup") bytes; install ${install_seconds} s, upgrade ${upgrade_seconds} s," \
  "uninstall ${uninstall_seconds} s"
echo "package-test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
