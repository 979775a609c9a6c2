#!/usr/bin/env bash
# The tests that start threads (ctest label "threads": the work off the
# window's thread, the pass's workers, the Qt window tests) once more under
# ThreadSanitizer, the tsan preset. Any race it reports fails the test that
# ran into it; tests/tsan.supp leaves out only what happens inside Qt, D-Bus
# and GLib, never our own code.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset tsan
cmake --build --preset tsan
# ThreadSanitizer keeps its shadow memory at fixed addresses, which a kernel
# that spreads mappings over more than 28 random bits can hand out: there
# the tests run without address-space randomisation.
run=()
if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 28)" -gt 28 ]; then
  run=(setarch "$(uname -m)" -R)
fi
"${run[@]}" ctest --preset tsan -L threads -j "$(nproc)"
