#!/usr/bin/env bash
# Runs the command given on the display in DISPLAY with a window manager (openbox) managing it, as
# on a person's desktop: windows are reparented into frames, mapped and focused by the manager.
# The command runs once openbox has taken the display (wait-for-window-manager.sh); its exit status
# is this script's; openbox ends with it. Used inside xvfb-run by the tests and the main job.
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

# The manager has taken the display once the root window names its check window and it has shown
# a probe window (a window mapped during its start could stay unshown); one that never shows the
# probe is said and the command runs all the same.
waited=0
"$(dirname "$0")/wait-for-window-manager.sh" --manager "$wm_pid" --seconds 60 || waited=$?
case "$waited" in
  0 | 4) ;;
  1)
    cat "$wm_home/openbox.log" >&2
    exit 1
    ;;
  *) exit 1 ;;
esac

status=0
"$@" || status=$?
exit "$status"
