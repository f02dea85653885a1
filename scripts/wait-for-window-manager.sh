#!/usr/bin/env bash
# Waits until openbox, just started on the display in DISPLAY, manages it as a person's desktop:
# the root window names its check window, and then openbox has shown a probe window. It names its
# check window before its start is over, and a window mapped meanwhile could stay unshown for good
# (its request read during the start and left unhandled until some later event woke it); while the
# probe is not shown, a root property is changed once a second to wake it. Every run of xprop,
# xdotool and xmessage is bounded by what is left of the wait. with-window-manager.sh, the C++
# tests' own displays (testsupport/OwnDisplay.h) and the host's window tests call it.
set -euo pipefail

usage() {
  cat <<'TEXT'
Usage: wait-for-window-manager.sh [--manager PID] [--seconds N]
Waits until openbox manages the display in DISPLAY: its check window named on the root window,
then a probe window shown, a root property changed once a second meanwhile to wake it. Ends with
0 once it does; otherwise says so on standard error, naming the display, and ends with 1 when
the manager's process PID ended first, 3 when no check window was named within N seconds (30 by
default, the whole wait), 4 when the probe window was not shown within them.

Options:
  --manager PID  the window manager's process: its end ends the wait
  --seconds N    the longest wait, in whole seconds (30)
  -h, --help     show this text and end
  --version      show the version and end
TEXT
}
source "$(dirname "$0")/options.sh"
VISTREL_KNOWN_OPTIONS="--manager --seconds"
vistrel_options wait-for-window-manager.sh 4 "$@"
set -- "${VISTREL_OPERANDS[@]}"
name=wait-for-window-manager.sh
manager=""
seconds=30
while [ "$#" -gt 0 ]; do
  case "$1" in
    --manager) [[ "${2:-}" =~ ^[0-9]+$ ]] || vistrel_refuse "$name" "--manager needs a process number"; manager=$2 ;;
    --seconds) [[ "${2:-}" =~ ^[0-9]+$ ]] || vistrel_refuse "$name" "--seconds needs a whole number"; seconds=$2 ;;
    *) vistrel_refuse "$name" "unknown argument '$1'" ;;
  esac
  shift 2
done
[ -n "${DISPLAY:-}" ] || vistrel_refuse "$name" "no DISPLAY to wait for"

now_ms() {
  local now=${EPOCHREALTIME//[!0-9]/}
  echo $((now / 1000))
}
until_ms=$(($(now_ms) + seconds * 1000))

# What is left of the wait, at most $1 milliseconds, as seconds for timeout(1); 0 once it is over.
left() {
  local left=$((until_ms - $(now_ms)))
  [ "$left" -le "$1" ] || left=$1
  [ "$left" -gt 0 ] || left=0
  printf '%d.%03d' $((left / 1000)) $((left % 1000))
}

# Runs the command within what is left of the wait (at most $1 milliseconds), its output dropped.
bounded() {
  local bound
  bound=$(left "$1")
  shift
  [ "$bound" != 0.000 ] && timeout --kill-after=1 "$bound" "$@" >/dev/null 2>&1
}

# Whether the manager's process still runs (one ended but not yet reaped by its parent has not).
manager_runs() {
  [ -z "$manager" ] && return 0
  local stat
  stat=$(cat "/proc/$manager/stat" 2>/dev/null) || return 1
  [ "$(echo "${stat##*) }" | cut -d' ' -f1)" != Z ]
}

over() { [ "$(now_ms)" -ge "$until_ms" ]; }

until bounded 20000 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'; do
  if ! manager_runs; then
    echo "$name: openbox ended before it managed display $DISPLAY" >&2
    exit 1
  fi
  if over; then
    echo "$name: openbox named no check window on display $DISPLAY within $seconds s" >&2
    exit 3
  fi
  sleep 0.05
done

probe_title=vistrel-window-manager-probe
xmessage -title "$probe_title" -timeout 120 probe >/dev/null 2>&1 &
probe=$!
trap 'kill "$probe" 2>/dev/null || true; wait "$probe" 2>/dev/null || true' EXIT
shown() { bounded 20000 xdotool search --onlyvisible --name "^$probe_title\$"; }
wake=0
next_wake=0
until shown; do
  if ! kill -0 "$probe" 2>/dev/null; then
    echo "$name: the probe window (xmessage) ended before openbox showed it on display $DISPLAY" >&2
    exit 4
  fi
  if over; then
    echo "$name: openbox showed no probe window on display $DISPLAY within $seconds s: its windows may stay unshown" >&2
    exit 4
  fi
  if [ "$(now_ms)" -ge "$next_wake" ]; then
    wake=$((wake + 1))
    next_wake=$(($(now_ms) + 1000))
    bounded 20000 xprop -root -f _VISTREL_WAKE 32c -set _VISTREL_WAKE "$wake" || true
  fi
  sleep 0.1
done
exit 0
