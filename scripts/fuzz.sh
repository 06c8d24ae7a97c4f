#!/usr/bin/env bash
# Builds one libFuzzer harness with clang (address and undefined-behaviour
# sanitizers) in build-fuzz/ and runs it on a copy of its committed corpus:
#   scripts/fuzz.sh TARGET [SECONDS] [more libFuzzer options]
# e.g. scripts/fuzz.sh fuzz_terminal_screen 300. New inputs collect in
# build-fuzz/corpus/TARGET; a crash leaves its input in build-fuzz/crashes/.
# The normal build compiles the same harnesses as replayers of the corpus,
# which CTest runs (FuzzCorpus.TARGET).
set -euo pipefail
ZEMO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
FUZZ_BUILD="$ZEMO_ROOT/build-fuzz"
target="${1:?usage: scripts/fuzz.sh TARGET [SECONDS] [libFuzzer options]}"
seconds="${2:-300}"
shift $(( $# > 1 ? 2 : 1 ))

if [ ! -f "$FUZZ_BUILD/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$ZEMO_ROOT" -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZEMO_BUILD_BENCH=OFF
fi
cmake --build "$FUZZ_BUILD" -j 2 --target "$target"

# The committed corpus lies beside the harness's CMakeLists.txt.
lists="$(grep -l "NAME $target\b" "$ZEMO_ROOT"/tests/*/fuzz/CMakeLists.txt | head -1)"
corpus="$(dirname "$lists")/corpus"
work="$FUZZ_BUILD/corpus/$target"
mkdir -p "$work" "$FUZZ_BUILD/crashes"
cp -n "$corpus"/* "$work"/
binary="$(find "$FUZZ_BUILD/tests" -type f -name "$target" -perm -u+x | head -1)"
exec "$binary" "$work" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$FUZZ_BUILD/crashes/$target-" "$@"
