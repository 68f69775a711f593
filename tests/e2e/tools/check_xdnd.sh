#!/usr/bin/env bash
# Proves xdnd_drop against a real GTK 3 drop target: URIs arrive whole and in order, --paths
# encodes spaces and UTF-8, and a refusal, a missing target and a silent target give their
# exit statuses. Runs on a display, a window manager and a HOME of its own.
#   check_xdnd.sh XDND_DROP XDND_PROBE
set -euo pipefail

drop=$1
probe=$2
work=$(mktemp -d)
started=()   # every PID we start, stopped in reverse order on the way out

stop_started() {
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill -CONT "${started[i]}" 2>/dev/null || true
    kill "${started[i]}" 2>/dev/null || true
    wait "${started[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap stop_started EXIT

exec 9>&2   # the test's own stderr, for notes written where wait_for hides output
fail() { echo "check_xdnd: $*" >&9; exit 1; }

# Polls a command every 50 ms until it succeeds or SECONDS pass.
wait_for() {
  local seconds=$1; shift
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

export HOME=$work/home NO_AT_BRIDGE=1 GDK_BACKEND=x11
mkdir -p "$HOME/.config/gtk-3.0"
printf '[Settings]\ngtk-enable-animations=false\n' >"$HOME/.config/gtk-3.0/settings.ini"

# Xvfb and openbox, on a display Xvfb picks; -noreset keeps the server from resetting
# between the short-lived clients (xprop, the drops) while another is connecting.
xvfb_pid=
start_display() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
    2>>"$work/xvfb.log" &
  xvfb_pid=$!
  started+=("$xvfb_pid")
  wait_for 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=:$(head -n1 "$work/display")
  openbox --sm-disable >/dev/null 2>&1 &
  started+=($!)
  wait_for 10 xprop -root _NET_SUPPORTING_WM_CHECK || fail "openbox did not start"
}

# What became of the display, for a failure's message.
display_state() {
  if has_exited "$xvfb_pid"; then
    echo "Xvfb on $DISPLAY has exited; its log: $(tail -n 20 "$work/xvfb.log")"
  else
    echo "Xvfb on $DISPLAY is running"
  fi
}

probe_pid=
probe_window=
find_probe_window() {
  probe_window=$(xdotool search --all --onlyvisible --pid "$probe_pid" --name '^xdnd probe$' |
                 head -n1)
  [[ -n $probe_window ]]
}

probe_args=()
start_probe() {
  probe_args=("$@")
  "$probe" "$@" >"$work/received" 2>"$work/probe.log" &
  probe_pid=$!
  started+=("$probe_pid")
  # The first GTK program on a new machine can take over ten seconds to start.
  wait_for 60 probe_ready || fail "the probe window did not appear; it said: $(cat "$work/probe.log"); $(display_state)"
}

# The probe's window is up, or the probe gave up on the display: then one new display is
# started and the probe with it, as a display lost to the machine is not the tool's fault.
display_restarted=0
probe_ready() {
  find_probe_window && return 0
  if has_exited "$probe_pid" && grep -q 'cannot open display' "$work/probe.log" &&
     ((display_restarted == 0)); then
    display_restarted=1
    echo "check_xdnd: the probe could not open $DISPLAY ($(display_state)); starting a new display" >&9
    start_display
    "$probe" "${probe_args[@]}" >"$work/received" 2>"$work/probe.log" &
    probe_pid=$!
    started+=("$probe_pid")
  fi
  return 1
}

# A child that has quit stays a zombie until reaped, and kill -0 still finds it.
has_exited() {
  local state
  state=$(ps -o stat= -p "$1") || return 0
  [[ $state == Z* ]]
}

# The probe quits after its first drop; reap it so it is not stopped twice.
wait_probe_exit() {
  wait_for 10 has_exited "$probe_pid" || fail "the probe did not quit after the drop"
  wait "$probe_pid" || true
  local pid kept=()
  for pid in "${started[@]}"; do [[ $pid == "$probe_pid" ]] || kept+=("$pid"); done
  started=("${kept[@]}")
}

expect_status() {
  local want=$1; shift
  local got=0
  "$drop" "$@" 2>"$work/drop.err" || got=$?
  [[ $got == "$want" ]] || fail "xdnd_drop $* exited $got, expected $want: $(cat "$work/drop.err")"
}

expect_received() {
  printf '%s\n' "$@" >"$work/expected"
  diff -u "$work/expected" "$work/received" || fail "the probe received other URIs"
}

start_display

# URIs pass as given, in order, whatever they hold.
start_probe
expect_status 0 --window "$probe_window" \
  'file:///tmp/a%20b.wav' 'file:///tmp/日本語 テスト.wav' 'http://example.com/c.wav'
wait_probe_exit
expect_received 'file:///tmp/a%20b.wav' 'file:///tmp/日本語 テスト.wav' \
  'http://example.com/c.wav'

# --paths percent-encodes every byte outside unreserved ASCII but keeps '/'.
start_probe
expect_status 0 --window "$probe_window" --at 10,10 --paths \
  '/tmp/a b.wav' '/tmp/日本語.wav' '/tmp/x-y_z.~/100%.wav'
wait_probe_exit
expect_received 'file:///tmp/a%20b.wav' 'file:///tmp/%E6%97%A5%E6%9C%AC%E8%AA%9E.wav' \
  'file:///tmp/x-y_z.~/100%25.wav'

# A target that takes no URIs refuses; a stopped one never answers.
start_probe --refuse
expect_status 3 --window "$probe_window" 'file:///tmp/a.wav'
kill -STOP "$probe_pid"
expect_status 4 --timeout 1 --window "$probe_window" 'file:///tmp/a.wav'
[[ ! -s $work/received ]] || fail "a refused drop reached the probe"

# Bare root window, far from the probe: nobody speaks XDND there.
root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
expect_status 2 --window "$root" --at 1020,760 'file:///tmp/a.wav'

echo "check_xdnd: all drops behaved"
