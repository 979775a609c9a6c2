#!/usr/bin/env bash
# Builds the fuzz harnesses (preset fuzz: clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS, one after another,
# starting from its committed corpus in tests/fuzz/corpus/<name>.
#
#   scripts/fuzz.sh SECONDS [HARNESS...]     (default: every harness)
#
# New inputs gather in build/fuzz/corpus/<name>, kept from run to run but never
# in the repository. A finding (a crash, a broken property, a leak, an input
# slower than 10 s) is written under build/fuzz/findings/ and its path printed;
# the script goes on with the other harnesses and exits 1 at the end. Once the
# fault is fixed, copy that input into tests/fuzz/corpus/<name>: every build
# replays the corpus as the test fuzz/<name>.
set -euo pipefail
cd "$(dirname "$0")/.."

usage="usage: scripts/fuzz.sh SECONDS [HARNESS...]"
seconds=${1:?$usage}
[[ $seconds =~ ^[0-9]+$ ]] || { echo "$usage" >&2; exit 2; }
shift
if [ $# -gt 0 ]; then
  harnesses=("$@")
else
  mapfile -t harnesses < <(ls tests/fuzz/corpus)
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2

# Longer inputs where the parser works in blocks: the list text crosses its
# 12288-byte blocks, the encoder its 1024-byte buffer.
max_len_of() {
  case $1 in
    list_file) echo 30000 ;;
    cp1251) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

out=build/fuzz
mkdir -p "$out/findings" "$out/logs"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Debian's llvm-14 keeps the symbolizer off PATH.
if ! command -v llvm-symbolizer >/dev/null; then
  for symbolizer in /usr/lib/llvm-*/bin/llvm-symbolizer; do
    [ -x "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=$symbolizer
  done
fi
passed=0
failed=0
for name in "${harnesses[@]}"; do
  harness=$out/tests/fuzz/${name}_fuzz
  [ -x "$harness" ] || { echo "no harness $name" >&2; exit 2; }
  corpus=$out/corpus/$name
  log=$out/logs/$name.log
  mkdir -p "$corpus"
  if "$harness" "$corpus" "tests/fuzz/corpus/$name" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len_of "$name")" \
      -use_value_profile=1 -print_final_stats=1 -artifact_prefix="$out/findings/$name-" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "ok $name: ${runs:-?} inputs in ${seconds}s, corpus $(ls "$corpus" | wc -l) files"
    passed=$((passed + 1))
  else
    input=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
    echo "FINDING $name: ${input:-no input written, see $log}"
    grep -E 'ERROR|property broken|runtime error|Timeout|SUMMARY' "$log" | head -n 5 | sed 's/^/    /'
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
