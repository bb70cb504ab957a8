#!/usr/bin/env bash
# The README's picture, docs/window-and-page.png: FLYBOARD as its window shows it (a headless run's
# last picture, recorded with the window's pixels in amber) beside GLIDEVUE's page in Chromium.
# Needs `make build web web-test-deps` done and ImageMagick's convert.
# Usage: tools/readme-picture.sh [BUILD_DIR] [WEB_DIR]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$repo/build}")
web=$(realpath "${2:-$repo/build-web}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The window: lit in the phosphor colour, each screen pixel 2 x 3 as the default window shows
# it (recorded at the screen's own pixels, widened here, for ImageMagick's memory).
"$build/flyboard/flyboard" --headless --max-time 3 --phosphor amber --record-pixels screen \
  --record "$scratch/window.gif"
convert "$scratch/window.gif" -coalesce "$scratch/frame-%d.png"
last=$(ls "$scratch"/frame-*.png | sort -t- -k2 -n | tail -1)
convert "$last" -filter point -resize 200%x300% "$scratch/last.png"
last=$scratch/last.png

SCR_WEB_DIR=$web SCR_NATIVE_DIR=$build \
  node "$repo/tools/page-screenshot.mjs" "$scratch/page.png" "program=glidevue&phosphor=green"

# Side by side at one height, on the README's dark grey.
convert "$last" -resize x800 "$scratch/window.png"
convert "$scratch/window.png" \( "$scratch/page.png" -background '#202020' -gravity West \
  -splice 24x0 \) +append -resize 1600x "$repo/docs/window-and-page.png"
echo "wrote docs/window-and-page.png" >&2
