#!/usr/bin/env bash
# What each entry point installs on a fresh Debian 12 machine: `make run` and
# `make package` what running and packaging need, `make test` the test tools
# too. apt works it out, Recommends included, as if the machine had only
# Debian's required packages (and apt), without installing anything.
# Who builds: root in a tree that is another user's builds as that user; and
# a build with nothing changed writes nothing.
set -uo pipefail
root=$1
build=$2
tmp=$(mktemp -d)
owner=""
stop() {
  if [ -n "$owner" ]; then
    for _ in $(seq 100); do [ -z "$(ps -o pid= -u "$owner")" ] && break; sleep 0.1; done
    userdel --remove --force "$owner" 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap stop EXIT
unset MAKEFLAGS MFLAGS MAKELEVEL

. "$(dirname "$0")/result.sh"

# The tools only the tests use; a set-up that pulls any of them in, even as
# another package's dependency, installs a test tool.
test_tools="chromium libreoffice-calc-nogui lintian appstream desktop-file-utils python3-openpyxl zbar-tools"

# The Debian packages the set-up steps of a target would install on a machine
# that has none: the lists the dry run of make shows.
listed() { make -C "$root" -n "$1" BUILD="$build" 2>/dev/null | grep -o 'for p in [^;]*;' | sed 's/^for p in //; s/;$//' | tr ' ' '\n' | sed '/^$/d' | sort -u; }

# A status file of this machine's packages cut down to a minimal root: the
# required and essential packages and apt, with what they depend on.
python3 - /var/lib/dpkg/status "$tmp/status" <<'EOF'
import re, sys
entries = [e for e in open(sys.argv[1]).read().split("\n\n") if e.strip()]
by_name = {re.search(r"^Package: (\S+)$", e, re.M).group(1): e for e in entries}
def field(e, name):
    m = re.search(r"^" + name + r": (.*(?:\n .*)*)", e, re.M)
    return m.group(1).replace("\n", " ") if m else ""
todo = [n for n, e in by_name.items()
        if re.search(r"^Priority: required$", e, re.M) or re.search(r"^Essential: yes$", e, re.M)] + ["apt"]
kept = set()
while todo:
    n = todo.pop()
    if n in kept or n not in by_name:
        continue
    kept.add(n)
    for f in ("Pre-Depends", "Depends"):
        for choice in filter(None, (c.strip() for c in field(by_name[n], f).split(","))):
            names = [a.split()[0].split(":")[0] for a in choice.split("|")]
            todo.extend([x for x in names if x in by_name][:1])
open(sys.argv[2], "w").write("".join(by_name[n] + "\n\n" for n in sorted(kept)))
EOF

for target in run package; do
  listed "$target" >"$tmp/$target.list"
  # The machine has no Node.js either: the set-up adds Debian's. The same list
  # as run's is not worked out twice.
  if [ "$target" = package ] && cmp -s "$tmp/run.list" "$tmp/package.list"; then
    cp "$tmp/run.apt" "$tmp/package.apt"
  else
    apt-get install --simulate -o Dir::State::status="$tmp/status" $(cat "$tmp/$target.list") nodejs npm \
      >"$tmp/$target.apt" 2>&1
  fi
  status=$?
  sed -n 's/^Inst \([^ ]*\) .*/\1/p' "$tmp/$target.apt" | sort -u >"$tmp/$target.installed"
  tools=$(tr ' ' '\n' <<<"$test_tools" | grep -xF -f "$tmp/$target.installed")
  echo "installs test tools: $tools" >>"$tmp/$target.apt"
  [ "$status" = 0 ] && grep -qx libwebkit2gtk-4.1-dev "$tmp/$target.installed" && [ -z "$tools" ]
  result $? "on a fresh Debian 12, make $target installs what it needs and no test tool" "$tmp/$target.apt"
done

listed test >"$tmp/test.list"
missing=$(tr ' ' '\n' <<<"$test_tools" | grep -vxF -f "$tmp/test.list")
echo "not listed: $missing" >"$tmp/test.log"
[ -z "$missing" ] && [ -s "$tmp/test.list" ]
result $? "make test installs the test tools" "$tmp/test.log"

# A second `make program` with nothing changed leaves every file of the tree
# and of the build as it was: the page is not built again, nor its table.
# (CMake's makefiles keep their progress count in a folder of their own for
# the run, so folders are held to what they hold, not to their times.)
snapshot() {
  find "$@" -type d -printf '%y %p %U %m\n' -o ! -type d -printf '%y %p %U %m %s %T@ %C@\n' | sort -u
}
make -C "$root" program BUILD="$build" >"$tmp/program.log" 2>&1 &&
  snapshot "$root" "$build" >"$tmp/before" &&
  make -C "$root" program BUILD="$build" >>"$tmp/program.log" 2>&1 &&
  snapshot "$root" "$build" | diff "$tmp/before" - >>"$tmp/program.log"
result $? "a second make program with nothing changed changes no file in the tree" "$tmp/program.log"
make -C "$root" BUILD="$build" >"$tmp/make.log" 2>&1 && snapshot "$root" "$build" | diff "$tmp/before" - >>"$tmp/make.log"
result $? "nor does make after it" "$tmp/make.log"

# A page built again to the same files leaves the table that embeds it, and so
# the program, as they were.
made() { stat -c '%y %n' "$build/generated/asset_table.cpp" "$build/bin/zadaz-ovoderuziv"; }
made >"$tmp/made"
touch "$root/apps/desktop/ui/index.html"
make -C "$root" program BUILD="$build" >"$tmp/again.log" 2>&1 && grep -q "npm run build" "$tmp/again.log" &&
  made | diff "$tmp/made" - >>"$tmp/again.log"
result $? "a page built again to the same files leaves its embedded table and the program as they were" "$tmp/again.log"

# Root (as `sudo make ...` in one's own clone) in a tree that is another
# user's: a throwaway user's copy of this tree. It shares what it can with this
# one: the page's installed packages, the pinned Node and, once root's
# `make configure` has configured it, this build's compiled objects (the same
# commands give the same objects wherever the tree lies). The page, its
# table, the libraries and every program are still made there afresh.
if [ "$(id -u)" != 0 ]; then
  echo "ok - root's builds in another user's tree: not tried # SKIP only root can make a user and act as root"
else
  chmod 711 "$tmp"
  useradd --create-home --home-dir "$tmp/home" --user-group --shell /usr/sbin/nologin "zunda-owner-$$" &&
    owner=zunda-owner-$$
  as_owner=(setpriv --reuid="$owner" --regid="$owner" --init-groups)
  tree=$tmp/tree
  mkdir "$tree" && chown "$owner:" "$tree"
  tar -C "$root" --exclude="./$(basename "$build")" --exclude='./build-*' --exclude=./apps/desktop/ui/dist \
    -cf - . | "${as_owner[@]}" tar -C "$tree" -xf -
  if [ -d "$build/node" ]; then "${as_owner[@]}" mkdir "$tree/build" && "${as_owner[@]}" ln -s "$build/node" "$tree/build/node"; fi
  # None but the owner's: the paths that are not go to the log.
  owners_only() {
    local others
    others=$(find "$tree" ! -user "$owner" -printf '%u %p\n' | head -20)
    echo "not the owner's: $others" >>"$1"
    [ -n "$owner" ] && [ -z "$others" ]
  }

  make -C "$tree" configure >"$tmp/root-package.log" 2>&1 &&
    (cd "$build" && find . -name '*.o' -print0 | "${as_owner[@]}" xargs -0 cp --parents -t "$tree/build") \
      >>"$tmp/root-package.log" 2>&1 &&
    make -C "$tree" package >>"$tmp/root-package.log" 2>&1 && grep -q "npm run build" "$tmp/root-package.log" &&
    [ -f "$tree/build/zunda-desktop_0.1.2_amd64.deb" ] && owners_only "$tmp/root-package.log"
  result $? "root's make package in another user's tree builds and packages as that user: no path there is root's" \
    "$tmp/root-package.log"
  # The commit's time is read as the owner too (git refuses root a repository
  # that is another user's), so the package is the commit's still.
  if commit=$(git -C "$root" log -1 --format=%ct 2>/dev/null); then
    dpkg-deb --fsys-tarfile "$tree/build/zunda-desktop_0.1.2_amd64.deb" | TZ=UTC tar -tv --full-time -f - |
      awk '{print $4, $5}' | sort -u >"$tmp/package-times"
    [ "$(cat "$tmp/package-times")" = "$(TZ=UTC date -d "@$commit" '+%F %T')" ]
    result $? "root's make package in another user's tree gives its members the commit's time" "$tmp/package-times"
  fi

  # Up to the window on a virtual display of its own (the session bus left
  # out, so that nothing of the run outlives it); then the runner is stopped
  # by the number it gives.
  id=com.revideduvaravaredirere.zunda.desktop
  env -u DISPLAY DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/no-bus" setsid make -C "$tree" run >"$tmp/root-run.log" 2>&1 &
  run=$!
  shown=1
  for _ in $(seq 3000); do
    number=$(sed -n 's/.*pantalla virtual Xvfb en :\([0-9]*\)\..*/\1/p' "$tmp/root-run.log")
    [ -n "$number" ] && xwininfo -display ":$number" -root -tree 2>/dev/null |
      grep -qF "\"ZADAZ Ovoderuziv\": (\"$id\" \"$id\")  1280x800+" && shown=0 && break
    kill -0 "$run" 2>/dev/null || break
    sleep 0.1
  done
  runner=$(sed -n 's/.*ejecute: kill \([0-9]*\)$/\1/p' "$tmp/root-run.log")
  if [ -n "$runner" ]; then kill "$runner" 2>/dev/null; else kill -- -"$run" 2>/dev/null; fi
  wait "$run"
  [ "$shown" = 0 ] && owners_only "$tmp/root-run.log"
  result $? "root's make run in another user's tree builds and runs as that user up to the window: no path there is root's" \
    "$tmp/root-run.log"

  make -C "$tree" build >"$tmp/root-build.log" 2>&1 && [ -x "$tree/build/bin/native_tests" ] &&
    owners_only "$tmp/root-build.log"
  result $? "root's make build in another user's tree builds as that user: no path there is root's" "$tmp/root-build.log"

  # A tree whose owner has no account here: one line, and nothing built.
  for stranger in $(seq 59000 59999); do getent passwd "$stranger" >/dev/null || break; done
  lost=$tmp/lost
  mkdir "$lost" && cp "$root/Makefile" "$lost/" && chown -R "$stranger" "$lost"
  make -s -C "$lost" program >"$tmp/lost.out" 2>"$tmp/lost.log"
  status=$?
  [ "$status" != 0 ] && [ "$(wc -l <"$tmp/lost.log")" = 1 ] &&
    grep -qF "La carpeta $lost es del usuario $stranger, que no tiene cuenta en esta máquina: ejecute 'make program' como el dueño de la carpeta." \
      "$tmp/lost.log" && [ "$(ls -A "$lost")" = Makefile ]
  result $? "root in a tree whose owner has no account here says so in one line, and builds nothing" "$tmp/lost.log" "$tmp/lost.out"
fi
