#!/usr/bin/env bash
# Builds and runs the benchmarks under Wine and prints their figures (not tests).
#   bench/run.sh [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${VARNHOLT_BUILD_DIR:-$root/build}
state=$build/bench-env
host=$(sed -n 's/^VARNHOLT_LOGIN_HOST:STRING=//p' "$build/CMakeCache.txt")
cleanup() {
  "$root/tests/harness/demo-site.sh" stop "$state/demo" >/dev/null 2>&1
  "$root/tests/harness/wine-env.sh" stop "$state/wine" >/dev/null 2>&1
  "$root/tests/harness/wine-env.sh" stop "$state/wine-150" >/dev/null 2>&1
  return 0
}
trap cleanup EXIT INT TERM
"$root/tests/harness/wine-env.sh" start "$state/wine" >/dev/null
"$root/tests/harness/demo-site.sh" start "$state/demo" "$host" >/dev/null
switches=(--ignore-certificate-errors-spki-list="$(cat "$state/demo/spki.txt")")
[ "$(id -u)" -eq 0 ] && switches+=(--no-sandbox)
run_in() { local env=$1; shift; "$root/tests/harness/wine-run.sh" "$env" "$@" 2>/dev/null; }
run() { run_in "$state/wine" "$@"; }

echo "== decode time per frame for each candidate decoder, one core (bench/decode)"
run "$build/bench/decode/bench_decode.exe" 5
echo
echo "== frames painted into a browser window (bench/window)"
run "$build/bench/window/bench_window_frames.exe" 10
echo
echo "== the real engine's frames in a browser window against a bare engine (bench/engine)"
run "$build/bench/engine/bench_engine_frames.exe" 10 "${switches[@]}"
echo
echo "== a page's cursor change to the Windows cursor against a press's time to its frame (bench/cursor)"
run "$build/bench/cursor/bench_cursor.exe" 30 "${switches[@]}"
echo
echo "== a still page's picture against the engine's lossless one; streams, stills and decoders by format (bench/lossless)"
run "$build/bench/lossless/bench_lossless.exe" 5 "${switches[@]}"
echo
echo "== a select's list in our window against the engine's own list and its capture (bench/widgets)"
run "$build/bench/widgets/bench_widgets.exe" 20 "${switches[@]}"
echo
echo "== the same at 150 % (144 dots per inch, a 2560 x 1440 desktop that the scaled window fits)"
"$root/tests/harness/wine-env.sh" start "$state/wine-150" 144 2560x1440 >/dev/null
run_in "$state/wine-150" "$build/bench/engine/bench_engine_frames.exe" 10 "${switches[@]}"
"$root/tests/harness/wine-env.sh" stop "$state/wine-150" >/dev/null 2>&1
echo
echo "== a support log line's cost to its writer, the log's mutex free and held by another program (bench/log)"
run "$build/bench/log/bench_log.exe" 200
echo
echo "== start-up and sign-in against the engine's own times (bench/startup)"
run "$build/bench/startup/bench_startup.exe" "${1:-3}" "${switches[@]}"
echo
echo "== the client's own memory with both windows open over ten minutes of play (bench/startup)"
run "$build/bench/startup/bench_memory.exe" 10 "${switches[@]}"
echo
echo "== the memory of the client and its engine by kind of process, against the same pages in app windows (bench/memory)"
run "$build/bench/memory/bench_engine_memory.exe" "${1:-3}" "${switches[@]}"
