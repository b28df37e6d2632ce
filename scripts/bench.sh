#!/usr/bin/env bash
# Builds the processor and editor benchmarks in Release and prints real-time
# factors (seconds of audio per CPU second of one core), state timings and the
# open editor's CPU share and paint times.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target tindrel_bench

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
bench="$build/bench/tindrel_bench_artefacts/Release/tindrel_bench"
# The editor needs an X server: without a display, the same Xvfb screen the tests use.
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1600x1200x24" "$bench" "$@"
fi
exec "$bench" "$@"
