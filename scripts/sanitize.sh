#!/usr/bin/env bash
# Builds everything with clang's address and undefined-behaviour sanitizers
# into build-asan/ and runs the whole test suite under them. Any finding
# stops the test that made it, so a clean run means a clean suite.
#
#   scripts/sanitize.sh [ctest arguments...]     JOBS=N sets the parallelism (default 2)
#
# Slow: the instrumented build and suite take several times the normal ones.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
zemo_install_packages

jobs="${JOBS:-2}"
build="$ZEMO_ROOT/build-asan"
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$ZEMO_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DZEMO_BUILD_BENCH=OFF
fi
cmake --build "$build" -j "$jobs"

# Leaks are not what this run looks for (Qt keeps some of its own until exit).
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
# Qt 6.4's headers compare empty containers with memcmp on null pointers,
# which is harmless for a length of zero.
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$ZEMO_ROOT/scripts/ubsan.supp"

cd "$build"
status=0
ctest --output-on-failure -j "$jobs" -E '^CrashHandler\.' "$@" || status=$?
# The crash handler's test makes a helper crash on purpose and reads the
# report the program's own signal handler writes: the sanitizer's handlers
# stand aside for it.
ASAN_OPTIONS="$ASAN_OPTIONS:handle_segv=0:handle_abort=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:allow_user_segv_handler=1" \
  ctest --output-on-failure -R '^CrashHandler\.' "$@" || status=$?
exit "$status"
