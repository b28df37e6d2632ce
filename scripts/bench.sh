#!/usr/bin/env bash
# Builds the processor benchmarks in Release and prints real-time factors
# (seconds of audio per CPU second of one core) and state timings.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target tindrel_bench

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
"$build/bench/tindrel_bench_artefacts/Release/tindrel_bench" "$@"
