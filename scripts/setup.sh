#!/usr/bin/env bash
# Installs with apt whatever the build, the tests and the editor need and
# this machine does not have yet. Safe to run again: it installs nothing
# when everything is present. "--fuzz" adds what scripts/fuzz.sh needs,
# "--bench" what the peer benchmark (scripts/peers.sh) needs.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-image-formats-plugins libgl-dev
  libfreeimage3
  libgtest-dev googletest libbenchmark-dev
  xvfb xauth xdotool
  desktop-file-utils appstream shared-mime-info groff-base dpkg-dev parallel
)

# scripts/fuzz.sh also needs clang and its fuzzer runtime, and the peer
# benchmark OpenCV; the program and the tests need neither.
for option in "$@"; do
  case "$option" in
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --bench) packages+=(libopencv-dev) ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
