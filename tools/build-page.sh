#!/usr/bin/env bash
# Builds the page (apps/desktop/ui/dist) when it is out of date: when a file of
# it (sources, tests, configuration, lock) was added, removed or written since
# the last build, npm installed its packages again, another Node would build
# it, or the built folder lost or gained a file. Otherwise it leaves the folder
# as it is, so that the table the program embeds is not made again either.
#
#   tools/build-page.sh BUILD
#
# BUILD/page.stamp holds what the last build saw; its time is that build's start.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
stamp=$build/page.stamp
cd "$root/apps/desktop/ui"

inputs() { find . \( -path ./node_modules -o -path ./dist \) -prune -o -type f -print | LC_ALL=C sort; }
tools() { bash "$root/tools/node.sh" run "$build" sh -c 'echo "$(command -v node) $(node --version)"'; }
built() { find dist -type f 2>/dev/null | LC_ALL=C sort; }
seen() { inputs; tools; built; }

# What is newer than the last build: a file of the page, or npm's record of
# the packages it installed.
written() {
  local installed=()
  [ ! -f node_modules/.package-lock.json ] || installed=(node_modules/.package-lock.json)
  find . "${installed[@]}" \( -path ./node_modules -o -path ./dist \) -prune -o -newer "$stamp" -type f -print -quit
}

if [ -f dist/index.html ] && [ -f "$stamp" ] && [ "$(seen)" = "$(cat "$stamp")" ] && [ -z "$(written)" ]; then
  exit 0
fi

mkdir -p "$build"
start=$build/page.start
: >"$start"
trap 'rm -f "$start"' EXIT
rm -f "$stamp"
echo "cd apps/desktop/ui && npm run build"
bash "$root/tools/node.sh" run "$build" npm run build
seen >"$stamp"
touch -r "$start" "$stamp"
