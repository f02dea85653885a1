#!/usr/bin/env bash
# Holds the main job's pictures (build-main/pictures/, from run.sh) and the picture quality
# report's renders of ours (build/quality/SCENE/ours.png) against the stored, scaled-down copies in
# mainjob/pictures/, or accepts them as the new copies.
set -euo pipefail

usage() {
  cat <<'TEXT'
Usage: check-frames.sh [check|accept] [job|quality]
Holds whole pictures against their stored copies in mainjob/pictures/ (a quarter of their width
and height, PNG): the main job's pictures in build-main/pictures/ (scripts/run.sh writes them;
the render view before and after the edit, and the window with the views panel) and our renders
of the picture quality report in build/quality/SCENE/ours.png (build/bench/bench_picture_quality
writes them), those of the scenes it rendered.
  check   (the default) compares each with its stored copy within the renderer's own noise; for
          each that differs it writes the stored picture, the new one and their difference
          (magenta beyond the tolerance) side by side beside the new one as NAME-difference.png
          and names it; ends with 1 when one differs or has no stored copy
  accept  copies the new pictures, scaled down, over the stored ones (commit them after looking)
job or quality limits it to the main job's pictures or to the report's renders.
Uses build-main/bin/vistrel-compare-frames (run.sh builds it), or build/bin/ when that is all
there is.

Options:
  -h, --help  show this text and end
  --version   show the version and end
TEXT
}
source "$(dirname "$0")/options.sh"
vistrel_options check-frames.sh 2 "$@"
set -- "${VISTREL_OPERANDS[@]}"
verb=${1:-check}
which=${2:-all}
case "$verb" in check | accept) ;; *) vistrel_refuse check-frames.sh "'$verb' is neither check nor accept" ;; esac
case "$which" in all | job | quality) ;; *) vistrel_refuse check-frames.sh "'$which' is neither job nor quality" ;; esac

root=$(cd "$(dirname "$0")/.." && pwd)
stored="$root/mainjob/pictures"
compare="$root/build-main/bin/vistrel-compare-frames"
[ -x "$compare" ] || compare="$root/build/bin/vistrel-compare-frames"
[ -x "$compare" ] || vistrel_refuse check-frames.sh "no vistrel-compare-frames in build-main/bin/ or build/bin/ (run scripts/run.sh)"

# Each picture as: its stored name, the new picture, the part of it that is compared ("" for all).
pictures=()
if [ "$which" != quality ]; then
  job="$root/build-main/pictures"
  [ -f "$job/render-area.txt" ] || vistrel_refuse check-frames.sh "no pictures of the main job in $job (run scripts/run.sh)"
  area=$(cat "$job/render-area.txt")
  pictures+=("house-before-edit" "$job/house-before-edit.png" "$area")
  pictures+=("house-after-edit" "$job/house-after-edit.png" "$area")
  pictures+=("views-panel" "$job/views-panel.png" "")
fi
if [ "$which" != job ]; then
  for scene in morning afternoon low-sun; do
    render="$root/build/quality/$scene/ours.png"
    [ -f "$render" ] && pictures+=("quality-$scene" "$render" "")
  done
fi

status=0
for ((i = 0; i < ${#pictures[@]}; i += 3)); do
  name=${pictures[i]} fresh=${pictures[i + 1]} area=${pictures[i + 2]}
  "$compare" "$verb" "$stored/$name.png" "$fresh" ${area:+"$area"} || status=1
done
if [ "$status" -ne 0 ] && [ "$verb" = check ]; then
  echo "frames: where the change is meant, accept the new pictures: scripts/check-frames.sh accept${2:+ $2}" >&2
fi
exit "$status"
