#!/usr/bin/env bash
# Runs the command given on the display in DISPLAY with a window manager (openbox) managing it, as
# on a person's desktop: windows are reparented into frames, mapped and focused by the manager.
# Returns once openbox has taken the display; the command's exit status is this script's; openbox
# ends with it. Used inside xvfb-run by the tests and the main job.
set -euo pipefail

usage() {
  cat <<'TEXT'
Usage: with-window-manager.sh COMMAND [ARGUMENT ...]
Runs COMMAND on the display in DISPLAY with openbox managing its windows, as on a desktop, and
ends with its exit status (inside xvfb-run -a for a display of its own).

Options:
  -h, --help  show this text and end
  --version   show the version and end
TEXT
}
source "$(dirname "$0")/options.sh"
vistrel_options with-window-manager.sh - "$@"
set -- "${VISTREL_OPERANDS[@]}"

if [ -z "${DISPLAY:-}" ]; then
  echo "with-window-manager.sh: no DISPLAY to manage" >&2
  exit 2
fi

# A private configuration folder: the person's own openbox settings play no part in a run.
wm_home=$(mktemp -d)
openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$wm_home/openbox.log" 2>&1 &
wm_pid=$!
stop_wm() {
  kill "$wm_pid" 2>/dev/null || true
  wait "$wm_pid" 2>/dev/null || true
  rm -rf "$wm_home"
}
trap stop_wm EXIT

# The manager has taken the display once the root window names its check window.
for _ in $(seq 1 600); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
    break
  fi
  if ! kill -0 "$wm_pid" 2>/dev/null; then
    echo "with-window-manager.sh: openbox ended before managing the display:" >&2
    cat "$wm_home/openbox.log" >&2
    exit 1
  fi
  sleep 0.05
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
  echo "with-window-manager.sh: openbox did not take the display in 30 s" >&2
  exit 1
fi

status=0
"$@" || status=$?
exit "$status"
