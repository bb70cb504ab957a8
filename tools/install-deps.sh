#!/usr/bin/env bash
# Installs the Debian packages one set of targets needs, only those that are missing.
# Usage: tools/install-deps.sh [native|web|deb|test|all]   (default: all)
#   native  what `make run` and `make install` build with: the programs alone, no tests
#   web     native, and the browser build (`make web`, `make serve`)
#   deb     native, and what `make deb` packages with (dpkg-shlibdeps finds the dependencies)
#   test    web, and everything `make test` builds, runs and checks with
#   all     every set (`make deps`)
set -euo pipefail

# The programs: compiler and CMake, SDL2 (window, keys, tone through ALSA), libpng (snapshots,
# icons), zlib (the font converter), and the console font the glyph table is made from.
native=(
  cmake g++ make
  libsdl2-dev libasound2-dev libpng-dev zlib1g-dev
  console-setup-linux
)
# Debian's emscripten, and node with npm for its optimiser and the page's tests.
web=(emscripten nodejs)
# GoogleTest, Google Benchmark; giflib and libsixel read recordings and sixels back, found with
# pkg-config; clang and its runtimes for the fuzzers, clang-tidy for the complexity check;
# Chromium for the page's tests; the packaging checks; an X server and its tools for the window
# tests.
test=(
  pkg-config libgtest-dev libgmock-dev libbenchmark-dev libgif-dev libsixel-dev
  clang libclang-rt-14-dev clang-tidy
  chromium
  dpkg-dev lintian desktop-file-utils appstream groff man-db
  xvfb x11-utils xdotool
)

set_name=${1:-all}
case "$set_name" in
  native) packages=("${native[@]}") ;;
  web) packages=("${native[@]}" "${web[@]}") ;;
  deb) packages=("${native[@]}" dpkg-dev) ;;
  test | all) packages=("${native[@]}" "${web[@]}" "${test[@]}") ;;
  *)
    echo "install-deps.sh: the set is native, web, deb, test or all, not '$set_name'" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
install() {
  echo "Installing: $*" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$@"
}
[ ${#missing[@]} -eq 0 ] || install "${missing[@]}"
# npm comes with some builds of nodejs; Debian's nodejs has it as a package of its own.
if [ "$set_name" != native ]; then
  command -v npm >/dev/null || install npm
fi
