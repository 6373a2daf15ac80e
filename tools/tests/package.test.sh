#!/usr/bin/env bash
# The program as a desktop installs it: `make package` and `make install` lay
# the program, its desktop entry, its six icons and its metainfo; each format's
# own validator accepts them; the program taken out of the package opens its
# window under the application's identifier and shows the version it answers.
# Nothing of the builder's shell reaches them: the umask, the zone, the language.
set -uo pipefail
# Debian's own, which the other umasks below are held to.
umask 022
root=$1
build=$2
tmp=$(mktemp -d)
started=()
stop() {
  local p
  for p in "${started[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  rm -rf "$tmp"
}
trap stop EXIT
unset MAKEFLAGS MFLAGS MAKELEVEL

. "$(dirname "$0")/result.sh"

id=com.revideduvaravaredirere.zunda.desktop
deb=$build/zunda-desktop_0.1.2_amd64.deb
# Under /usr, as the package lays them.
files="usr/bin/zadaz-ovoderuziv
usr/share/applications/$id.desktop
usr/share/doc/zunda-desktop/changelog.gz
usr/share/doc/zunda-desktop/copyright
usr/share/metainfo/$id.metainfo.xml"
for size in 16 24 32 48 64 256; do files+=$'\n'"usr/share/icons/hicolor/${size}x$size/apps/$id.png"; done
files=$(sort <<<"$files")
# The page was built by `make build`: the targets below take it as it is.
make_target() { make -C "$root" "$@" BUILD="$build" -o ui; }
tree_files() { (cd "$1" && find . ! -type d | sed 's|^\./||' | sort); }

rm -f "$deb"
make_target package >"$tmp/package.log" 2>&1 && [ -f "$deb" ]
result $? "make package writes zunda-desktop_0.1.2_amd64.deb" "$tmp/package.log"

# A second run of the same commit, once the clock has passed to the next
# second, gives the same bytes.
cp "$deb" "$tmp/first.deb"
first=$(date +%s)
while [ "$(date +%s)" = "$first" ]; do sleep 0.1; done
make_target package >"$tmp/again.log" 2>&1 && cmp "$tmp/first.deb" "$deb" >>"$tmp/again.log" 2>&1
result $? "two make package runs of one commit give byte-identical packages" "$tmp/again.log"

# Installed by another user than the tree's owner, as root installs what a
# user built: here the system's unprivileged "nobody" installs this tree's
# build. Nothing in the tree changes, and with nothing built one line says so.
snapshot() { find "$root" "$build" -printf '%p %s %T@ %C@ %U %m\n' | sort -u; }
local_files=$(sed 's|^usr/|usr/local/|' <<<"$files")
as_other=(setpriv --reuid=65534 --regid=65534 --clear-groups env -i PATH=/usr/bin:/bin HOME=/nonexistent LANG=C.UTF-8)
if [ "$(id -u)" != 0 ]; then
  echo "ok - make install by another user: not tried # SKIP only root can run it as another user"
elif ! "${as_other[@]}" test -r "$root/Makefile" -a -r "$build/bin/zadaz-ovoderuziv"; then
  echo "ok - make install by another user: not tried # SKIP the tree is not readable by other users"
else
  chmod 711 "$tmp"
  other=$tmp/other-root
  mkdir "$other" && chown 65534:65534 "$other"
  snapshot >"$tmp/tree.before"
  "${as_other[@]}" make -C "$root" install BUILD="$build" DESTDIR="$other" >"$tmp/other.log" 2>&1 &&
    tree_files "$other" | diff <(echo "$local_files") - >>"$tmp/other.log" &&
    "${as_other[@]}" make -C "$root" uninstall BUILD="$build" DESTDIR="$other" >>"$tmp/other.log" 2>&1 &&
    [ -z "$(tree_files "$other")" ] && snapshot | diff "$tmp/tree.before" - >>"$tmp/other.log"
  result $? "make install and make uninstall DESTDIR=... by another user lay and remove the files, and change nothing in the tree" \
    "$tmp/other.log"
  "${as_other[@]}" make -s -C "$root" install BUILD="$tmp/unbuilt" DESTDIR="$other" >"$tmp/unbuilt.out" 2>"$tmp/unbuilt.log"
  status=$?
  [ "$status" != 0 ] && [ ! -s "$tmp/unbuilt.out" ] && [ "$(wc -l <"$tmp/unbuilt.log")" = 1 ] &&
    grep -qF "El programa no está construido en $tmp/unbuilt: ejecute 'make' como el dueño de la carpeta y luego 'make install'." \
      "$tmp/unbuilt.log" && [ ! -e "$tmp/unbuilt" ]
  result $? "make install by another user with nothing built says so in one line, and builds nothing" "$tmp/unbuilt.log"
