#!/usr/bin/env bash
# `make dev`'s runner: the program meets a development server that already
# answers, and the server goes with the program, however the program ends.
set -uo pipefail
root=$1
build=$2
tmp=$(mktemp -d)
held=""
trap '[ -z "$held" ] || kill "$held" 2>/dev/null; rm -rf "$tmp"' EXIT

. "$(dirname "$0")/result.sh"

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
answers() { (exec 3<>"/dev/tcp/localhost/$1") 2>/dev/null; }
server_left() { pgrep -f -- "vite --port $1 " >/dev/null; }

# The program asks the server for the page as soon as it starts.
port=$(free_port)
bash "$root/tools/with-dev-server.sh" "$build" "$port" bash -c '
  exec 3<>"/dev/tcp/localhost/$0" || exit 9
  printf "GET / HTTP/1.0\r\nHost: localhost\r\n\r\n" >&3
  head -1 <&3
  exit 3' "$port" >"$tmp/out" 2>&1
rc=$?
[ "$rc" = 3 ] && grep -q "^HTTP/1.1 200" "$tmp/out"
result $? "the program starts once the server answers with the page, and its exit status is kept" "$tmp/out"
! answers "$port" && ! server_left "$port"
result $? "the server and every process under it stop with the program" "$tmp/out"

# Stopped from outside: the program and the server end.
port=$(free_port)
bash "$root/tools/with-dev-server.sh" "$build" "$port" sh -c 'echo $$ >"$0"; exec sleep 120' "$tmp/pid" >"$tmp/out2" 2>&1 &
runner=$!
for _ in $(seq 600); do [ -s "$tmp/pid" ] && break; sleep 0.1; done
kill "$runner"
wait "$runner"
[ -s "$tmp/pid" ] && ! kill -0 "$(cat "$tmp/pid")" 2>/dev/null && ! answers "$port" && ! server_left "$port"
result $? "stopping it ends the program and the server" "$tmp/out2"

# A port another server holds: nothing starts, and the user is told why.
port=$(free_port)
python3 -c 'import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(); time.sleep(120)' "$port" &
held=$!
for _ in $(seq 100); do answers "$port" && break; sleep 0.1; done
bash "$root/tools/with-dev-server.sh" "$build" "$port" sh -c 'echo ran >"$0"' "$tmp/ran" >"$tmp/out3" 2>&1
rc=$?
[ "$rc" != 0 ] && [ ! -e "$tmp/ran" ] && grep -q "El puerto $port ya está ocupado" "$tmp/out3" && ! server_left "$port"
result $? "a port already taken is refused before anything starts" "$tmp/out3"

# As `make dev` runs it with no display: the program meets the server on a
# virtual display of its own with the plain renderer, and stopping the run ends
# the program, the display and the server.
port=$(free_port)
mkdir "$tmp/dev"
env -u DISPLAY bash "$root/tools/with-dev-server.sh" "$build" "$port" bash "$root/tools/with-display.sh" sh -c '
  xdpyinfo >/dev/null && echo "$DISPLAY $WEBKIT_DISABLE_DMABUF_RENDERER" >"$0/shown"
  echo $$ >"$0/pid.new" && mv "$0/pid.new" "$0/pid"
  exec sleep 120' "$tmp/dev" >"$tmp/out4" 2>&1 &
runner=$!
for _ in $(seq 1200); do [ -s "$tmp/dev/pid" ] && break; kill -0 "$runner" 2>/dev/null || break; sleep 0.1; done
number=$(sed -n 's/.*Xvfb en :\([0-9]*\)\..*/\1/p' "$tmp/out4")
[ -n "$number" ] && grep -qxF ":$number 1" "$tmp/dev/shown"
result $? "with no display the program runs on a virtual one with the plain renderer" "$tmp/out4"
kill "$runner"
wait "$runner"
[ -s "$tmp/dev/pid" ] && ! kill -0 "$(cat "$tmp/dev/pid")" 2>/dev/null \
  && ! xdpyinfo -display ":$number" >/dev/null 2>&1 && ! answers "$port" && ! server_left "$port"
result $? "stopping that run ends the program, the virtual display and the server" "$tmp/out4"
