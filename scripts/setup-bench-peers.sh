#!/usr/bin/env bash
# Installs what scripts/setup-packages.sh installs and, besides, the black-box peers the
# benchmarks and reports measure our renderer against, never read or linked by the system: f3d
# (Debian's glTF viewer, bench_main_job's floor) and Blender with NumPy (bench_picture_quality's
# path-traced reference and real-time peer), the mpg123 program (bench_mp3_decode's floor), the
# ffmpeg program (bench_video_encode's floor), the unzip program (bench_zip_extract's floor), and Embree and meshoptimizer, which only bench_bvh
# links (its builders' and meshlets' peers). The tests never need the peers: scripts/test.sh does
# not run this.
set -euo pipefail

usage() {
  cat <<'TEXT'
Usage: setup-bench-peers.sh
Installs what setup-packages.sh installs and the peers the benchmarks run beside ours: f3d,
Blender with NumPy, mpg123, ffmpeg, unzip, Embree and meshoptimizer.

Options:
  -h, --help  show this text and end
  --version   show the version and end
TEXT
}
source "$(dirname "$0")/options.sh"
vistrel_options setup-bench-peers.sh 0 "$@"
VISTREL_EXTRA_PACKAGES="f3d blender python3-numpy mpg123 ffmpeg unzip libembree-dev libmeshoptimizer-dev" exec "$(dirname "$0")/setup-packages.sh"
