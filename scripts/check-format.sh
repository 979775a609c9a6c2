#!/usr/bin/env bash
# Fails, naming the files, when clang-format (with the repository's .clang-format)
# would change any C++ source. `scripts/check-format.sh --fix` rewrites them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${sources[@]}"
  exit 0
fi
# One run over every file; each complaint starts with "path:line:col:".
report=$(clang-format --dry-run --Werror "${sources[@]}" 2>&1) || true
mapfile -t unformatted < <(printf '%s\n' "$report" | grep -E '^[^ :]+:[0-9]+:[0-9]+: ' | cut -d: -f1 | sort -u)
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "These files are not formatted as .clang-format says (run scripts/check-format.sh --fix):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "All ${#sources[@]} C++ files are formatted."
