#!/usr/bin/env bash
# Runs a command against a private virtual X server (Xvfb, one 1280x1024x24 screen) and returns
# the command's status. Used by the tests that open real windows.
#   run_in_xvfb.sh command [args...]
#
# Unlike `xvfb-run -a`, which looks for a free display number in /tmp and then starts a server on
# it (two runs at once can pick the same one), the server picks its own number with -displayfd and
# reports it once it accepts connections. -noreset: by default the server resets when its last
# client leaves, and a window opened during that reset finds no display; tests open and close
# windows one after another (and xdotool connects and leaves beside the game).
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: run_in_xvfb.sh command [args...]" >&2; exit 2; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/fw-xvfb.XXXXXX")
xpid=
cleanup() {
  if [ -n "$xpid" ]; then
    kill "$xpid" 2>/dev/null || true
    wait "$xpid" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# The server only admits clients that show this cookie. It reads every entry of its authority file
# whatever display the entry names; the client's entry for the real number is added below.
auth=$tmp/Xauthority
touch "$auth"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
xauth -q -f "$auth" add :0 . "$cookie"

mkfifo "$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -auth "$auth" \
  3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xpid=$!
# Blocks until the server writes its number (it is then ready) or exits (end of file). A server
# that hangs before either is the CTest timeout's to end.
display=
read -r display <"$tmp/display" || true
if [ -z "$display" ]; then
  echo "run_in_xvfb.sh: Xvfb did not start:" >&2
  cat "$tmp/xvfb.log" >&2
  exit 1
fi
xauth -q -f "$auth" add ":$display" . "$cookie"

status=0
DISPLAY=":$display" XAUTHORITY="$auth" "$@" || status=$?
exit "$status"
