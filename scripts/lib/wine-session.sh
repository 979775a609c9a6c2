# Sourced by scripts that run Windows programs: a throw-away Wine prefix with
# a virtual desktop, on a private Xvfb display. wine_session_start sets
# WINEPREFIX, WINEDEBUG, WINEDLLOVERRIDES, DISPLAY and WINE64;
# wine_session_stop ends it all and removes the prefix.

WINE64=${WINE64:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
wine_session_dir=""
wine_session_xvfb=""

wine_session_start() {
  wine_session_dir=$(mktemp -d /tmp/deduvuvu-wine.XXXXXX)
  export WINEPREFIX="$wine_session_dir/prefix"
  mkdir -p "$WINEPREFIX"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="   # no Mono or Gecko prompts

  local display=90
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$wine_session_dir/xvfb.log" 2>&1 &
  wine_session_xvfb=$!
  # Ready once its socket is there: a second when idle, 30 at most.
  local waited=0
  until [ -e "/tmp/.X11-unix/X$display" ]; do
    if [ "$waited" -ge 600 ] || ! kill -0 "$wine_session_xvfb" 2>/dev/null; then
      echo "Xvfb did not start on :$display:" >&2
      cat "$wine_session_dir/xvfb.log" >&2
      return 1
    fi
    sleep 0.05
    waited=$((waited + 1))
  done
  export DISPLAY=":$display"

  # A persistent server makes each program start in a fraction of a second.
  "$WINESERVER" -p >/dev/null 2>&1
  "$WINE64" wineboot --init >/dev/null 2>&1
  # A virtual desktop: windows get the frames Windows gives them, and hiding
  # a window does not wait for a window manager that is not there.
  "$WINE64" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  "$WINE64" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
  # The desktop started by wineboot is a plain one: start afresh to get the virtual one.
  "$WINESERVER" -k >/dev/null 2>&1 || true
  "$WINESERVER" -w
  "$WINESERVER" -p >/dev/null 2>&1
  # The first program starts Wine's services and the desktop, which would
  # hold on to its output: start them here, with the output going nowhere.
  "$WINE64" cmd /c exit >/dev/null 2>&1 </dev/null
}

wine_session_stop() {
  [ -n "$wine_session_dir" ] || return 0
  "$WINESERVER" -k >/dev/null 2>&1 || true
  [ -z "$wine_session_xvfb" ] || kill "$wine_session_xvfb" 2>/dev/null || true
  wait "$wine_session_xvfb" 2>/dev/null || true
  rm -rf "$wine_session_dir"
  wine_session_dir=""
}
