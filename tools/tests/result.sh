# Sourced by the shell tests. result STATUS NAME [LOG...]: one line per check,
# read by tools/run-tests.sh; the logs are shown only on failure.
result() {
  local status=$1 name=$2
  shift 2
  if [ "$status" = 0 ]; then
    echo "ok - $name"
  else
    echo "not ok - $name"
    [ $# = 0 ] || cat "$@" 2>/dev/null
  fi
}
