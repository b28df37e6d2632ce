#!/usr/bin/env bash
# Builds Tindrel, installs the VST3 into ~/.vst3 and starts the standalone app
# where a display exists.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"

build="$root/build/app"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINDREL_BUILD_TESTS=OFF -DTINDREL_BUILD_BENCH=OFF
cmake --build "$build" --parallel "$(nproc)" --target Tindrel_VST3 Tindrel_Standalone

artefacts="$build/Tindrel_artefacts/Release"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Tindrel.vst3"
cp -R "$artefacts/VST3/Tindrel.vst3" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Tindrel.vst3"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$artefacts/Standalone/Tindrel"
else
    echo "No display: the standalone app is at $artefacts/Standalone/Tindrel"
fi
