#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Only packages that are missing are installed, so a prepared machine pays nothing.
set -euo pipefail

PACKAGES=(
  g++ cmake make pkg-config
  libglfw3-dev libglew-dev libgl-dev libopenal-dev libsndfile1-dev libfreetype-dev
  libstb-dev libjsoncpp-dev libtinyobjloader-dev libbullet-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libxtst-dev libxrandr-dev xvfb xauth libgl1-mesa-dri fonts-open-sans
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
