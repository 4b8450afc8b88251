#!/usr/bin/env bash
# A sound server for the sound tests: PulseAudio with one null sink, whose sound is
# metered every 20 ms into DIR/levels ("unix-ms rms" lines, rms 0..1).
#   sound-server.sh start DIR   (programs started with PULSE_SERVER=unix:DIR/native play into it)
#   sound-server.sh stop DIR
set -u
cmd=${1:?start or stop}
dir=$(mkdir -p "${2:?state folder}" && cd "$2" && pwd)
root=$(cd "$(dirname "$0")" && pwd)

stop() {
  for f in meter.pid pulse.pid; do
    if [ -f "$dir/$f" ]; then
      kill -- "-$(cat "$dir/$f")" 2>/dev/null || kill "$(cat "$dir/$f")" 2>/dev/null
      rm -f "$dir/$f"
    fi
  done
  return 0
}

case $cmd in
  start)
    stop
    rm -f "$dir/native" "$dir/levels"
    mkdir -p "$dir/home"
    HOME="$dir/home" XDG_RUNTIME_DIR="$dir/home" setsid pulseaudio -n --daemonize=no --exit-idle-time=-1 \
      --use-pid-file=no -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
      -L "module-null-sink sink_name=varnholt" >"$dir/pulse.log" 2>&1 &
    echo $! >"$dir/pulse.pid"
    for _ in $(seq 100); do [ -S "$dir/native" ] && break; sleep 0.1; done
    [ -S "$dir/native" ] || { echo "sound-server: PulseAudio did not start" >&2; cat "$dir/pulse.log" >&2; stop; exit 1; }
    PULSE_SERVER="unix:$dir/native" setsid sh -c \
      "parec -d varnholt.monitor --raw --format=s16le --rate=8000 --channels=1 --latency-msec=20 | python3 '$root/sound-meter.py' '$dir/levels'" \
      >"$dir/meter.log" 2>&1 &
    echo $! >"$dir/meter.pid"
    for _ in $(seq 50); do [ -s "$dir/levels" ] && exit 0; sleep 0.1; done
    echo "sound-server: no levels from the meter" >&2; cat "$dir/meter.log" >&2; stop; exit 1
    ;;
  stop) stop ;;
esac
