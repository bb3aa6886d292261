#!/bin/sh
# Runs a test program on a virtual X display of its own under openbox:
#   under_window_manager.sh PROGRAM [ARGUMENTS...]
# Without Xvfb or openbox the program runs as it is (and skips what needs a
# window manager).
set -u
if ! command -v Xvfb >/dev/null 2>&1 || ! command -v openbox >/dev/null 2>&1; then
  QT_QPA_PLATFORM=offscreen exec "$@"
fi
work=$(mktemp -d) || exit 1
# Xvfb names its display once it is ready to take clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
tries=0
while [ ! -s "$work/display" ] && [ "$tries" -lt 100 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
if [ ! -s "$work/display" ]; then
  echo "under_window_manager: Xvfb did not start" >&2
  kill "$xvfb" 2>/dev/null
  rm -rf "$work"
  exit 1
fi
DISPLAY=":$(cat "$work/display")"
export DISPLAY
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# openbox takes the screen once it has selected the root window's events.
tries=0
while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && [ "$tries" -lt 100 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
QT_QPA_PLATFORM=xcb TALVANE_WM=openbox "$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$work"
exit "$status"
