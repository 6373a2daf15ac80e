#!/usr/bin/env bash
# A build folder copied with its tree to another place is configured afresh
# there (its cache holds the old absolute paths).
set -uo pipefail
root=$1
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset MAKEFLAGS MFLAGS MAKELEVEL

. "$(dirname "$0")/result.sh"

# The sources and the configured state of the build folder, with an object
# left from the old place; compiling again is not needed for what is checked.
copy=$tmp/tree
mkdir -p "$copy/build"
tar -C "$root" --exclude="./$(basename "$build")" --exclude='./build-*' --exclude=node_modules --exclude=./.git \
  -cf - . | tar -C "$copy" -xf -
cp -r "$build/CMakeCache.txt" "$build/CMakeFiles" "$copy/build/"
mkdir -p "$copy/build/node/bin" "$copy/build/old/CMakeFiles"
touch "$copy/build/node/bin/node" "$copy/build/old/CMakeFiles/stale.o"
copy=$(cd "$copy" && pwd -P)

make -C "$copy" configure BUILD=build >"$tmp/first.log" 2>&1
grep -q "se configura de nuevo" "$tmp/first.log"
result $? "the copied folder is configured again" "$tmp/first.log"
grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$copy" "$copy/build/CMakeCache.txt"
result $? "its cache names the new place" "$tmp/first.log"
grep -qxF "ZUNDA_UI_DIST:PATH=$copy/apps/desktop/ui/dist" "$copy/build/CMakeCache.txt"
result $? "its page folder is the new one"
[ ! -e "$copy/build/old" ] && [ -e "$copy/build/node/bin/node" ]
result $? "what was built for the old place is gone, the pinned Node is kept"

make -C "$copy" configure BUILD=build >"$tmp/second.log" 2>&1
! grep -q "se configura de nuevo\|Configuring done" "$tmp/second.log"
result $? "a folder configured in its place is left as it is" "$tmp/second.log"
