#!/usr/bin/env bash
# Link throughput against the paced simulator: the time a series of reads takes,
# as a multiple of the pure wire time of their bytes, beside the multiple that
# the send timer's designed gap between requests allows. The engine's own
# multi-read of the digital inputs (about once a second) shares the line, so
# the measured ratio sits somewhat above the designed one by design.
#
#   bench/linktest.sh [COUNT] [BAUD...]      (defaults: 100 reads at 19200 and 115200)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BIN="${ZEMO_BIN:-$ROOT/build/src}"
COUNT="${1:-100}"
shift || true
RATES=("$@")
[ ${#RATES[@]} -eq 0 ] && RATES=(19200 115200)

# One read of 12 words: a 17-byte request and a 4*12+8 = 56-byte answer.
REQ_BYTES=17
RESP_BYTES=56

printf "%-8s %6s %10s %10s %9s %9s %11s %9s %9s\n" baud reads elapsed_ms wire_ms ratio designed vs_designed median_ms rt_ratio
for BAUD in "${RATES[@]}"; do
  OUT="$(mktemp)"
  "$BIN/sim/zemosim" --pace --baud "$BAUD" > "$OUT" 2>&1 &
  SIM=$!
  for _ in $(seq 50); do [ -s "$OUT" ] && break; sleep 0.1; done
  PORT="$(head -n 1 "$OUT")"
  JSON="$("$BIN/cli/zemovt-cli" --port "$PORT" --baud "$BAUD" --json linktest --count "$COUNT")"
  kill "$SIM" 2>/dev/null || true
  rm -f "$OUT"
  # The send timer's gap between an answer and the next request: 50 ms at the
  # start-up rate of 19200 (the engine keeps its initial intervals there), 10 ms
  # after a change to any other rate but 9600, 200 ms at 9600.
  case "$BAUD" in
    19200) GAP=50 ;;
    9600) GAP=200 ;;
    *) GAP=10 ;;
  esac
  python3 - "$JSON" "$BAUD" "$COUNT" "$REQ_BYTES" "$RESP_BYTES" "$GAP" <<'PY'
import json, sys
r = json.loads(sys.argv[1])
baud, count, req, resp, gap = (int(x) for x in sys.argv[2:7])
wire_one = (req + resp) * 10 * 1000.0 / baud
wire = wire_one * count
elapsed = r["elapsed_ms"]
designed = (wire_one + gap) / wire_one
# rt_ratio: one request's round trip (sent to answered) against its own wire time.
# vs_designed: the elapsed time against the designed time (wire time and gap per read).
print(f"{baud:<8} {r['round_trips']:>6} {elapsed:>10.1f} {wire:>10.1f} {elapsed / wire:>9.2f} {designed:>9.2f} "
      f"{elapsed / wire / designed:>11.3f} {r['median_ms']:>9.2f} {r['median_ms'] / wire_one:>9.2f}")
if r["failures"]:
    print(f"  failures: {r['failures']}")
PY
done
