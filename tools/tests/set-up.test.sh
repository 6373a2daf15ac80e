#!/usr/bin/env bash
# What each entry point installs on a fresh Debian 12 machine: `make run` and
# `make package` what running and packaging need, `make test` the test tools
# too. apt works it out, Recommends included, as if the machine had only
# Debian's required packages (and apt), without installing anything.
set -uo pipefail
root=$1
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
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
