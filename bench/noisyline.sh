#!/usr/bin/env bash
# Reads over a noisy line against the paced simulator: the time of a series of
# reads when a share of the answers is lost, and how many single reads succeed
# when a share of the answers arrives damaged.
#
#   bench/noisyline.sh [READS] [CALLS]     (defaults: 100 reads with 5 % lost
#                                           answers; 20 calls of "read 1120 40"
#                                           with every fourth answer damaged)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BIN="${ZEMO_BIN:-$ROOT/build/src}"
READS="${1:-100}"
CALLS="${2:-20}"
BAUD=19200

start_sim() {
  OUT="$(mktemp)"
  "$BIN/sim/zemosim" --pace --baud "$BAUD" --seed 7 "$@" > "$OUT" 2>&1 &
  SIM=$!
  for _ in $(seq 50); do [ -s "$OUT" ] && break; sleep 0.1; done
  PORT="$(head -n 1 "$OUT")"
}
stop_sim() { kill "$SIM" 2>/dev/null || true; wait "$SIM" 2>/dev/null || true; rm -f "$OUT"; }

start_sim --fault drop:0.05
# Failed reads make the tool exit non-zero; the figures are what counts here.
JSON="$("$BIN/cli/zemovt-cli" --port "$PORT" --baud "$BAUD" --json linktest --count "$READS" || true)"
stop_sim
python3 - "$JSON" <<'PY'
import json, sys
r = json.loads(sys.argv[1])
print(f"lost 5%: {r['round_trips']} of {r['requests']} reads answered, {r['failures']} failed, "
      f"{r['elapsed_ms'] / 1000:.1f} s in all, {r['elapsed_ms'] / r['requests']:.0f} ms per read")
PY

start_sim --fault checksum:0.25
OK=0
for _ in $(seq "$CALLS"); do
  if "$BIN/cli/zemovt-cli" --port "$PORT" --baud "$BAUD" read 1120 40 > /dev/null 2>&1; then OK=$((OK + 1)); fi
done
stop_sim
echo "damaged 25%: $OK of $CALLS calls of \"read 1120 40\" succeeded"
