# Sourced: start_display gives this shell a DISPLAY, starting a virtual one (Xvfb) when there is none;
# stop_display ends what start_display started.
TAPFORGE_XVFB_PID=""

start_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    return 0
  fi
  local number
  for number in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] && continue
    Xvfb ":$number" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    TAPFORGE_XVFB_PID=$!
    export DISPLAY=":$number"
    local tries
    for tries in $(seq 1 50); do
      xdpyinfo >/dev/null 2>&1 && return 0
      sleep 0.1
    done
    kill "$TAPFORGE_XVFB_PID" 2>/dev/null || true
    TAPFORGE_XVFB_PID=""
  done
  echo "display: could not start Xvfb" >&2
  return 1
}

stop_display() {
  if [ -n "$TAPFORGE_XVFB_PID" ]; then
    kill "$TAPFORGE_XVFB_PID" 2>/dev/null || true
    wait "$TAPFORGE_XVFB_PID" 2>/dev/null || true
    TAPFORGE_XVFB_PID=""
  fi
}
