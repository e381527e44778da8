#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the three builds and the fuzz targets, runs the native
# suite (sanitized), the INI fuzzer for a bounded time, then the Windows suite under Wine in the project's
# own prefix on a virtual display.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"

"$here/setup.sh" || exit 1
"$here/build.sh" native win64 win32 fuzz || exit 1

passed=0
failed=0
count_ctest() {  # adds one ctest run's result to the totals
  local log="$1" line total bad
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$line" ]; then
    failed=$((failed + 1))
    return
  fi
  bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
  passed=$((passed + total - bad))
  failed=$((failed + bad))
}

echo "== native tests"
log_native="$root/build/native/ctest.log"
(cd "$root/build/native" && ctest --output-on-failure) 2>&1 | tee "$log_native"
count_ctest "$log_native"

echo "== INI parser and struct decoder fuzzing (${TAPFORGE_FUZZ_SECONDS:-25} s)"
mkdir -p "$root/build/fuzz/corpus"
if "$root/build/fuzz/bin/ini_fuzz" -max_total_time="${TAPFORGE_FUZZ_SECONDS:-25}" -rss_limit_mb=1024 \
    -artifact_prefix="$root/build/fuzz/" "$root/build/fuzz/corpus" "$root/fuzz/corpus" >"$root/build/fuzz/fuzz.log" 2>&1; then
  passed=$((passed + 1))
  tail -n 1 "$root/build/fuzz/fuzz.log"
else
  failed=$((failed + 1))
  tail -n 30 "$root/build/fuzz/fuzz.log"
fi

echo "== Windows tests under Wine"
source "$here/wine-env.sh"
source "$here/display.sh"
"$here/wine-prefix.sh" || exit 1
start_display || exit 1
cleanup() {
  timeout -k 5 30 wineserver -k >/dev/null 2>&1 || true
  stop_display
}
trap cleanup EXIT
timeout -k 5 30 wineserver -p
log_wine="$root/build/win64/ctest.log"
(cd "$root/build/win64" && ctest --output-on-failure) 2>&1 | tee "$log_wine"
count_ctest "$log_wine"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
