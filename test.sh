#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under Wine through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "${VARNHOLT_BUILD_DIR:-$root/build}"
# A test that fails is run once more: the end-to-end tests drive real windows with real
# input under Wine, and on a busy machine a click or a key has been seen to come too late
# for a test's wait. Each failure stays in the output; a test that fails twice fails the run.
ctest --output-on-failure --parallel "$(nproc)" --repeat until-pass:2 "$@"
