#!/usr/bin/env bash
# Drives the editor with real key events on the X display of the caller
# (run it under xvfb-run):
#   drive.sh LUMINI IMAGE STEP...
# starts LUMINI on IMAGE, waits for its window, then plays the steps:
#   key K...    xdotool key names ("alt", "Down", "Return", "ctrl+q")
#   wait TITLE  until a window of that title is shown, then focus it
#   shot FILE   a picture of the screen (when ImageMagick is there)
#   sleep S     a pause of S seconds (a large image loading)
# and waits for the editor to exit (the last step should quit it).
set -uo pipefail
lumini=$1 image=$2
shift 2
"$lumini" "$image" &
pid=$!
fail() {
  echo "drive: $*" >&2
  kill "$pid" 2>/dev/null
  exit 1
}
window() { xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1; }
main=$(timeout 60 bash -c "$(declare -f window); window 'Lumenvistra Mini'") || fail "no main window"
[ -n "$main" ] || fail "no main window"
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
# The first events reach the window once it has painted and opened the
# image (through the image library's worker process, slow to start on a
# loaded machine).
sleep 3
for step in "$@"; do
  verb=${step%% *} arg=${step#* }
  case $verb in
  key) xdotool key --delay 150 $arg ;;
  wait)
    w=$(timeout 30 bash -c "$(declare -f window); window '$arg'")
    [ -n "$w" ] || fail "no window \"$arg\""
    # No window manager gives it the focus.
    xdotool windowfocus --sync "$w" 2>/dev/null
    sleep 0.5
    ;;
  sleep) sleep "$arg" ;;
  shot) command -v import >/dev/null && import -window root "$arg" ;;
  *) fail "unknown step: $step" ;;
  esac
  # Menus and dialogs open asynchronously: give them time before the next
  # keys.
  sleep 0.7
done
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the editor did not exit"
wait "$pid"
