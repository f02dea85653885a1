#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: the renderer's device report, then the
# stand-in host with the sample house (or a model given), whose plug-in starts VistrelStudio and
# its render window.
# Without a display the job runs under Xvfb, with openbox managing its windows, and writes pictures of the render window before and
# after an edit of the house into build-main/pictures/. The job runs from an optimised build of its
# own (build-main/: -O2, assertions off, no tests, benchmarks or fuzz targets); the tests build the
# quicker development build in build/.
set -euo pipefail

usage() {
  cat <<'TEXT'
Usage: run.sh [MODEL]
Installs the Debian packages that are missing, builds the main job optimised (-O2, assertions off,
without the tests and benchmarks) into build-main/ and runs it: the renderer's device report, then
the stand-in host with the sample house, or MODEL (a .gltf or .glb file, on a display only), whose
plug-in starts VistrelStudio. With a display the render window stays open until it is closed; the
host's window saves the model with its views (File > Save, Ctrl+S), opens another (File > Open)
and takes the last edit back (Edit > Undo, Ctrl+Z). Without a display the job runs under Xvfb
with openbox managing its windows, writes pictures of the window before and after an edit of the
house into build-main/pictures/, checks what they show (build-main/bin/vistrel-check-pictures) and
holds them against the stored pictures (scripts/check-frames.sh, which names the picture of each
difference and accepts new ones).
The logs go to build-main/logs/ (renderer.log: this run's part of the renderer's own log).

Options:
  -h, --help  show this text and end
  --version   show the version and end
Environment:
  VISTREL_LOG_TERMINAL_LEVEL=2  show VistrelStudio's full trace (every task of the link) here too
TEXT
}
source "$(dirname "$0")/options.sh"
vistrel_options run.sh 1 "$@"
set -- "${VISTREL_OPERANDS[@]}"
if [ "$#" -eq 1 ]; then
  [ -n "${DISPLAY:-}" ] || vistrel_refuse run.sh "opens a model of one's own on a display only (DISPLAY is not set)"
  [ -f "$1" ] || vistrel_refuse run.sh "no model file '$1'"
  model=$(realpath "$1")
fi

source "$(dirname "$0")/env.sh"

"$VISTREL_ROOT/scripts/setup-packages.sh"
build_dir="$VISTREL_ROOT/build-main"
# GCC 12's optimiser warns about the standard library's string copies: warnings stay warnings here.
vistrel_build "$build_dir" -DCMAKE_BUILD_TYPE=Release -DVISTREL_BUILD_TESTS=OFF \
  -DVISTREL_BUILD_BENCHMARKS=OFF -DVISTREL_WERROR=OFF \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG"

# A private runtime folder when the session has none; it goes when the job ends.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
  runtime_made="$XDG_RUNTIME_DIR"
  trap 'rm -rf "$runtime_made"' EXIT
fi
"$build_dir/bin/vistrel-device-report"

logs="$build_dir/logs"
mkdir -p "$logs"
export VISTREL_PLUGIN_BINARY_DIR="$build_dir/plugin"
export VISTREL_APPLICATION_PATH="$build_dir/VistrelStudio.app"
export VISTREL_LOG_PATH="$logs/application.log"
host=(ruby "$VISTREL_ROOT/plugin/host/samples/RunSampleHouse.rb" ${model:+"$model"})
# The renderer writes its own rolling log; this run's part of it is copied beside the others.
renderer_log="${XDG_DATA_HOME:-$HOME/.local/share}/Vistrel/Logs/VistrelRenderer.log"
renderer_log_start=$(stat -c %s "$renderer_log" 2>/dev/null || echo 0)
copy_renderer_log() {
  [ -f "$renderer_log" ] || return 0
  local size
  size=$(stat -c %s "$renderer_log")
  # A log that rolled over meanwhile starts this run's part anew.
  [ "$size" -ge "$renderer_log_start" ] || renderer_log_start=0
  tail -c +"$((renderer_log_start + 1))" "$renderer_log" >"$logs/renderer.log"
}
if [ -n "${DISPLAY:-}" ]; then
  "${host[@]}" || { status=$?; copy_renderer_log; exit $status; }
  copy_renderer_log
else
  host_log="$logs/host.log"
  mkdir -p "$build_dir/pictures"
  status=0
  xvfb-run -a -s "-screen 0 1920x1080x24" "$VISTREL_ROOT/scripts/with-window-manager.sh" "${host[@]}" --pictures "$build_dir/pictures" 2>&1 | tee "$host_log" || status=$?
  copy_renderer_log
  [ "$status" -eq 0 ] || exit "$status"
  # Every process has ended: no shared-memory object of the job's link may be left.
  channel=$(sed -n 's/^link channel: //p' "$host_log")
  if [ -n "$channel" ] && ls /dev/shm | grep -q "$channel"; then
    echo "run: shared-memory objects of the link were left behind: $(ls /dev/shm | grep "$channel" | tr '\n' ' ')" >&2
    exit 1
  fi
  # What the pictures show: the house, its sky and shadow, and the edit.
  pictures="$build_dir/pictures"
  "$build_dir/bin/vistrel-check-pictures" "$pictures/house-before-edit.png" "$pictures/house-after-edit.png" \
    "$(cat "$pictures/render-area.txt")"
  # And the whole pictures against the stored ones (each that differs is named with the picture
  # of its difference).
  "$VISTREL_ROOT/scripts/check-frames.sh" check job
fi
echo "run: logs: VistrelStudio's $VISTREL_LOG_PATH, the renderer's $logs/renderer.log (this run's part of $renderer_log)"
