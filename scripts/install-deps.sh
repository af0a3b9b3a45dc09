#!/usr/bin/env bash
# Installs every Debian package the project builds, tests or runs with.
# Idempotent and quiet when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  clang
  libopencv-dev libpng-dev libjpeg62-turbo-dev
  libdlib-dev libdlib-data libopenblas-dev liblapack-dev
  libsqlite3-dev
  libcurl4-openssl-dev
  libsdl2-dev
  libpugixml-dev
  nlohmann-json3-dev
  libfribidi-dev
  libfreetype-dev libfontconfig-dev
  libsecret-1-dev
  libcpp-httplib-dev
  libgtest-dev libgmock-dev
  libbenchmark-dev
  fonts-dejavu-core fonts-noto-cjk
  xvfb xauth
  time
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
