#!/usr/bin/env bash
# Builds Tindrel and runs every test (the GUI and hosting tests under Xvfb),
# then the unit tests under AddressSanitizer + UndefinedBehaviorSanitizer and
# the concurrency tests under ThreadSanitizer, each in its own build folder.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"

jobs="$(nproc)"
xvfb=(xvfb-run -a -s "-screen 0 1600x1200x24")

# Sanitizer builds need neither the plug-in formats nor the benchmarks. -O1 and
# line tables only keep JUCE's largest units within a few hundred MB each.
sanitizer_build() {
    local folder="$1" sanitizers="$2"
    shift 2
    cmake -S "$root" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        -DTINDREL_SANITIZE="$sanitizers" -DTINDREL_BUILD_BENCH=OFF >/dev/null
    cmake --build "$folder" --parallel "$jobs" --target "$@"
}

# The VST3 host tests need the plug-in, which this folder does not build.
asan="$root/build/asan"
sanitizer_build "$asan" address,undefined tindrel_dsp_tests tindrel_tests
ASAN_OPTIONS="abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "${xvfb[@]}" ctest --test-dir "$asan" --output-on-failure --parallel "$jobs" -E '_NOT_BUILT$'

tsan="$root/build/tsan"
sanitizer_build "$tsan" thread tindrel_tests
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    "${xvfb[@]}" ctest --test-dir "$tsan" --output-on-failure --parallel "$jobs" -R '^Concurrency\.'

# The release build and its full suite last: CI reads the closing ctest lines.
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$jobs"
"${xvfb[@]}" ctest --test-dir "$build" --output-on-failure --parallel "$jobs"
