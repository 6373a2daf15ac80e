#!/usr/bin/env bash
# Runs every suite (CTest, the page's Vitest, the browser and window tests, the
# shell tests of the build's own tools) and
# closes with one line "N passed, N failed". Exits non-zero on any failure.
set -uo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
logs=$(mktemp -d)
passed=0
failed=0
status=0

add() { passed=$((passed + $1)); failed=$((failed + $2)); }

echo "== CTest"
ctest --test-dir "$root/$build" -j "$(nproc)" --output-on-failure --timeout 600 2>&1 | tee "$logs/ctest.log"
rc=${PIPESTATUS[0]}
line=$(grep -E "tests passed, [0-9]+ tests? failed out of [0-9]+" "$logs/ctest.log" | tail -1)
if [ -n "$line" ]; then
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
  add $((total - bad)) "$bad"
elif ! grep -q "No tests were found" "$logs/ctest.log"; then
  add 0 1
fi
[ "$rc" = 0 ] || status=1

# Vitest: the JSON report carries the counts.
vitest_suite() {
  local name=$1 config=$2 out="$logs/$1.json"
  echo "== $name"
  (cd "$root/apps/desktop/ui" && npx vitest run --config "$config" --passWithNoTests \
     --reporter=default --reporter=json --outputFile="$out")
  local rc=$?
  if [ -f "$out" ]; then
    read -r p f < <(node -e 'const r=require(process.argv[1]);console.log(r.numPassedTests, r.numFailedTests + (r.numRuntimeErrorTestSuites||0))' "$out")
    add "$p" "$f"
  else
    add 0 1
  fi
  [ "$rc" = 0 ] || status=1
}

vitest_suite page vite.config.ts
vitest_suite e2e "$root/e2e/vitest.config.mts"

# Shell tests: one "ok - ..." or "not ok - ..." line per check.
for t in "$root"/tools/tests/*.test.sh; do
  echo "== $(basename "$t")"
  bash "$t" "$root" "$root/$build" 2>&1 | tee "$logs/shell.log"
  rc=${PIPESTATUS[0]}
  ok=$(grep -c "^ok - " "$logs/shell.log")
  bad=$(grep -c "^not ok - " "$logs/shell.log")
  [ "$rc" = 0 ] || [ "$bad" != 0 ] || bad=1
  add "$ok" "$bad"
  [ "$bad" = 0 ] || status=1
done

[ "$failed" = 0 ] || status=1
echo "$passed passed, $failed failed"
exit $status
