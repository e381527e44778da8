#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the three builds, the fuzz targets and the
# ThreadSanitizer build, runs the native suite (sanitized, then under ThreadSanitizer), the INI, page-head and loader
# fuzzers for a bounded time each, then the Windows suite under Wine in the project's own prefix on a virtual
# display.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"

"$here/setup.sh" || exit 1
"$here/build.sh" native win64 win32 fuzz tsan || exit 1

passed=0
failed=0
# Adds up the test cases of one build from the reports its test binaries leave, and counts a binary that
# crashed or hung (no report, or ctest saw it fail with passing cases) as one failure more.
count_results() {
  local dir="$1" ctest_log="$2" report counts cases failures skipped
  for report in "$dir"/test-results/*.xml; do
    [ -f "$report" ] || continue
    counts=$(grep -m1 -o '<testsuites [^>]*' "$report")
    cases=$(sed -E 's/.* tests="([0-9]+)".*/\1/' <<<"$counts")
    failures=$(sed -E 's/.* failures="([0-9]+)".*/\1/' <<<"$counts")
    skipped=$(grep -c '<skipped' "$report" || true)
    passed=$((passed + cases - failures - skipped))
    failed=$((failed + failures))
  done
  if ! grep -q '100% tests passed' "$ctest_log"; then
    grep -q 'failures="[1-9]' "$dir"/test-results/*.xml 2>/dev/null || failed=$((failed + 1))
  fi
}

echo "== source checks"
if "$here/check-format.sh"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
if "$here/check-includes.sh"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
if python3 "$here/check_function_length.py"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi

echo "== native tests"
log_native="$root/build/native/ctest.log"
rm -rf "$root/build/native/test-results" && mkdir -p "$root/build/native/test-results"
(cd "$root/build/native" && ctest --output-on-failure) 2>&1 | tee "$log_native"
count_results "$root/build/native" "$log_native"

echo "== native tests under ThreadSanitizer"
log_tsan="$root/build/tsan/ctest.log"
rm -rf "$root/build/tsan/test-results" && mkdir -p "$root/build/tsan/test-results"
(cd "$root/build/tsan" && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --output-on-failure) 2>&1 |
  tee "$log_tsan"
count_results "$root/build/tsan" "$log_tsan"

# One bounded fuzz run: target, seconds, seed corpus in the source tree; the grown corpus stays in build/.
fuzz_run() {
  local target="$1" seconds="$2" seeds="$3"
  mkdir -p "$root/build/fuzz/corpus-$target"
  if "$root/build/fuzz/bin/$target" -max_total_time="$seconds" -rss_limit_mb=1024 \
      -artifact_prefix="$root/build/fuzz/$target-" "$root/build/fuzz/corpus-$target" "$seeds" \
      >"$root/build/fuzz/$target.log" 2>&1; then
    passed=$((passed + 1))
    tail -n 1 "$root/build/fuzz/$target.log"
  else
    failed=$((failed + 1))
    tail -n 30 "$root/build/fuzz/$target.log"
  fi
}
echo "== INI parser and struct decoder fuzzing (${TAPFORGE_FUZZ_SECONDS:-25} s)"
fuzz_run ini_fuzz "${TAPFORGE_FUZZ_SECONDS:-25}" "$root/fuzz/corpus"
echo "== page head tokenizer fuzzing (${TAPFORGE_HEAD_FUZZ_SECONDS:-15} s)"
fuzz_run head_tokenizer_fuzz "${TAPFORGE_HEAD_FUZZ_SECONDS:-15}" "$root/fuzz/corpus-head"
echo "== profile store and site list loaders fuzzing (${TAPFORGE_LOADERS_FUZZ_SECONDS:-8} s)"
fuzz_run loaders_fuzz "${TAPFORGE_LOADERS_FUZZ_SECONDS:-8}" "$root/fuzz/corpus-loaders"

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
rm -rf "$root/build/win64/test-results" && mkdir -p "$root/build/win64/test-results"
# The Windows suite is one program of many window tests: give it longer than wine-exec's default bound.
(cd "$root/build/win64" && TAPFORGE_WINE_TIMEOUT=2300 ctest --output-on-failure) 2>&1 | tee "$log_wine"
count_results "$root/build/win64" "$log_wine"

echo "== gallery screenshots under Wine"
if "$here/gallery.sh"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi

echo "== installation package under Wine"
if timeout -k 10 900 "$here/package-test.sh"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
