#!/usr/bin/env bash
# The demo operator site for end-to-end tests, on the build's login host.
#   demo-site.sh start DIR HOST:PORT   start it; DIR/spki.txt holds its key hash
#   demo-site.sh stop DIR
set -u
cmd=${1:?start or stop}
dir=$(mkdir -p "${2:?state folder}" && cd "$2" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)

stop() {
  if [ -f "$dir/site.pid" ]; then
    kill "$(cat "$dir/site.pid")" 2>/dev/null
    rm -f "$dir/site.pid"
  fi
  return 0
}

case $cmd in
  start)
    stop
    listen=${3:?host:port}
    # A login variant left by a test that did not end must not outlive its run.
    rm -f "$dir/spki.txt" "$dir/site-url.txt" "$dir/login-variant.txt"
    setsid python3 "$root/demo/serve.py" --listen "$listen" --state "$dir" --quiet --test-pages >"$dir/site.log" 2>&1 &
    echo $! >"$dir/site.pid"
    for _ in $(seq 150); do
      [ -s "$dir/site-url.txt" ] && { echo "demo site: $(cat "$dir/site-url.txt")"; exit 0; }
      kill -0 "$(cat "$dir/site.pid")" 2>/dev/null || break
      sleep 0.1
    done
    echo "demo-site: the demo operator site did not start on $listen:" >&2
    cat "$dir/site.log" >&2
    stop
    exit 1
    ;;
  stop) stop ;;
  *) echo "demo-site: unknown command $cmd" >&2; exit 1 ;;
esac
