#!/usr/bin/env bash
# The README's table of the native folders, held to the sources: each folder's
# "#include "…"" lines name only its own headers and those of the folders its row
# allows. An include without a folder is one of its own files; one whose first
# folder no row names is refused too, so a new library cannot slip past the table.
set -uo pipefail
root=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

. "$(dirname "$0")/result.sh"
failed=0
# One check: passes when its log of offences is empty.
none() {
  [ ! -s "$2" ]
  local status=$?
  result $status "$1" "$2"
  [ $status = 0 ] || failed=1
}

# The table's rows as "folder|prefix|may include", in the README's order.
awk -F'|' '
  /^## / { inside = ($0 == "## The native folders") ; next }
  inside && /^\|/ && !/^\|---/ && $2 !~ /^ *folder/ {
    folder = $2; prefix = ""
    if (match(folder, /`[^`]*`/)) prefix = substr(folder, RSTART + 1, RLENGTH - 2)
    sub(/^ +/, "", folder); sub(/[ (].*/, "", folder); sub(/\/$/, "", folder); sub(/\/$/, "", prefix)
    allow = $4; gsub(/^ +| +$/, "", allow)
    print folder "|" prefix "|" allow
  }' "$root/README.md" >"$tmp/rows"

folders=() prefixes=()
declare -A row_of
allowed=()
while IFS='|' read -r folder prefix _; do
  [ -z "$prefix" ] || row_of[$prefix]=${#folders[@]}
  folders+=("$folder") prefixes+=("$prefix")
done <"$tmp/rows"
[ "${#folders[@]}" -gt 0 ] || echo "no table under \"## The native folders\"" >"$tmp/none"
none "the README has the table of the native folders" "$tmp/none"
[ $failed = 0 ] || exit 1

# What each row may include, as prefixes; a row may name only rows above it.
: >"$tmp/table"
i=0
while IFS='|' read -r folder prefix allow; do
  above=()
  for ((j = 0; j < i; j++)); do [ -z "${prefixes[j]}" ] || above+=("${prefixes[j]}"); done
  case $allow in
    "nothing of ours") list="" ;;
    "all of the above"|"everything") list="${above[*]}" ;;
    *" and below")
      first=${allow% and below}
      list="$first ${allowed[${row_of[$first]:-x}]:-}" ;;
    *) list=${allow//,/} ;;
  esac
  for p in $list; do
    [ -n "${row_of[$p]:-}" ] && [ "${row_of[$p]}" -lt "$i" ] ||
      echo "$folder: may include \"$p\", which is no folder above it" >>"$tmp/table"
  done
  [ -d "$root/$folder" ] || echo "$folder: no such folder" >>"$tmp/table"
  allowed[$i]=$list
  i=$((i + 1))
done <"$tmp/rows"
none "each native folder may include only folders above it in the table" "$tmp/table"

# Each row's sources: its folder's C++ files, less those of a row inside it.
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)"'
for ((i = 0; i < ${#folders[@]}; i++)); do
  folder=${folders[i]} own=${prefixes[i]}
  prune=()
  for other in "${folders[@]}"; do
    [ "$other" != "$folder" ] && [[ $other == "$folder"/* ]] && prune+=(-path "$root/$other" -prune -o)
  done
  # Its own files, by name: what an include without a folder may name.
  names=" $(find "$root/$folder" -type f -printf '%f ') "
  : >"$tmp/bad"
  while IFS=: read -r file line text; do
    [[ $text =~ $pattern ]] || continue
    header=${BASH_REMATCH[1]}
    case $header in
      */*) p=${header%%/*}
           [ "$p" = "$own" ] || [[ " ${allowed[i]} " == *" $p "* ]] && continue ;;
      *) [[ $names == *" $header "* ]] && continue ;;
    esac
    echo "${file#"$root"/}:$line: #include \"$header\" (may include: ${allowed[i]:-nothing of ours})" >>"$tmp/bad"
  done < <(find "$root/$folder" "${prune[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
           xargs -0 grep -nHE "$pattern")
  none "$folder includes only what the README's table allows" "$tmp/bad"
done
exit $failed
