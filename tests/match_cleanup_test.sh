#!/bin/sh
# qingshi-cli and outside input that could hang it or outlive it: a FIFO
# given as a record, engines (and what they start with setsid) when a match
# ends or is interrupted, and a hostile engine's record read back.
#   tests/match_cleanup_test.sh QINGSHI_CLI FAKE_ENGINE
set -u
cli=$1
fake=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# A process that runs (a zombie has ended).
alive() { [ -e "/proc/$1" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }
wait_for_file() {
  n=0
  while [ ! -s "$1" ]; do
    n=$((n + 1))
    [ $n -gt 200 ] && fail "no $1 within 20 s"
    sleep 0.1
  done
}

# A FIFO is refused at once, not opened and waited on.
mkfifo "$work/f.qsg"
out=$(timeout 10 "$cli" game "$work/f.qsg" 2>&1)
rc=$?
[ $rc -eq 2 ] || fail "game on a FIFO: exit $rc, $out"
case $out in *"f.qsg' is not a regular file"*) ;; *) fail "game on a FIFO: $out" ;; esac
out=$(timeout 10 "$cli" match --engine builtin=greedy --engine builtin=random --openings "$work/f.qsg" 2>&1)
case $out in *"is not a regular file"*) ;; *) fail "openings from a FIFO: $out" ;; esac

# A match that ends as usual ends what its engines started with setsid.
d=$work/normal
mkdir "$d"
timeout 60 "$cli" match --engine "cmd=/bin/sh $fake escape $d" name=escape --engine builtin=greedy \
  --movetime 10 --games 2 >"$d/out" 2>&1 || fail "match with the escaping engine: $(cat "$d/out")"
alive "$(cat "$d/escaped")" && fail "a setsid descendant outlived the match"

# Interrupted while an engine hangs: the engine, its group and its setsid
# descendant end with the match.
for sig in INT TERM HUP; do
  d=$work/$sig
  mkdir "$d"
  "$cli" match --engine "cmd=/bin/sh $fake hang $d" name=hang --engine builtin=greedy \
    --movetime 10 --timeout 600000 --games 2 >/dev/null 2>&1 &
  match=$!
  wait_for_file "$d/escaped"
  wait_for_file "$d/engine"
  sleep 0.2  # the engine is waiting for go
  kill -s "$sig" "$match"
  wait "$match"
  rc=$?
  [ $rc -gt 128 ] || fail "SIG$sig: the match exited with $rc, not by the signal"
  alive "$(cat "$d/engine")" && fail "SIG$sig: the engine outlived the match"
  alive "$(cat "$d/escaped")" && fail "SIG$sig: the engine's setsid descendant outlived the match"
done

# A bestmove with megabytes of junk gives a small record that reads back.
d=$work/hostile
mkdir "$d"
timeout 60 "$cli" match --engine "cmd=/bin/sh $fake hostile" name=hostile --engine builtin=greedy \
  --movetime 10 --games 2 --records "$d/records" >"$d/out" 2>&1 || fail "hostile match: $(cat "$d/out")"
size=$(wc -c <"$d/records/game-00001.qsg")
[ "$size" -lt 2000 ] || fail "the hostile engine's record has $size bytes"
"$cli" game "$d/records/game-00001.qsg" >/dev/null || fail "the hostile engine's record does not read back"
echo "ok"
