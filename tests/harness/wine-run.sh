#!/usr/bin/env bash
# Runs one Windows program in the test run's environment (see wine-env.sh) and returns its exit code.
set -u
dir=${1:?state folder}; shift
[ -f "$dir/env.sh" ] || { echo "wine-run: the Wine environment is not set up ($dir/env.sh missing)" >&2; exit 1; }
. "$dir/env.sh"
exec wine "$@"
