#!/usr/bin/env bash
# Checks that every C++ source of the tree is laid out as .clang-format says
# (clang-format 14, as Debian 12 has); names the files that are not.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
command -v clang-format >/dev/null || { echo "clang-format is not installed (scripts/install.sh)"; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files -z -- '*.cpp' '*.h'; }
else
  list() { find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0; }
fi
bad=$(list | xargs -0 -r clang-format --dry-run -Werror 2>&1 | grep -E '^[^ ]+:[0-9]+:[0-9]+: error:' |
  cut -d: -f1 | sort -u || true)
if [ -n "$bad" ]; then
  echo "Not laid out as .clang-format says (run clang-format -i on them):"
  echo "$bad"
  exit 1
fi
echo "clang-format: every source is laid out"
