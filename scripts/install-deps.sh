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
  nasm dpkg-dev                     # the JPEG decoder's SIMD code; unpacking its source
  libz-mingw-w64-dev                # zlib built for the cross toolchain, under the PNG decoder
  libstb-dev                        # stb_image, measured against it by the benchmarks
)

# The frame decoders (libjpeg-turbo for the stream, libspng for the lossless stills, and
# libwebp, measured against it by the benchmarks) are built by the cross toolchain from
# Debian's own source packages, unpacked here (as googletest's sources are in
# /usr/src/googletest): /usr/src/<package>.
source_packages=(libjpeg-turbo libspng libwebp)
unpacked_all() {
  local p
  for p in "${source_packages[@]}"; do [ -f "/usr/src/$p/CMakeLists.txt" ] || return 1; done
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && unpacked_all && exit 0

sudo=
[ "$(id -u)" -ne 0 ] && sudo=sudo
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Source packages need deb-src entries. Debian 12 keeps its entries in deb822 files:
# a copy of each stanza of this release with the type deb-src goes into a file of ours,
# unless some entry has deb-src already.
enable_sources() {
  local codename list=/etc/apt/sources.list.d/varnholt-deb-src.sources
  [ -f "$list" ] && return 1
  grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/ && return 1
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  local stanzas
  stanzas=$(awk -v rel="$codename" '
    function flush() { if (text != "" && deb && suites ~ rel) printf "%s\n", text; text = ""; deb = 0; suites = "" }
    /^[ \t]*$/ { flush(); next }
    /^Types:/ { deb = ($0 ~ /[ \t]deb([ \t]|$)/); text = text "Types: deb-src\n"; next }
    /^Suites:/ { suites = $0 }
    { text = text $0 "\n" }
    END { flush() }' /etc/apt/sources.list.d/*.sources 2>/dev/null)
  if [ -z "$stanzas" ] && [ -f /etc/apt/sources.list ]; then
    # The older one-line format.
    stanzas=$(awk -v rel="$codename" '$1 == "deb" && $0 ~ rel { $1 = "deb-src"; print }' /etc/apt/sources.list)
    list=/etc/apt/sources.list.d/varnholt-deb-src.list
  fi
  [ -n "$stanzas" ] || { echo "no entry of Debian $codename in the apt sources" >&2; exit 1; }
  printf '%s\n' "$stanzas" | $sudo tee "$list" >/dev/null
}

if ! unpacked_all; then
  enable_sources || true
  $sudo apt-get update -q
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  for package in "${source_packages[@]}"; do
    target=/usr/src/$package
    [ -f "$target/CMakeLists.txt" ] && continue
    echo "Unpacking the source package $package into $target"
    (cd "$work" && apt-get source -q "$package")
    unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1)
    [ -f "$unpacked/CMakeLists.txt" ] || { echo "apt-get source $package gave no source tree" >&2; exit 1; }
    $sudo rm -rf "$target"
    $sudo mv "$unpacked" "$target"
  done
fi
