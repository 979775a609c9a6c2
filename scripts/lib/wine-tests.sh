# Sourced by scripts that run the Windows tests under Wine (inside a session
# of wine-session.sh).
#
# wine_ctest BUILD_DIR CTEST_ARGS...: runs ctest once. Under load Wine now and
# then fails to start a test program at all (it writes nothing), or to make a
# window test's window before the test begins: such a test gets one more run,
# which the output names along with its first run's output. Any other failure
# gets no second run, and the call fails.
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
    if [ -z "${output//[[:space:]]/}" ] || wine_could_not_make_window "$output"; then
      echo "=== $name: Wine did not start it or could not make its window; it runs once more"
      echo "--- its first run's output:"
      printf '%s\n' "$output"
      echo "---"
      silent=$((silent + 1))
    else
      echo "=== $name failed with output of its own: no second run"
      spoke=$((spoke + 1))
    fi
  done < "$failed_list"
  [ "$spoke" -eq 0 ] || return "$status"
  echo "=== second run of the $silent test(s) Wine did not start or give a window"
  ctest "$@" --rerun-failed
}

# A window test whose fixture could not even make its window (the system
# refused CreateWindow before the test began): seen under heavy load in a
# Wine session, never a fault of the code under test.
wine_could_not_make_window() {
  grep -q 'C++ exception with description "Не удалось создать окно." thrown in SetUp()' <<<"$1"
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
