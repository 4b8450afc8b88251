#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12; quick when all is there.
set -euo pipefail

packages=(
  cmake ninja-build                 # build
  g++-mingw-w64-x86-64-posix        # the Windows cross toolchain (posix threads)
  mingw-w64-tools
  googletest                        # /usr/src/googletest, built by the cross toolchain
  nlohmann-json3-dev                # JSON, header-only
  wine wine64                       # runs the program and its tests
  chromium                          # the browser engine
  xvfb xauth x11-utils xdotool      # virtual display, input and window queries
  imagemagick                       # screenshots
  fonts-wqy-zenhei                  # Chinese glyphs for the pages and the windows
  python3 openssl                   # the demo operator site and its certificate
  procps                            # pkill, to stop what a run started
  nsis                              # makensis: the installer
  pulseaudio pulseaudio-utils sox   # a sound server, its recorder and a meter for the sound tests
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=
[ "$(id -u)" -ne 0 ] && sudo=sudo
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
