#!/usr/bin/env bash
# Runs a program against the page's development server (Vite) on the given
# port: the program starts only once the server answers, since a window opened
# before shows a refused connection and never retries; the server, with every
# process under it, stops when the program ends.
set -uo pipefail
[ $# -ge 3 ] || { echo "uso: $0 CARPETA_DE_BUILD PUERTO PROGRAMA [ARGUMENTOS...]" >&2; exit 2; }
build=$1
port=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)

server=""
program=""
stop() {
  if [ -n "$program" ]; then kill "$program" 2>/dev/null; wait "$program" 2>/dev/null; fi
  # The server runs under npm and a shell: its own process group holds them all.
  # They end on their own time after the signal: gone before this script is,
  # so the port is free for the next start.
  if [ -n "$server" ]; then
    kill -- "-$server" 2>/dev/null
    wait "$server" 2>/dev/null
    for _ in $(seq 100); do kill -0 -- "-$server" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$server" 2>/dev/null
  fi
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

answers() { (exec 3<>"/dev/tcp/localhost/$port") 2>/dev/null; }

if answers; then
  echo "El puerto $port ya está ocupado: cierre el servidor de desarrollo que lo usa y vuelva a intentarlo." >&2
  exit 1
fi
(cd "$root/apps/desktop/ui" && exec setsid bash "$root/tools/node.sh" run "$build" npx vite --port "$port" --strictPort) &
server=$!
for _ in $(seq 600); do
  answers && break
  # A server that ended is a zombie until waited for: ask the job table.
  if [ -z "$(jobs -rp)" ]; then
    server=""
    echo "El servidor de desarrollo no arrancó en el puerto $port." >&2
    exit 1
  fi
  sleep 0.1
done
if ! answers; then
  echo "El servidor de desarrollo no respondió en el puerto $port en 60 s." >&2
  exit 1
fi
# In the background, so that a signal to this script reaches the traps at once.
"$@" &
program=$!
wait "$program"
rc=$?
program=""
exit "$rc"
