#!/usr/bin/env bash
# Installs what the build and the tests need and fetches JUCE 8 from Debian's
# source package into a git-ignored folder. Safe to run again.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="$root/.deps"
juce_dir="$deps/juce"

packages=(
    build-essential cmake ninja-build pkg-config dpkg-dev clang-format
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev
    libxinerama-dev libxrandr-dev libxcursor-dev libgl-dev libcurl4-openssl-dev
    libpng-dev libjpeg-dev zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth libxtst6 python3
)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ -f "$juce_dir/modules/juce_core/juce_core.h" ]; then
    exit 0
fi

# A private apt configuration: the system's own sources stay untouched. The
# archive address is the one this machine's apt already uses.
apt_root="$deps/apt"
mkdir -p "$apt_root/lists/partial" "$apt_root/cache/archives/partial" "$apt_root/parts" "$deps/src"
uri=""
if compgen -G "/etc/apt/sources.list.d/*.sources" >/dev/null; then
    uri="$(awk '/^URIs:/ { for (i = 2; i <= NF; ++i) if ($i !~ /security/) { print $i; exit } }' /etc/apt/sources.list.d/*.sources)"
fi
if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri="$(awk '$1 == "deb" { for (i = 2; i <= NF; ++i) if ($i ~ /^(https?|ftp|file):/ && $i !~ /security/) { print $i; exit } }' /etc/apt/sources.list)"
fi
[ -n "$uri" ] || { echo "setup: no Debian archive found in the system's apt sources" >&2; exit 1; }

echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri trixie main" > "$apt_root/sources.list"
apt_opts=(
    -o "Dir::Etc::SourceList=$apt_root/sources.list"
    -o "Dir::Etc::SourceParts=$apt_root/parts"
    -o "Dir::State::Lists=$apt_root/lists"
    -o "Dir::Cache=$apt_root/cache"
)
apt-get "${apt_opts[@]}" update
rm -rf "$deps/src"/*
(cd "$deps/src" && apt-get "${apt_opts[@]}" source juce=8.0.6+ds-2 2>&1 || apt-get "${apt_opts[@]}" source juce)
unpacked="$(find "$deps/src" -maxdepth 1 -type d -name 'juce-8*' | head -n 1)"
[ -n "$unpacked" ] || { echo "setup: the JUCE source package did not unpack" >&2; exit 1; }
rm -rf "$juce_dir"
mv "$unpacked" "$juce_dir"
echo "setup: JUCE is in $juce_dir"
