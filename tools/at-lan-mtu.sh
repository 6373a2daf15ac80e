#!/usr/bin/env bash
# Runs a program in a network namespace of its own whose loopback has a LAN's
# MTU (1500 bytes) instead of the system's 65536, so that the link's tests on
# 127.0.0.1 see segments, windows and buffers as on a LAN. Only root (as CI
# runs) can make one: elsewhere it says so and ends with 77, which CTest
# counts as skipped.
set -uo pipefail
[ $# -ge 1 ] || { echo "uso: $0 PROGRAMA [ARGUMENTOS...]" >&2; exit 2; }
if ! unshare -n true 2>/dev/null; then
  echo "sin espacio de red propio (hace falta root): no se prueba con MTU 1500" >&2
  exit 77
fi
exec unshare -n bash -c 'ip link set lo mtu 1500 up && exec "$@"' at-lan-mtu "$@"
