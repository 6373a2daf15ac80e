#!/usr/bin/env bash
# Runs a program on the user's display; without one, on a virtual display
# (Xvfb) of its own on a free number, stopped when the program ends.
set -uo pipefail
[ $# -ge 1 ] || { echo "uso: $0 PROGRAMA [ARGUMENTOS...]" >&2; exit 2; }
if [ -n "${DISPLAY:-}" ]; then exec "$@"; fi

tmp=$(mktemp -d)
xvfb=""
program=""
stop() {
  if [ -n "$program" ]; then kill "$program" 2>/dev/null; wait "$program" 2>/dev/null; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; fi
  rm -rf "$tmp"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Xvfb picks the first free number itself and writes it to the descriptor once
# it accepts clients.
mkfifo "$tmp/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>"$tmp/xvfb.log" &
xvfb=$!
number=""
read -r -t 30 number <"$tmp/display"
if ! [[ $number =~ ^[0-9]+$ ]]; then
  echo "No hay pantalla (DISPLAY vacío) y la pantalla virtual Xvfb no arrancó:" >&2
  cat "$tmp/xvfb.log" >&2
  exit 1
fi
echo "No hay pantalla (DISPLAY vacío): se inició una pantalla virtual Xvfb en :$number."
echo "Se detiene al cerrar el programa; para detener ambos antes, pulse Ctrl+C aquí o ejecute: kill $$"
# WebKitGTK's default renderer draws nothing under Xvfb: the plain one does.
# The program runs in the background so that a signal to this script reaches
# the traps at once.
DISPLAY=":$number" WEBKIT_DISABLE_DMABUF_RENDERER=1 "$@" &
program=$!
wait "$program"
rc=$?
program=""
exit "$rc"
