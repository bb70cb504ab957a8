#!/usr/bin/env bash
# Lists the functions whose cognitive complexity (clang-tidy's measure) is over a limit, most
# complex first, in the code the build compiles outside tests/, bench/ and fuzz/; exits non-zero
# when there is one. The loop and the rest are kept at 25 or below: past that a function is hard
# to change safely.
# Usage: tools/complexity.sh [BUILD_DIR [LIMIT [JOBS]]]   (BUILD_DIR from `make build`)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
limit=${2:-25}
jobs=${3:-$(nproc)}
commands="$build/compile_commands.json"
if [ ! -f "$commands" ]; then
  echo "tools/complexity.sh: no $commands: run 'make build' first" >&2
  exit 2
fi
mapfile -t files < <(git ls-files '*.cpp' | grep -Ev '^(tests|bench|fuzz)/' |
  while read -r file; do grep -qF "\"file\": \"$PWD/$file\"" "$commands" && echo "$file"; done)
# GCC's warning options are not clang's: told to ignore the ones it does not know, clang-tidy
# reads the build's commands as they are.
config="{CheckOptions: [{key: readability-function-cognitive-complexity.Threshold, value: $limit},
  {key: readability-function-cognitive-complexity.DescribeBasicIncrements, value: false}]}"
found=$(run-clang-tidy -p "$build" -j "$jobs" -quiet \
  -checks='-*,readability-function-cognitive-complexity' -config="$config" \
  -extra-arg=-Wno-unknown-warning-option "${files[@]}" 2>/dev/null |
  sed 's/\x1b\[[0-9;]*m//g' | grep 'warning: function' |
  sed -E "s|^$PWD/||; s/^([^:]*):([0-9]+):[0-9]+: warning: function .(.*). has cognitive complexity of ([0-9]+).*/\4 \3 \1:\2/" |
  sort -rn | uniq || true)
if [ -n "$found" ]; then
  echo "functions over a cognitive complexity of $limit:"
  echo "$found"
  exit 1
fi
echo "no function over a cognitive complexity of $limit (${#files[@]} files)"
