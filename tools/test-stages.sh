#!/usr/bin/env bash
# Runs every test stage even when an earlier one fails, then says how each went and, last, the
# count over all of them. Exits non-zero if any stage failed.
# Usage: tools/test-stages.sh STAGE... (each a make target that runs ctest)
set -uo pipefail
make_cmd=${MAKE:-make}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
total_passed=0
total_failed=0
summary=()
failed_any=0
for stage in "$@"; do
  log="$logs/$stage.log"
  echo "=== $stage ==="
  "$make_cmd" --no-print-directory "$stage" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  # ctest's own count: "97% tests passed, 3 tests failed out of 100"
  counts=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
  if [ -n "$counts" ]; then
    failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$counts")
    all=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$counts")
    passed=$((all - failed))
    total_passed=$((total_passed + passed))
    total_failed=$((total_failed + failed))
    if [ "$status" -eq 0 ] && [ "$failed" -eq 0 ]; then
      summary+=("$stage: passed ($passed tests)")
    else
      summary+=("$stage: FAILED ($failed of $all tests failed)")
      failed_any=1
    fi
  else
    # No count: the stage stopped before its tests ran (a build or install step failed).
    summary+=("$stage: FAILED (stopped before its tests ran, status $status)")
    failed_any=1
  fi
done
echo
echo "=== summary ==="
for line in "${summary[@]}"; do echo "$line"; done
echo "$total_passed passed, $total_failed failed"
exit "$failed_any"
