#!/usr/bin/env bash
# The Node that runs the page's steps: the machine's when it suits the lock,
# else the pinned one from the build folder (put there by the build step).
set -uo pipefail
root=$1
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pinned=$(sed -n 's/^NODE_VERSION=//p' "$root/tools/node.sh")

. "$(dirname "$0")/result.sh"

# A stand-in node (with an npm beside it) that only tells its version and
# notes any other use.
stand_in() {
  mkdir -p "$1"
  cat >"$1/node" <<EOF
#!/bin/sh
if [ "\$1" = --version ]; then echo v$2; exit 0; fi
echo "\$*" >>"$1/used"
exit 1
EOF
  printf '#!/bin/sh\nexit 1\n' >"$1/npm"
  chmod +x "$1/node" "$1/npm"
}

while read -r version choice; do
  dir=$tmp/v$version
  stand_in "$dir" "$version"
  got=$(PATH="$dir:$PATH" bash "$root/tools/node.sh" bin "$build")
  want=""
  [ "$choice" = machine ] || want=$build/node/bin
  [ "$got" = "$want" ]
  result $? "a machine Node $version: the $choice one serves"
done <<'EOF'
18.20.4 pinned
20.18.1 pinned
20.19.0 machine
21.7.3 pinned
22.11.0 pinned
22.12.0 machine
23.11.1 pinned
24.0.0 machine
unknown pinned
EOF

old=$tmp/old
stand_in "$old" 18.20.4
[ "$(PATH="$old:$PATH" bash "$root/tools/node.sh" run "$build" node -p process.version)" = "v$pinned" ]
result $? "under a Node 18 first on PATH, node is the pinned $pinned"

(cd "$root/apps/desktop/ui" &&
  PATH="$old:$PATH" bash "$root/tools/node.sh" run "$build" npm run build -- --outDir "$tmp/dist" --emptyOutDir) \
  >"$tmp/build.log" 2>&1
[ -f "$tmp/dist/index.html" ] && [ ! -e "$old/used" ]
result $? "under a Node 18 first on PATH, the page is built by the pinned Node" "$tmp/build.log" "$old/used"

# A fetch that fails says npm's own reason: here the real npm, against a
# registry on a loopback port nobody listens on, with a cache of its own.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
PATH="$build/node/bin:$PATH" npm_config_registry="http://127.0.0.1:$port/" npm_config_cache="$tmp/npm-cache" \
  npm_config_fetch_retries=0 bash "$root/tools/node.sh" install "$tmp/fresh" >"$tmp/fetch.log" 2>&1
status=$?
[ "$status" != 0 ] && grep -qF "No se pudo descargar Node.js $pinned" "$tmp/fetch.log" &&
  grep -q "ECONNREFUSED 127.0.0.1:$port" "$tmp/fetch.log" && [ ! -e "$tmp/fresh/node" ]
result $? "a failed fetch of the pinned Node fails and shows npm's reason" "$tmp/fetch.log"
