#!/usr/bin/env bash
# tools/build-page.sh builds the page when, and only when, something it is
# built from changed: on a page of its own whose build writes two files.
set -uo pipefail
root=$1
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset MAKEFLAGS MFLAGS MAKELEVEL

. "$(dirname "$0")/result.sh"

tree=$tmp/tree
ui=$tree/apps/desktop/ui
mkdir -p "$tree/tools" "$ui/node_modules" "$tmp/build" "$tmp/other-node"
cp "$root/tools/build-page.sh" "$root/tools/node.sh" "$tree/tools/"
# The pinned Node, when the machine's won't do.
[ ! -d "$build/node" ] || ln -s "$build/node" "$tmp/build/node"
cat >"$ui/package.json" <<'JSON'
{ "name": "page", "private": true, "scripts": { "build": "node build.mjs" } }
JSON
cat >"$ui/build.mjs" <<'JS'
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
rmSync("dist", { recursive: true, force: true });
mkdirSync("dist");
writeFileSync("dist/index.html", "<script src=main.js></script>");
writeFileSync("dist/main.js", readFileSync("main.ts"));
JS
echo 'console.log(1);' >"$ui/main.ts"
echo '{}' >"$ui/package-lock.json"
echo '{}' >"$ui/node_modules/.package-lock.json"

page() { bash "$tree/tools/build-page.sh" "$tmp/build" >"$tmp/page.log" 2>&1; }
built() { grep -qxF "cd apps/desktop/ui && npm run build" "$tmp/page.log"; }
page && built
result $? "the page is built when it never was" "$tmp/page.log"

# Each step, then whether it builds the page again. A file that appears is
# given an old time, so that only its name tells it; the last Node is the
# same one by another path.
chosen=$(bash "$tree/tools/node.sh" run "$tmp/build" sh -c 'command -v node')
ln -s "$chosen" "$tmp/other-node/node"
cd "$ui" || exit 1
while IFS='|' read -r step builds; do
  before=$(stat -c %y "$ui/dist/index.html")
  eval "$step" && page
  status=$?
  if [ "$builds" = yes ]; then
    [ "$status" = 0 ] && built && [ -f "$ui/dist/main.js" ]
  else
    [ "$status" = 0 ] && ! built && [ "$(stat -c %y "$ui/dist/index.html")" = "$before" ]
  fi
  result $? "after '$step' the page is built again: $builds" "$tmp/page.log"
done <<'STEPS'
true|no
touch main.ts|yes
true|no
touch -d 2000-01-01 added.ts|yes
rm added.ts|yes
touch node_modules/.package-lock.json|yes
rm dist/main.js|yes
touch -d 2000-01-01 dist/extra.js|yes
export PATH="$tmp/other-node:$PATH"|yes
true|no
STEPS
