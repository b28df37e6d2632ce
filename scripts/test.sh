#!/usr/bin/env bash
# Builds Tindrel and runs every test (the GUI and hosting tests under Xvfb).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"

jobs="$(nproc)"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$jobs"
xvfb-run -a -s "-screen 0 1600x1200x24" ctest --test-dir "$build" --output-on-failure --parallel "$jobs"
