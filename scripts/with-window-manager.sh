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

# openbox names its check window before its start is over, and a window mapped meanwhile could
# stay unshown for good (its request read during the start and left unhandled until a later event
# woke the manager). It manages the display once it has shown a probe window; while it has not, a
# root property is changed to wake it.
probe_title=vistrel-window-manager-probe
xmessage -title "$probe_title" -timeout 120 probe >/dev/null 2>&1 &
probe_pid=$!
for wake in $(seq 1 60); do
  if timeout 20 xdotool search --onlyvisible --name "^$probe_title\$" >/dev/null 2>&1; then
    break
  fi
  timeout 20 xprop -root -f _VISTREL_WAKE 32c -set _VISTREL_WAKE "$wake" >/dev/null 2>&1 || true
  sleep 0.5
done
kill "$probe_pid" 2>/dev/null || true
wait "$probe_pid" 2>/dev/null || true

status=0
"$@" || status=$?
exit "$status"