fi

# Under another umask, time zone and language: the same bytes, and Debian's
# modes in every member of the package and of its two archives (folders
# drwxr-xr-x, files -rw-r--r--, the program -rwxr-xr-x).
debian_modes() {
  local others
  others=$({ ar tv "$1" | awk '{print "-" $1, $NF}'
    dpkg-deb --ctrl-tarfile "$1" | tar -tvf - | awk '{print $1, $NF}'
    dpkg-deb --fsys-tarfile "$1" | tar -tvf - | awk '{print $1, $NF}'; } |
    awk '{ want = /^d/ ? "drwxr-xr-x" : $2 == "./usr/bin/zadaz-ovoderuziv" ? "-rwxr-xr-x" : "-rw-r--r--" } $1 != want')
  echo "not Debian's modes: $others"
  [ -z "$others" ]
}
for shell_set in "077 America/Bogota es_CO.UTF-8" "002 Pacific/Kiritimati C.UTF-8"; do
  read -r mask zone language <<<"$shell_set"
  (umask "$mask" && TZ=$zone LANG=$language LC_ALL=$language make_target package) >"$tmp/umask-$mask.log" 2>&1 &&
    cmp "$tmp/first.deb" "$deb" >>"$tmp/umask-$mask.log" 2>&1 && debian_modes "$deb" >>"$tmp/umask-$mask.log"
  result $? "make package under umask $mask, TZ=$zone and LANG=$language gives the same bytes, in Debian's modes" \
    "$tmp/umask-$mask.log"
done
cp "$tmp/first.deb" "$deb"

# The distribution's hardening: every call bound at start (BIND_NOW, with
# RELRO), the stack protector and fortified calls, in the packaged program
# and in the window tests' build of it.
hardened() {
  readelf --wide --dynamic --program-headers --dyn-syms "$1" >"$tmp/hardening.log" 2>&1 &&
    grep -q '(FLAGS) *BIND_NOW' "$tmp/hardening.log" && grep -q 'GNU_RELRO' "$tmp/hardening.log" &&
    grep -q ' UND __stack_chk_fail@' "$tmp/hardening.log" &&
    grep -qE ' UND __[a-z0-9_]+_chk@' "$tmp/hardening.log"
}

pkg=$tmp/pkg
dpkg-deb -x "$deb" "$pkg" && tree_files "$pkg" >"$tmp/contents" && diff <(echo "$files") "$tmp/contents" >"$tmp/contents.diff"
result $? "the package holds the program, its desktop entry, six icons, metainfo and its two documents, and nothing else" \
  "$tmp/contents.diff"

hardened "$pkg/usr/bin/zadaz-ovoderuziv" && hardened "$build/bin/zadaz-ovoderuziv-probe"
result $? "the program is built with BIND_NOW, RELRO, the stack protector and fortified calls" "$tmp/hardening.log"

field() { dpkg-deb -f "$deb" "$1"; }
release=$(grep -o '<release version="[^"]*"' "$pkg/usr/share/metainfo/$id.metainfo.xml" | head -1)
[ "$(field Package)" = zunda-desktop ] && [ "$(field Version)" = 0.1.2 ] && [ "$(field Architecture)" = amd64 ] &&
  [ "$release" = '<release version="0.1.2"' ]
result $? "the package is zunda-desktop 0.1.2 for amd64, and 0.1.2 is the metainfo's newest release"

