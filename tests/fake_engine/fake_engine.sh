#!/bin/sh
# A stand-in engine for the match runner's tests. It answers the handshake
# like an engine and misbehaves on `go` as its first argument says:
#   illegal  bestmove 61-62 (there is no piece on 61 at the start)
#   garbage  a bestmove that is no move
#   crash    exits
#   silent   never answers
#   nostart  exits at once, before the handshake
mode=$1
[ "$mode" = nostart ] && exit 3
while IFS= read -r line; do
  case $line in
    ccp) echo "id name fake $mode"; echo ccpok ;;
    isready) echo readyok ;;
    quit) exit 0 ;;
    go*)
      case $mode in
        illegal) echo "info depth 1 score 0 nodes 1 nps 1 time 1 pv 61-62"; echo "bestmove 61-62" ;;
        garbage) echo "bestmove sixty-one" ;;
        crash) exit 1 ;;
        silent) ;;
      esac ;;
  esac
done
