#!/usr/bin/env bash
# The server starts on an ephemeral loopback port, then stops cleanly (exit 0) on SIGTERM and SIGINT;
# a bad flag exits 2, and so does --redis without a cluster secret.
set -u
server=$1
for sig in TERM INT; do
  log=$(mktemp)
  "$server" --bind 127.0.0.1 --port 0 >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 1 50); do grep -q '127.0.0.1' "$log" && break; sleep 0.1; done
  grep -q '127.0.0.1' "$log" || { echo "server did not report its address"; cat "$log"; exit 1; }
  kill -s "$sig" "$pid"
  wait "$pid"
  code=$?
  [ "$code" -eq 0 ] || { echo "SIG$sig: exit code $code"; cat "$log"; exit 1; }
  rm -f "$log"
done
"$server" --port not-a-port >/dev/null 2>&1
code=$?
[ "$code" -eq 2 ] || { echo "bad flag: exit code $code"; exit 1; }
# Joining a directory without the shared secret is refused before anything starts: no default.
env -u STOWAWAY_CLUSTER_SECRET "$server" --redis 127.0.0.1:1 >/dev/null 2>&1
code=$?
[ "$code" -eq 2 ] || { echo "--redis without a secret: exit code $code"; exit 1; }
echo "server signal shutdown: ok"
