#!/usr/bin/env bash
# The test run's Windows environment: one fresh WINEPREFIX per run, a persistent
# wineserver, and a virtual X server when no display is set.
#   wine-env.sh start DIR [DPI [WxH]]   make DIR/prefix, write DIR/env.sh, start what is
#                                       missing: a screen of DPI dots per inch (96, 100 %)
#                                       and a WxH desktop (1920x1080)
#   wine-env.sh stop DIR                stop everything that start started
set -u
cmd=${1:?start or stop}
dir=$(mkdir -p "${2:?state folder}" && cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
prefix=$dir/prefix
envfile=$dir/env.sh
dpi=${3:-96}
size=${4:-1920x1080}
case $dpi in ''|*[!0-9]*) echo "wine-env: DPI must be a number, not '$dpi'" >&2; exit 1 ;; esac
case $size in [0-9]*x[0-9]*) ;; *) echo "wine-env: the size is WIDTHxHEIGHT, not '$size'" >&2; exit 1 ;; esac

fail() { echo "wine-env: $*" >&2; exit 1; }

stop() {
  [ -f "$envfile" ] && . "$envfile"
  if [ -d "$prefix" ]; then
    WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
    # The engine is a Linux process started from Wine; its profile lives in the prefix.
    pkill -f -- "$prefix" >/dev/null 2>&1
    for _ in $(seq 50); do pgrep -f -- "$prefix" >/dev/null 2>&1 || break; sleep 0.1; done
    pkill -9 -f -- "$prefix" >/dev/null 2>&1
  fi
  if [ -n "${VARNHOLT_XVFB_PID:-}" ]; then
    kill "$VARNHOLT_XVFB_PID" >/dev/null 2>&1
  fi
  rm -f "$envfile"
  return 0
}

