#!/usr/bin/env bash
# Without a display the program gets a virtual one of its own on a free
# number, which stops with it.
set -uo pipefail
root=$1
tmp=$(mktemp -d)
held=""
trap '[ -z "$held" ] || kill "$held" 2>/dev/null; rm -rf "$tmp"' EXIT

. "$(dirname "$0")/result.sh"

announced() { sed -n 's/.*Xvfb en :\([0-9]*\)\..*/\1/p' "$1"; }
server_up() { xdpyinfo -display ":$1" >/dev/null 2>&1; }

# Another server already holds a display.
mkfifo "$tmp/held"
Xvfb -displayfd 3 -nolisten tcp 3>"$tmp/held" >/dev/null 2>&1 &
held=$!
read -r -t 30 taken <"$tmp/held"

env -u DISPLAY bash "$root/tools/with-display.sh" \
  sh -c 'xdpyinfo >/dev/null && echo "program on $DISPLAY with $WEBKIT_DISABLE_DMABUF_RENDERER"; exit 3' >"$tmp/out" 2>&1
rc=$?
number=$(announced "$tmp/out")
[ "$rc" = 3 ] && [ -n "$number" ] && grep -qxF "program on :$number with 1" "$tmp/out"
result $? "the program runs on the virtual display it is told of, and its exit status is kept" "$tmp/out"
[ -n "$taken" ] && [ "$number" != "$taken" ]
result $? "a display in use is not joined" "$tmp/out"
[ -n "$number" ] && ! server_up "$number"
result $? "the virtual display stops with the program" "$tmp/out"

# Stopped from outside, as the message says: the program and the display end.
env -u DISPLAY bash "$root/tools/with-display.sh" sh -c 'echo $$ >"$0"; exec sleep 60' "$tmp/pid" >"$tmp/out2" 2>&1 &
runner=$!
for _ in $(seq 100); do [ -s "$tmp/pid" ] && break; sleep 0.1; done
number=$(announced "$tmp/out2")
kill "$runner"
wait "$runner"
[ -n "$number" ] && [ -s "$tmp/pid" ] && ! kill -0 "$(cat "$tmp/pid")" 2>/dev/null && ! server_up "$number"
result $? "stopping it ends the program and the virtual display" "$tmp/out2"
