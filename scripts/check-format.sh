#!/usr/bin/env bash
# Checks that every tracked C++ file follows .clang-format, whole files in parallel.
#   scripts/check-format.sh          check, name the files and lines that differ, fail on any
#   scripts/check-format.sh --fix    format those files in place
set -euo pipefail

usage() {
  cat <<'TEXT'
Usage: check-format.sh [--fix]
Checks that every tracked C++ file follows .clang-format and names the lines that differ;
with --fix formats those files in place.

Options:
  --fix       format the files in place
  -h, --help  show this text and end
  --version   show the version and end
TEXT
}
source "$(dirname "$0")/options.sh"
VISTREL_KNOWN_OPTIONS=--fix vistrel_options check-format.sh 1 "$@"
set -- "${VISTREL_OPERANDS[@]}"
[ "$#" -eq 0 ] || [ "$1" = --fix ] || vistrel_refuse check-format.sh "unknown argument '$1'"
cd "$(dirname "$0")/.."

start=$(date +%s)
files() {
  git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.inc' ':!cmake/tests/layers-fixture/**'
}

if [ "${1:-}" = "--fix" ]; then
  files | xargs -0 -r -P "$(nproc)" -n 40 clang-format-14 -i
  exit 0
fi

output=$(files | xargs -0 -r -P "$(nproc)" -n 40 clang-format-14 --dry-run 2>&1 || true)
if [ -z "$output" ]; then
  echo "format: every C++ file follows .clang-format ($(($(date +%s) - start)) s)"
  exit 0
fi
printf "%s\n" "$output" | head -200 || true
echo "format: these files do not follow .clang-format; scripts/check-format.sh --fix formats them" >&2
exit 1
