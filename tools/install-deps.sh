#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev libsdl2-dev libasound2-dev libgif-dev libsixel-dev
  console-setup-linux
  clang libclang-rt-14-dev
  emscripten nodejs chromium
  dpkg-dev lintian desktop-file-utils appstream groff xvfb x11-utils xdotool
)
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
command -v npm >/dev/null || install npm
