# Sourced by scripts that run the Windows tests under Wine (inside a session
# of wine-session.sh).
#
# wine_ctest BUILD_DIR CTEST_ARGS...: runs ctest once. Under load Wine now and
# then fails to start a test program at all: such a test fails having written
# nothing, and gets one more run, which the output names along with its first
# run's output. A test that failed having written something failed for a
# reason of its own: it gets no second run, and the call fails.
wine_ctest() {
  local build=$1
  shift
  local status=0
  ctest "$@" || status=$?
  [ "$status" -eq 0 ] && return 0

  local failed_list="$build/Testing/Temporary/LastTestsFailed.log"
  local log="$build/Testing/Temporary/LastTest.log"
  [ -s "$failed_list" ] && [ -s "$log" ] || return "$status"  # ctest itself failed: nothing to retry
  local name output silent=0 spoke=0
  while IFS=: read -r _ name; do
    output=$(first_run_output "$log" "$name")
    if [ -n "${output//[[:space:]]/}" ]; then
      echo "=== $name failed with output of its own: no second run"
      spoke=$((spoke + 1))
    else
      echo "=== $name wrote nothing: Wine did not start it; it runs once more"
      echo "--- its first run's output (empty):"
      printf '%s\n' "$output"
      echo "---"
      silent=$((silent + 1))
    fi
  done < "$failed_list"
  [ "$spoke" -eq 0 ] || return "$status"
  echo "=== second run of the $silent test(s) Wine did not start"
  ctest "$@" --rerun-failed
}

# The output ctest kept of one test's last run, from its LastTest.log.
first_run_output() {
  local log=$1 name=$2
  awk -v start="\"$name\" start time:" '
    index($0, start) == 1 { found = 1; next }
    found && /^Output:$/ { getline; reading = 1; next }
    reading && $0 == "<end of output>" { exit }
    reading { print }
  ' "$log"
}
