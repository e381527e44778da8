#!/usr/bin/env bash
# Installs what the builds and tests need, once: Debian packages (never wine32: it breaks every wine
# command on this kernel). Quick when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build googletest libgtest-dev libgmock-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64 mingw-w64-tools
  wine wine64 xvfb xauth x11-utils imagemagick
  fonts-dejavu-core fonts-liberation fonts-wqy-microhei
  clang libclang-rt-14-dev libbenchmark-dev
  python3 librsvg2-bin pngquant ccache clang-format nsis
)

missing=()
for package in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != "install ok installed" ]; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if dpkg-query -W -f='${Status}' wine32 2>/dev/null | grep -q "install ok installed"; then
  echo "setup: wine32 is installed; it breaks wine on this machine. Remove it: apt-get remove wine32" >&2
  exit 1
fi
