# Sourced: start_display gives this shell a DISPLAY, starting a virtual one (Xvfb) when there is none;
# stop_display ends what start_display started.
TAPFORGE_XVFB_PID=""

# A display number is in use while the server named in its lock file runs. A server that was killed leaves
# its lock and socket behind; those are removed so that the number can be used again.
display_in_use() {
  local lock="/tmp/.X$1-lock" socket="/tmp/.X11-unix/X$1" owner
  if [ -e "$lock" ]; then
    owner=$(tr -dc '0-9' <"$lock" 2>/dev/null)
    if [ -n "$owner" ] && kill -0 "$owner" 2>/dev/null; then
      return 0
    fi
    rm -f "$lock" "$socket" 2>/dev/null || return 0
    return 1
  fi
  [ -e "$socket" ]
}

start_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    return 0
  fi
  local number
  for number in $(seq 90 160); do
    display_in_use "$number" && continue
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
