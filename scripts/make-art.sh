#!/usr/bin/env bash
# Renders the application icons, the About picture and the web button's glyph
# from the drawings in forms/art. The results are committed; run this only after
# changing a drawing. Needs rsvg-convert (librsvg2-bin) and convert (imagemagick).
set -euo pipefail
cd "$(dirname "$0")/../forms"
for size in 16 24; do
  rsvg-convert -w "$size" -h "$size" art/trassilo-small.svg -o "icons/trassilo-$size.png"
done
for size in 32 48 64; do
  rsvg-convert -w "$size" -h "$size" art/trassilo.svg -o "icons/trassilo-$size.png"
done
cp art/trassilo.svg icons/trassilo.svg
rsvg-convert art/about.svg | convert png:- -strip -quality 90 images/about.jpg
sed 's/COLOR/#2a5d7c/g' art/web.svg | rsvg-convert -o images/web.png
sed 's/COLOR/#9a9a9a/g; s/#e8f1f8/#f0f0f0/' art/web.svg | rsvg-convert -o images/web-disabled.png
