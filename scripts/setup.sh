#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (only those missing),
# then configures and builds into build/. Sourced by run.sh and test.sh.
set -euo pipefail

ZEMO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ZEMO_BUILD="$ZEMO_ROOT/build"

ZEMO_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  googletest libgtest-dev libbenchmark-dev
  qt6-base-dev qt6-serialport-dev qt6-tools-dev qt6-l10n-tools qt6-svg-dev
  libvterm-dev libqcustomplot-dev libxkbcommon-dev
  gettext lrzsz socat xvfb xauth
  libxlsxwriter-dev poppler-utils libreoffice-calc-nogui fonts-urw-base35
  qt6-translations-l10n
)

zemo_install_packages() {
  local missing=()
  for p in "${ZEMO_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

zemo_build() {
  local jobs
  jobs="$(nproc 2>/dev/null || echo 2)"
  if [ ! -f "$ZEMO_BUILD/build.ninja" ]; then
    cmake -S "$ZEMO_ROOT" -B "$ZEMO_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$ZEMO_BUILD" -j "$jobs"
}