# Each library the program loads is named by the package that holds it, and
# the keyring is only recommended.
depends=$(field Depends | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//')
unnamed=""
for soname in $(readelf -d "$pkg/usr/bin/zadaz-ovoderuziv" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  owners=$(dpkg-query -S "*/$soname" 2>/dev/null | sed 's/: .*//' | tr ',' '\n' | sed 's/^ *//; s/:.*//')
  grep -qxF -f <(echo "$owners") <<<"$depends" || unnamed+=" $soname"
done
echo "not named in Depends:$unnamed" >"$tmp/depends.log"
[ -z "$unnamed" ] && [ -n "$depends" ] && [ "$(field Recommends)" = gnome-keyring ] && ! grep -qx gnome-keyring <<<"$depends"
result $? "Depends names the package of every library the program loads; the keyring is recommended, not required" \
  "$tmp/depends.log"

icons=0
for frame in 0 1 2 3 4 5; do
  size=$(identify -format '%w' "$root/icons/icon.ico[$frame]")
  png=$pkg/usr/share/icons/hicolor/${size}x$size/apps/$id.png
  [ "$(identify -format '%wx%h' "$png" 2>&1)" = "${size}x$size" ] &&
    [ "$(compare -metric AE "$root/icons/icon.ico[$frame]" "$png" null: 2>&1)" = 0 ] || icons=1
done
result $icons "each installed icon is the image of its size in icons/icon.ico"

entry=$pkg/usr/share/applications/$id.desktop
desktop-file-validate "$entry" >"$tmp/entry.log" 2>&1 && [ ! -s "$tmp/entry.log" ]
result $? "desktop-file-validate accepts the desktop entry" "$tmp/entry.log"
appstreamcli validate --no-net "$pkg/usr/share/metainfo/$id.metainfo.xml" >"$tmp/metainfo.log" 2>&1
result $? "appstreamcli validate accepts the metainfo" "$tmp/metainfo.log"
lintian --fail-on error --display-info "$deb" >"$tmp/lintian.log" 2>&1
result $? "lintian finds no error in the package" "$tmp/lintian.log"
! grep -q ' hardening-' "$tmp/lintian.log"
result $? "lintian finds the program hardened (no hardening- tag)" "$tmp/lintian.log"
# --reinstall: the same answer on a machine that has the package installed.
apt-get install --simulate --reinstall "$deb" >"$tmp/apt.log" 2>&1 &&
  grep -q '^Inst zunda-desktop \(\[[^]]*\] \)\?(0.1.2 ' "$tmp/apt.log"
result $? "apt finds every dependency of the package" "$tmp/apt.log"

# The packaged program under a virtual display, with a session bus of its own
# for the accessibility tree, through which the page's text is read.
user=$tmp/user
mkdir -p "$user/.config" && chmod 700 "$user"
user_env=(PATH=/usr/bin:/bin HOME="$user" XDG_CONFIG_HOME="$user/.config" XDG_DATA_HOME="$user/.local/share"
  XDG_CACHE_HOME="$user/.cache" XDG_RUNTIME_DIR="$user" LANG=C.UTF-8)
mkfifo "$tmp/display" "$tmp/bus"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
started+=($!)
number=""
read -r -t 300 number <"$tmp/display"
env -i "${user_env[@]}" dbus-daemon --session --nofork --print-address=3 3>"$tmp/bus" >/dev/null 2>&1 &
started+=($!)
bus=""
read -r -t 300 bus <"$tmp/bus"
user_env+=(DISPLAY=":$number" DBUS_SESSION_BUS_ADDRESS="$bus")
# WebKitGTK's default renderer draws nothing under Xvfb.
env -i "${user_env[@]}" WEBKIT_DISABLE_DMABUF_RENDERER=1 "$pkg/usr/bin/zadaz-ovoderuziv" >"$tmp/program.log" 2>&1 &
program=$!
started=("$program" "${started[@]}")

expected="\"ZADAZ Ovoderuziv\": (\"$id\" \"$id\")  1280x800+"
shown=1
for _ in $(seq 3000); do
  xwininfo -display ":$number" -root -tree >"$tmp/windows" 2>&1
  grep -qF "$expected" "$tmp/windows" && shown=0 && break
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
grep -F '"ZADAZ Ovoderuziv"' "$tmp/windows" >>"$tmp/program.log"
[ "$shown" = 0 ] && grep -qx "StartupWMClass=$id" "$entry" && grep -qx "Icon=$id" "$entry" &&
  [ -x "$pkg/usr/bin/$(sed -n 's/^Exec=//p' "$entry")" ]
result $? "the packaged program opens its 1280x800 window titled \"ZADAZ Ovoderuziv\" with the class its desktop entry names" \
  "$tmp/program.log"

# The window's client leader carries the program's name, the product's.
window=$(grep -F "$expected" "$tmp/windows" | awk '{print $1}')
leader=$(xprop -display ":$number" -id "$window" WM_CLIENT_LEADER 2>&1 | sed -n 's/.*window id # //p')
xprop -display ":$number" -id "$leader" WM_COMMAND WM_CLASS >"$tmp/leader.log" 2>&1
grep -qxF 'WM_COMMAND(STRING) = { "ZADAZ Ovoderuziv" }' "$tmp/leader.log" &&
  grep -q '^WM_CLASS(STRING) = "ZADAZ Ovoderuziv", ' "$tmp/leader.log"
result $? "the window's client leader names the program \"ZADAZ Ovoderuziv\"" "$tmp/leader.log"

# The rail shows "ZADAZ Ovoderuziv v<version>" once the program has answered
# app_version, and the accessibility tree names the application that shows it.
# Debian's python3 is the one its GObject bindings serve.
env -i "${user_env[@]}" /usr/bin/python3 - "ZADAZ Ovoderuziv v0.1.2" 300 \
  >"$tmp/version.log" 2>&1 3>"$tmp/applications" <<'EOF'
import sys, time, warnings
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

warnings.simplefilter("ignore", DeprecationWarning)
want, end = sys.argv[1], time.monotonic() + float(sys.argv[2])

def texts(node, depth=0):
    try:
        yield node.get_name() or ""
        text = node.get_text_iface()
        if text is not None:
            yield Atspi.Text.get_text(text, 0, -1) or ""
        children = [node.get_child_at_index(i) for i in range(node.get_child_count())]
    except Exception:
        return
    for child in children:
        if child is not None and depth < 80:
            yield from texts(child, depth + 1)

def applications():
    desktop = Atspi.get_desktop(0)
    found = [desktop.get_child_at_index(i) for i in range(desktop.get_child_count())]
    return [a for a in found if a is not None]

# Fd 3 gets the name of the application that shows the text, then every
# application's name.
while True:
    apps = applications()
    holder = next((a for a in apps if any(want in t for t in texts(a))), None)
    if holder is not None:
        with open(3, "w") as out:
            out.write("".join((a.get_name() or "") + "\n" for a in [holder] + apps))
        sys.exit(0)
    if time.monotonic() > end:
        sys.exit(f"the window never showed {want!r}")
    time.sleep(0.5)
EOF
result $? "the packaged program's window shows the version it answers, \"ZADAZ Ovoderuziv v0.1.2\"" "$tmp/version.log"
[ "$(cat "$tmp/applications")" = "ZADAZ Ovoderuziv"$'\n'"ZADAZ Ovoderuziv" ]
result $? "the accessibility tree names the program \"ZADAZ Ovoderuziv\", its only application" "$tmp/applications"

mkdir -p "$build/e2e-shots"
shot=$build/e2e-shots/packaged-window.png
import -display ":$number" -window root "$shot" && [ "$(identify -format '%k' "$shot")" -gt 100 ]
result $? "the packaged window is drawn (build/e2e-shots/packaged-window.png)"

# `make install` lays the same files: under /usr, byte for byte but for the
# program, which the package strips.
same_as_package() {
  local f
  for f in $files; do
    [ "$f" = usr/bin/zadaz-ovoderuziv ] || cmp "$pkg/$f" "$1/$f" || return 1
  done
}
# Run under umask 077, as a careful user's `sudo` has it.
(umask 077 && make_target install PREFIX=/usr DESTDIR="$tmp/usr-root") >"$tmp/install.log" 2>&1 &&
  tree_files "$tmp/usr-root" >"$tmp/installed" && diff <(echo "$files") "$tmp/installed" >>"$tmp/install.log" &&
  same_as_package "$tmp/usr-root" >>"$tmp/install.log" 2>&1
result $? "make install PREFIX=/usr DESTDIR=... lays the package's files" "$tmp/install.log"
find "$tmp/usr-root" \( -type d ! -perm 755 -o -type f ! -perm 644 ! -path '*/usr/bin/zadaz-ovoderuziv' \
  -o -path '*/usr/bin/zadaz-ovoderuziv' ! -perm 755 \) -printf '%m %p\n' >"$tmp/install-modes.log" &&
  [ ! -s "$tmp/install-modes.log" ]
result $? "make install under umask 077 lays every folder 0755, every file 0644 and the program 0755" "$tmp/install-modes.log"

# By default under /usr/local; `make uninstall` takes away those files and no other.
local_root=$tmp/local-root
mkdir -p "$local_root/usr/local/share/applications"
touch "$local_root/usr/local/share/applications/other.desktop"
make_target install DESTDIR="$local_root" >"$tmp/local.log" 2>&1 &&
  tree_files "$local_root" >"$tmp/local-installed" &&
  diff <( (echo "$files" | sed 's|^usr/|usr/local/|'; echo usr/local/share/applications/other.desktop) | sort) \
    "$tmp/local-installed" >>"$tmp/local.log"
result $? "make install lays them under /usr/local by default" "$tmp/local.log"
make_target uninstall DESTDIR="$local_root" >"$tmp/uninstall.log" 2>&1 &&
  [ "$(tree_files "$local_root")" = usr/local/share/applications/other.desktop ]
result $? "make uninstall removes them again, and nothing else" "$tmp/uninstall.log"
