#!/usr/bin/env bash
# Installs what is missing, builds, starts the demo operator site and runs the client
# on it. Without a display it runs on a virtual X server and walks a typical session,
# leaving a numbered screenshot of each step in out/.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${VARNHOLT_BUILD_DIR:-$root/build}
out=$root/out
state=$out/run
mkdir -p "$state"

site_pid=
env_started=
sound_started=
cleanup() {
  [ -n "$site_pid" ] && kill "$site_pid" 2>/dev/null && wait "$site_pid" 2>/dev/null
  [ -n "$env_started" ] && "$root/tests/harness/wine-env.sh" stop "$state/wine" >/dev/null 2>&1
  [ -n "$sound_started" ] && "$root/tests/harness/sound-server.sh" stop "$state/sound" >/dev/null 2>&1
  return 0
}
trap cleanup EXIT INT TERM

# The demo operator site, trusted by the client through its certificate's key hash only.
listen=127.0.0.1:8443
rm -f "$state/demo/spki.txt"
python3 "$root/demo/serve.py" --listen "$listen" --state "$state/demo" >"$state/demo-site.log" 2>&1 &
site_pid=$!
for _ in $(seq 100); do
  [ -s "$state/demo/spki.txt" ] && break
  kill -0 "$site_pid" 2>/dev/null || { cat "$state/demo-site.log" >&2; echo "run.sh: the demo site did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$state/demo/spki.txt" ] || { echo "run.sh: the demo site wrote no certificate hash" >&2; exit 1; }
client_args=(--ignore-certificate-errors-spki-list="$(cat "$state/demo/spki.txt")")
# Chromium refuses to run as root with its sandbox on; ordinary users keep it.
[ "$(id -u)" -eq 0 ] && client_args+=(--no-sandbox)

if [ -n "${DISPLAY:-}" ]; then
  export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree=;mshtml=}
  wine "$build/varnholt.exe" "${client_args[@]}"
  exit $?
fi

# No display: a fresh prefix in a 1920x1080 Wine desktop on a virtual X server.
"$root/tests/harness/wine-env.sh" start "$state/wine"
env_started=1
. "$state/wine/env.sh"
rm -rf "$out"/[0-9][0-9]-*.png
# The game's sound goes to a sound server of the run's own, so that the tour hears the
# boss key silence it.
tour_args=()
if "$root/tests/harness/sound-server.sh" start "$state/sound" >/dev/null; then
  sound_started=1
  export PULSE_SERVER="unix:$state/sound/native"
  tour_args+=(--sound-levels "$state/sound/levels")
fi
wine "$build/varnholt.exe" "${client_args[@]}" >"$state/client.log" 2>&1 &
client_pid=$!
status=0
python3 "$root/demo/tour.py" --full --display "$DISPLAY" --out "$out" --client-pid "$client_pid" "${tour_args[@]}" || status=$?
for _ in $(seq 100); do kill -0 "$client_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$client_pid" 2>/dev/null; then
  echo "run.sh: the client did not end after the tour; stopping it" >&2
  status=1
fi
ls "$out"/[0-9][0-9]-*.png 2>/dev/null | sed 's/^/screenshot: /'
exit $status
