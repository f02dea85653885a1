#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job as far as it exists.
set -euo pipefail
source "$(dirname "$0")/env.sh"

"$VISTREL_ROOT/scripts/setup-packages.sh"
build_dir="$VISTREL_ROOT/build"
vistrel_build "$build_dir"

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
"$build_dir/bin/vistrel-device-report"
"$build_dir/VistrelStudio.app/Contents/MacOS/VistrelStudio"
