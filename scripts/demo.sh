#!/usr/bin/env bash
# Starts the simulated controller on a pseudo-terminal and shows the tool's
# link working against it through the command-line program.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BIN="$ROOT/build/src"
OUT="$(mktemp)"
"$BIN/sim/zemosim" "$@" > "$OUT" 2>&1 &
SIM=$!
trap 'kill $SIM 2>/dev/null || true; rm -f "$OUT"' EXIT
for _ in $(seq 50); do [ -s "$OUT" ] && break; sleep 0.1; done
PORT="$(head -n 1 "$OUT")"
echo "Simulated controller on $PORT"
CLI="$BIN/cli/zemovt-cli"
echo
echo "Device identity (model, extensions, firmware day/month/year) from 3100:"
"$CLI" --port "$PORT" read 3100 7
echo
echo "Serial number and PLC figures from 3111:"
"$CLI" --port "$PORT" read 3111 12
echo
echo "Link quality:"
"$CLI" --port "$PORT" linktest --count 20
