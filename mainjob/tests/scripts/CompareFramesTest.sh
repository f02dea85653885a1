#!/usr/bin/env bash
# The program vistrel-compare-frames as a person runs it: accept stores a picture scaled down,
# check finds the same picture matching and another one differing, naming the picture of their
# difference beside it (which goes again once the picture matches), and a missing stored picture
# is said.
# Usage: CompareFramesTest.sh PROGRAM PICTURE OTHER_PICTURE FOLDER
set -euo pipefail
program=$1 picture=$2 other=$3 folder=$4
rm -rf "$folder"
mkdir -p "$folder"
cp "$picture" "$folder/new.png"
cp "$other" "$folder/other.png"
fail() {
  echo "CompareFramesTest: $1" >&2
  exit 1
}

out=$("$program" accept "$folder/stored.png" "$folder/new.png") || fail "accept failed: $out"
[ -f "$folder/stored.png" ] || fail "accept wrote no stored picture"
out=$("$program" check "$folder/stored.png" "$folder/new.png") || fail "the same picture differs: $out"
[[ "$out" == *"matches"* ]] || fail "the same picture does not match: $out"

status=0
out=$("$program" check "$folder/stored.png" "$folder/other.png") || status=$?
[ "$status" -eq 1 ] || fail "another picture ends with $status, not 1: $out"
[[ "$out" == *"differs from"*"the difference: $folder/other-difference.png"* ]] || fail "the difference is not named: $out"
[ -f "$folder/other-difference.png" ] || fail "no picture of the difference"

cp "$folder/new.png" "$folder/other.png"
out=$("$program" check "$folder/stored.png" "$folder/other.png") || fail "the same picture differs: $out"
[ ! -e "$folder/other-difference.png" ] || fail "the earlier difference stays beside a matching picture"

status=0
out=$("$program" check "$folder/none.png" "$folder/new.png") || status=$?
[ "$status" -eq 1 ] && [[ "$out" == *"no stored picture"* ]] || fail "a missing stored picture is not said: $out"
echo "CompareFramesTest: accepted, matched, differed with its picture, missing said"
