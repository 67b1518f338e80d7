#!/usr/bin/env bash
# Renders the program's icon from its SVG into the PNG sizes a desktop looks for
# (packaging/icons/<size>x<size>/). Run it after the SVG changes; the PNGs are kept in the repository.
set -euo pipefail
icons="$(cd "$(dirname "$0")/../packaging/icons" && pwd)"
id=org.lanternworks.Lanternworks
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is needed: apt-get install librsvg2-bin" >&2; exit 1; }
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$icons/${size}x$size"
    rsvg-convert -w "$size" -h "$size" "$icons/$id.svg" -o "$icons/${size}x$size/$id.png"
done
