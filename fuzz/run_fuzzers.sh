#!/bin/sh
# Runs every harness of a fuzz build for a while, JOBS of them at a time.
#   fuzz/run_fuzzers.sh BUILD_DIR SECONDS JOBS [HARNESS...]
# New inputs go to BUILD_DIR/fuzz-corpus/<harness> (the committed corpus is only read), inputs
# that crash or hang to BUILD_DIR/fuzz-crashes/<harness>-*, each harness's log to
# BUILD_DIR/fuzz-logs/<harness>.log. Fails if any harness found a fault.
set -eu
build=$1 seconds=$2 jobs=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || set -- $(cd "$here/corpus" && ls)
mkdir -p "$build/fuzz-crashes" "$build/fuzz-logs"

for name in "$@"; do echo "$name"; done | xargs -P "$jobs" -I NAME sh -c '
  name=NAME build=$1 seconds=$2 here=$3
  mkdir -p "$build/fuzz-corpus/$name"
  dict=""
  [ -f "$here/$name.dict" ] && dict="-dict=$here/$name.dict"
  if "$build/fuzz/${name}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$build/fuzz-crashes/$name-" $dict \
       "$build/fuzz-corpus/$name" "$here/corpus/$name" >"$build/fuzz-logs/$name.log" 2>&1; then
    runs=$(sed -n "s/^stat::number_of_executed_units: *//p" "$build/fuzz-logs/$name.log")
    echo "$name: $runs inputs, no fault"
  else
    echo "$name: FAULT, see $build/fuzz-logs/$name.log and $build/fuzz-crashes/"
    exit 1
  fi
' sh "$build" "$seconds" "$here"
