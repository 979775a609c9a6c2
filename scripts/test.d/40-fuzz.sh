#!/usr/bin/env bash
# Every fuzz harness for a short while, from its committed corpus (clang,
# AddressSanitizer, UndefinedBehaviorSanitizer). Longer runs: scripts/fuzz.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/fuzz.sh "${DEDUVUVU_FUZZ_SECONDS:-15}"
