#!/bin/sh
# A stand-in engine for the match runner's tests. It answers the handshake
# like an engine and misbehaves on `go` as its first argument says:
#   illegal  bestmove 61-62 (there is no piece on 61 at the start)
#   garbage  a bestmove that is no move
#   crash    exits
#   silent   never answers
#   nostart  exits at once, before the handshake
#   hostile  bestmove followed by 3 MiB of control bytes and a byte that is not UTF-8
#   escape DIR   starts a process that leaves the engine's process group
#            (setsid) and writes its pid and the engine's to DIR/escaped and
#            DIR/engine; then plays like illegal
#   hang DIR     as escape, but never answers go
mode=$1
[ "$mode" = nostart ] && exit 3
if [ "$mode" = escape ] || [ "$mode" = hang ]; then
  setsid sleep 300 </dev/null >/dev/null 2>&1 &
  echo $! >"$2/escaped.tmp" && mv "$2/escaped.tmp" "$2/escaped"
  echo $$ >"$2/engine.tmp" && mv "$2/engine.tmp" "$2/engine"
fi
while IFS= read -r line; do
  case $line in
    ccp) echo "id name fake $mode"; echo ccpok ;;
    isready) echo readyok ;;
    quit) exit 0 ;;
    go*)
      case $mode in
        illegal|escape) echo "info depth 1 score 0 nodes 1 nps 1 time 1 pv 61-62"; echo "bestmove 61-62" ;;
        hostile) printf 'bestmove '; head -c 3145728 /dev/zero | tr '\0' '\1'; printf '\375\n' ;;
        garbage) echo "bestmove sixty-one" ;;
        crash) exit 1 ;;
        silent|hang) ;;
      esac ;;
  esac
done
