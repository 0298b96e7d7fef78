#!/usr/bin/env bash
# Each bad match flag makes the client exit 2 with a message naming the problem; good ones pass.
set -u
bin=$1
fail=0
check() {
  local expected=$1 needle=$2
  shift 2
  local out code
  out=$("$bin" --headless --frames 1 --fast "$@" 2>&1)
  code=$?
  if [ "$code" -ne "$expected" ]; then
    echo "FAIL: $* exited $code, expected $expected: $out"
    fail=1
  elif [ -n "$needle" ] && ! grep -qF -- "$needle" <<<"$out"; then
    echo "FAIL: $*: no \"$needle\" in: $out"
    fail=1
  fi
}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
check 2 "--start-at needs a number of players" --start-at 0
check 2 "--start-at needs a number of players" --start-at many
check 2 "no room parameter named \"Nope\"" --room-param Nope=1
check 2 "ImpostersCountParameter takes a whole number from 1 to 3" --room-param ImpostersCountParameter=9
check 2 "KillCooldownParameter takes a number" --room-param KillCooldownParameter=fast
check 2 "--room-param needs NAME=VALUE" --room-param ImpostersCountParameter
check 0 "" --data-dir "$dir" --start-at 6 --room-param ImpostersCountParameter=2 --room-param VisualTaskParameter=off
exit $fail
