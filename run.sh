#!/usr/bin/env bash
# Installs what is missing, builds (the installer too), starts the demo operator site
# and runs the client on it. Without a display it installs the client in a fresh prefix
# on a virtual X server, starts it from its shortcut and walks a typical session,
# leaving a numbered screenshot of each step in out/, and then two more of the client on
# a screen at 150 %.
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
scaled_started=
sound_started=
cleanup() {
  [ -n "$site_pid" ] && kill "$site_pid" 2>/dev/null && wait "$site_pid" 2>/dev/null
  [ -n "$env_started" ] && "$root/tests/harness/wine-env.sh" stop "$state/wine" >/dev/null 2>&1
  [ -n "$scaled_started" ] && "$root/tests/harness/wine-env.sh" stop "$state/wine-150" >/dev/null 2>&1
  [ -n "$sound_started" ] && "$root/tests/harness/sound-server.sh" stop "$state/sound" >/dev/null 2>&1
  return 0
}
trap cleanup EXIT INT TERM

# The demo operator site, trusted by the client through its certificate's key hash only.
# On the host the build was made for (VARNHOLT_LOGIN_HOST), so that its login page is there.
listen=$(sed -n 's/^VARNHOLT_LOGIN_HOST:STRING=//p' "$build/CMakeCache.txt")
listen=${listen:-127.0.0.1:8443}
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

# The client as a player has it: the installer run silently in this prefix; the tour
# shows the installer's first pages and starts the client as the Start-menu shortcut says.
installer=$(sed -n 's/^VARNHOLT_INSTALLER:INTERNAL=//p' "$build/CMakeCache.txt")
[ -f "$installer" ] || { echo "run.sh: the build made no installer" >&2; exit 1; }
wine "$installer" /S || { echo "run.sh: the installer failed ($?)" >&2; exit 1; }
shortcut="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Varnholt.lnk"
[ -f "$shortcut" ] || { echo "run.sh: the installer made no Start-menu shortcut" >&2; exit 1; }
tour_args=(--full --display "$DISPLAY" --out "$out" --installer "$installer" --shortcut "$shortcut"
           --client-log "$state/client.log")
for a in "${client_args[@]}"; do tour_args+=("--client-arg=$a"); done
# The game's sound goes to a sound server of the run's own, so that the tour hears the
# boss key silence it.
if "$root/tests/harness/sound-server.sh" start "$state/sound" >/dev/null; then
  sound_started=1
  export PULSE_SERVER="unix:$state/sound/native"
  tour_args+=(--sound-levels "$state/sound/levels")
fi

status=0
python3 "$root/demo/tour.py" "${tour_args[@]}" || status=$?

# The same build on a screen at 150 % (144 dots per inch), in an environment of its own on
# a virtual X server of its own: the login window and the game window at that scale.
scaled_tour() {
  env -u DISPLAY "$root/tests/harness/wine-env.sh" start "$state/wine-150" 144 1920x1080 >/dev/null || return 1
  scaled_started=1
  (
    . "$state/wine-150/env.sh"
    wine "$build/varnholt.exe" "${client_args[@]}" >"$state/client-150.log" 2>&1 &
    client=$!
    shots=$(ls "$out"/[0-9][0-9]-*.png 2>/dev/null | wc -l)
    result=0
    python3 "$root/demo/tour.py" --scaled 150 --display "$DISPLAY" --out "$out" --client-pid "$client" \
      --number-from "$shots" || result=$?
    kill "$client" 2>/dev/null
    exit $result
  )
}
[ "$status" -eq 0 ] && { scaled_tour || status=$?; }
ls "$out"/[0-9][0-9]-*.png 2>/dev/null | sed 's/^/screenshot: /'
echo "installer: $installer"
exit $status
