#!/usr/bin/env bash
# Without a display the program gets a virtual one of its own on a free
# number, which stops with it.
set -uo pipefail
root=$1
tmp=$(mktemp -d)
held=""
trap '[ -z "$held" ] || kill "$held" 2>/dev/null; rm -rf "$tmp"' EXIT

. "$(dirname "$0")/result.sh"

# Another server already holds a display.
mkfifo "$tmp/held"
Xvfb -displayfd 3 -nolisten tcp 3>"$tmp/held" >/dev/null 2>&1 &
held=$!
read -r -t 30 taken <"$tmp/held"

env -u DISPLAY bash "$root/tools/with-display.sh" \
  sh -c 'xdpyinfo >/dev/null && echo "program on $DISPLAY with $WEBKIT_DISABLE_DMABUF_RENDERER"' >"$tmp/out" 2>&1
rc=$?
number=$(sed -n 's/.*Xvfb en :\([0-9]*\)\..*/\1/p' "$tmp/out")
pid=$(sed -n 's/.*ejecute: kill \([0-9]*\)$/\1/p' "$tmp/out")

[ "$rc" = 0 ] && [ -n "$number" ] && grep -qxF "program on :$number with 1" "$tmp/out"
result $? "the program ran on the virtual display it was told of" "$tmp/out"
[ -n "$taken" ] && [ "$number" != "$taken" ]
result $? "a display in use is not joined" "$tmp/out"
[ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null
result $? "the virtual display stops with the program" "$tmp/out"
