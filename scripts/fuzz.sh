#!/usr/bin/env bash
# Fuzzes every reader of outside files with libFuzzer (clang-14, AddressSanitizer and
# UndefinedBehaviorSanitizer), each from the seed corpus that the tests write.
#   scripts/fuzz.sh [seconds per target, default 60] [target name ...]
# Run ./scripts/test.sh first (with or without VISTREL_SANITIZE=1): its tests write the seed
# corpora into build/fuzz-corpus/ (build-sanitize/fuzz-corpus/). Every target runs even when one
# finds something; the inputs that fail are kept as build-fuzz/crash-<target>-*, and the script
# fails naming the targets that found something.
set -euo pipefail

usage() {
  cat <<'TEXT'
Usage: fuzz.sh [SECONDS [TARGET ...]]
Builds the fuzz targets with clang-14 and libFuzzer into build-fuzz/ and fuzzes each for SECONDS
(default 60) from the seed corpora the tests write (run test.sh first); inputs that fail are
kept as build-fuzz/crash-TARGET-*. TARGET names some of them (default: every one).

Options:
  -h, --help  show this text and end
  --version   show the version and end
TEXT
}
source "$(dirname "$0")/options.sh"
vistrel_options fuzz.sh - "$@"
set -- "${VISTREL_OPERANDS[@]}"
[[ "${1:-60}" =~ ^[0-9]+$ ]] || vistrel_refuse fuzz.sh "SECONDS is a whole number, not '$1'"
source "$(dirname "$0")/env.sh"
"$VISTREL_ROOT/scripts/setup-packages.sh"

# Any report ends the target (a finding); the suppressions name what Debian's libraries do that
# the sanitizers report (testsupport/ubsan.supp says which and why).
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:suppressions=$VISTREL_ROOT/testsupport/ubsan.supp}"

seconds="${1:-60}"
shift || true
build_dir="$VISTREL_ROOT/build-fuzz"
CC=clang-14 CXX=clang++-14 vistrel_configure "$build_dir" -DVISTREL_FUZZ=ON -DVISTREL_BUILD_TESTS=OFF \
  -DVISTREL_BUILD_BENCHMARKS=OFF -DVISTREL_WERROR=OFF
cmake --build "$build_dir" --target fuzzers

targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  mapfile -t targets < <(find "$build_dir/fuzz" -maxdepth 1 -type f -executable -printf '%f\n' | sort)
fi
if [ "${#targets[@]}" -eq 0 ]; then
  echo "no fuzz target was built" >&2
  exit 1
fi
found=()
for target in "${targets[@]}"; do
  work="$build_dir/corpus/$target"
  mkdir -p "$work"
  seeds=()
  for tree in build build-sanitize; do
    if [ -d "$VISTREL_ROOT/$tree/fuzz-corpus/$target" ]; then
      seeds+=("$VISTREL_ROOT/$tree/fuzz-corpus/$target")
    fi
  done
  if [ "${#seeds[@]}" -eq 0 ]; then
    echo "== $target: no seed corpus (run ./scripts/test.sh first); starting from nothing" >&2
  fi
  echo "== $target ($seconds s)"
  if ! "$build_dir/fuzz/$target" -max_total_time="$seconds" -artifact_prefix="$build_dir/crash-$target-" \
    "$work" "${seeds[@]}"; then
    found+=("$target")
  fi
done
if [ "${#found[@]}" -ne 0 ]; then
  echo "found something: ${found[*]} (inputs in $build_dir/crash-*)" >&2
  exit 1
fi
echo "no finding in ${#targets[@]} targets"