start() {
  local display=${DISPLAY:-} xpid=
  # A display that a previous start of ours made goes with it: make a new one.
  if [ -f "$envfile" ] && grep -q "^export VARNHOLT_XVFB_DISPLAY='$display'\$" "$envfile"; then
    display=
  fi
  stop
  command -v wine >/dev/null || fail "wine is not installed"
  rm -rf "$prefix" "$dir/opened-urls.txt"
  mkdir -p "$prefix"
  if [ -z "$display" ]; then
    command -v Xvfb >/dev/null || fail "no DISPLAY and Xvfb is not installed"
    # The server picks a free display number itself and says which once it listens: two
    # environments started at once (the tests' and the scaled tests') never share one.
    local n=
    rm -f "$dir/xvfb.display"
    Xvfb -displayfd 3 -screen 0 ${size}x24 -nolisten tcp 3>"$dir/xvfb.display" >"$dir/xvfb.log" 2>&1 &
    xpid=$!
    for _ in $(seq 100); do
      n=$(tr -dc 0-9 <"$dir/xvfb.display" 2>/dev/null)
      [ -n "$n" ] && break
      kill -0 "$xpid" 2>/dev/null || fail "the virtual X server did not start: $(tail -n 3 "$dir/xvfb.log")"
      sleep 0.1
    done
    [ -n "$n" ] || fail "the virtual X server named no display: $(tail -n 3 "$dir/xvfb.log")"
    display=:$n
    xdpyinfo -display "$display" >/dev/null 2>&1 || fail "the virtual X server on $display does not answer"
  fi
  cat >"$envfile" <<ENV
export WINEPREFIX='$prefix'
export DISPLAY='$display'
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree=;mshtml='
export WINEARCH=win64
export VARNHOLT_XVFB_PID='$xpid'
export VARNHOLT_XVFB_DISPLAY='${xpid:+$display}'
export VARNHOLT_TEST_STATE='$dir'
ENV
  . "$envfile"
  # A persistent server: each test's wine starts in a fraction of a second.
  wineserver -p >"$dir/wineserver.log" 2>&1 || fail "the wineserver did not start: $(tail -n 3 "$dir/wineserver.log")"
  wineboot -i >"$dir/wineboot.log" 2>&1 || fail "Wine could not create its prefix: $(tail -n 3 "$dir/wineboot.log")"
  # Keep what programs install off this machine's home: Wine links the user's Desktop,
  # Documents and the like to it, and makes menu entries there for new shortcuts.
  # Templates too, deeper down, which leads into the home folder and everything in it.
  find "$prefix/drive_c/users" -type l -print | while read -r link; do
    rm -f "$link" && mkdir -p "$link"
  done
  # The prefix's settings, in one import (UTF-16, for the Chinese face name):
  # - no menu entries for new shortcuts (Wine's menu builder off);
  # - one Wine desktop of the given size: Wine moves windows itself there (no window manager);
  # - the screen's scale (LogPixels), which programs read when the server starts;
  # - ShellExecute of a web address goes to winebrowser: a script records it instead;
  # - Wine's dialog fonts have no Chinese glyphs: they are linked to the installed CJK font;
  # - a Chinese Windows has SimSun, the face of Chinese dialogs such as the installer's,
  #   which ask for it by its Chinese name: both names stand for the CJK font.
  local reg=$dir/settings.reg link='wqy-zenhei.ttc\0WenQuanYi Zen Hei' face
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\DllOverrides]\r\n"winemenubuilder.exe"=""\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n"Desktop"="Default"\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n"Default"="%s"\r\n\r\n' "$size"
    printf '[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"LogPixels"=dword:%08x\r\n\r\n' "$dpi"
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineBrowser]\r\n"Browsers"="%s"\r\n\r\n' "$here/record-url.sh"
    printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]\r\n'
    for face in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif" "Segoe UI"; do
      # REG_MULTI_SZ as UTF-16 hex: the two names, each ended by a NUL, and a final NUL.
      printf '"%s"=hex(7):%s\r\n' "$face" "$(printf "${link}\0\0" | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 | tr -s ' \n' ',' | sed 's/^,//; s/,$//')"
    done
    printf '\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
    printf '"SimSun"="WenQuanYi Zen Hei"\r\n"宋体"="WenQuanYi Zen Hei"\r\n\r\n'
  } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$reg"
  local tries
  for tries in 1 2 3; do
    wine regedit /S "$(winepath -w "$reg" 2>/dev/null)" >/dev/null 2>&1 &&
      wine reg query 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v SimSun >/dev/null 2>&1 &&
      wine reg query 'HKCU\Software\Wine\WineBrowser' /v Browsers >/dev/null 2>&1 && break
    [ "$tries" = 3 ] && fail "could not write the prefix's registry"
    sleep 1
  done
  # The desktop that wineboot started is not a virtual one: restart the server so the
  # next program gets the Wine desktop (and the scale).
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  wineserver -p >"$dir/wineserver.log" 2>&1 || fail "the wineserver did not restart: $(tail -n 3 "$dir/wineserver.log")"
  wine cmd /c exit 0 >/dev/null 2>&1 || fail "Wine cannot run programs in $prefix"
  # Start the desktop now, so that no test's first window waits for it or races to start it.
  # On a busy machine it has been seen to take longer than ten seconds, or not to come at
  # all: it is waited for longer and started once more.
  local desktop=
  for tries in 1 2; do
    wine explorer.exe /desktop=Default,$size >/dev/null 2>&1 &
    for _ in $(seq 200); do
      xwininfo -display "$display" -root -tree 2>/dev/null | grep -q 'Wine desktop' && desktop=yes && break
      sleep 0.1
    done
    [ -n "$desktop" ] && break
  done
  [ -n "$desktop" ] || fail "the Wine desktop did not start on $display"
  echo "wine-env: prefix $prefix, display $display, $size at $dpi dpi"
}

case $cmd in
  start) start ;;
  stop) stop ;;
  *) fail "unknown command $cmd" ;;
esac
