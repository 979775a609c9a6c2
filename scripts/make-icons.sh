#!/usr/bin/env bash
# Renders the icons drawn under resources/icons/ (*.svg) into the committed
# PNG (256 x 256) and multi-size .ico files, and the .ico's pictures of 64
# pixels and less into window/NAME-SIZE.bmp, the Qt windows' own icons (32
# bits a pixel with alpha: Qt reads them without a decoder to load). Needs
# ImageMagick with its SVG reader (Debian: imagemagick and
# libmagickcore-6.q16-6-extra). The pictures
# use flat colours only, which ImageMagick's own SVG renderer draws faithfully.
set -euo pipefail
cd "$(dirname "$0")/../resources/icons"
for svg in *.svg; do
  name=${svg%.svg}
  convert -background none "$svg" -resize 256x256 -depth 8 "PNG32:$name.png"
  convert -background none "$svg" -depth 8 -define icon:auto-resize=256,128,64,48,32,24,16 "$name.ico"
  frame=2
  for size in 64 48 32 24 16; do
    convert "$name.ico[$frame]" -strip "BMP:window/$name-$size.bmp"
    frame=$((frame + 1))
  done
  echo "made $name.png, $name.ico and window/$name-*.bmp"
done
