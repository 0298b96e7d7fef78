#!/usr/bin/env bash
# A real server on 127.0.0.1 and a host's room; stowaway-bot --count 2 joins both bots to it, SIGTERM
# to the launcher ends every bot (exit 0), and SIGKILL of the launcher takes its bots with it.
set -u
bot=$1
server=$2
client=$3
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $1"; for f in "$work"/*.log; do echo "== $f"; cat "$f"; done; exit 1; }
wait_for() {  # wait_for SECONDS COMMAND...
  local limit=$(($1 * 10)); shift
  for _ in $(seq 1 "$limit"); do "$@" && return 0; sleep 0.1; done
  "$@"
}
alive() { kill -0 "$1" 2>/dev/null && [ "$(ps -o stat= -p "$1" | cut -c1)" != Z ]; }
none_alive() { for p in "$@"; do alive "$p" && return 1; done; return 0; }

"$server" --bind 127.0.0.1 --port 0 >"$work/server.log" 2>&1 &
pids+=($!)
wait_for 10 grep -q '^port ' "$work/server.log" || fail "server did not report its port"
port=$(sed -n 's/^port \([0-9]*\)$/\1/p' "$work/server.log" | head -1)
address=127.0.0.1:$port

"$client" --headless --server "$address" --create --nickname Host --data-dir "$work/host" >"$work/host.log" 2>&1 &
pids+=($!)
wait_for 20 grep -q 'Joined room ' "$work/host.log" || fail "the host never joined its room"
code=$(grep -o 'Joined room [A-Za-z0-9]*' "$work/host.log" | head -1 | cut -d' ' -f3)
[ ${#code} -eq 6 ] || fail "room code \"$code\" is not six characters"

start_bots() {  # start_bots LOG: two bots into the room, waits until both joined
  "$bot" --server "$address" --join "$code" --count 2 --seed 7 --client "$client" --data-dir "$work/$1" \
    >"$work/$1.log" 2>&1 &
  launcher=$!
  pids+=("$launcher")
  joined() { [ "$(grep -c "Joined room $code" "$work/$1.log")" -eq 2 ]; }
  wait_for 30 joined "$1" || fail "two bots did not join room $code"
  [ "$(grep -c '^Bot .* started, pid ' "$work/$1.log")" -eq 2 ] || fail "the launcher did not start two bots"
  children=$(sed -n 's/^Bot .* started, pid \([0-9]*\)$/\1/p' "$work/$1.log")
  names=$(sed -n 's/^Bot \(.*\) started, pid .*$/\1/p' "$work/$1.log" | sort -u | wc -l)
  [ "$names" -eq 2 ] || fail "the bots do not have two distinct nicknames"
  for c in $children; do pids+=("$c"); done
}

# SIGTERM is passed on: every bot ends, and the launcher exits 0 once they have.
start_bots term
kill -TERM "$launcher"
wait "$launcher"
status=$?
[ "$status" -eq 0 ] || fail "stowaway-bot exited $status after SIGTERM"
# shellcheck disable=SC2086
wait_for 10 none_alive $children || fail "a bot outlived stowaway-bot after SIGTERM"
grep -q 'all bots ended$' "$work/term.log" || fail "stowaway-bot did not report its bots ended"

# SIGKILL cannot be passed on: the bots' death signal ends them.
start_bots kill
kill -KILL "$launcher"
wait "$launcher" 2>/dev/null
# shellcheck disable=SC2086
wait_for 10 none_alive $children || fail "a bot outlived stowaway-bot after SIGKILL"

alive "${pids[1]}" || fail "the host's client died"
echo "stowaway-bot join and stop: ok"
