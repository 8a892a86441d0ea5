#!/usr/bin/env bash
# Makes the package's pictures from the program's own icon (vistrel/res/images/128_vistrel.png) with
# ImageMagick: the menu icon at 128 x 128 (its pixels enlarged, not smoothed) and the splash picture
# Splash.jpg on the program's background colour. Run again when the icon changes; the results are checked in.
set -euo pipefail
cd "$(dirname "$0")"
icon=../vistrel/res/images/128_vistrel.png
convert "$icon" -filter point -resize 128x128 -strip qvs-vistrel-128.png
convert -size 400x180 'xc:rgb(224,231,237)' \
  \( "$icon" -filter point -resize 96x96 \) -geometry +32+42 -composite \
  -font DejaVu-Sans-Bold -pointsize 34 -fill 'rgb(24,52,112)' -annotate +152+86 'QVS Vistrel' \
  -font DejaVu-Sans -pointsize 15 -fill 'rgb(40,40,40)' -annotate +154+116 'Quorvel sensor networks' \
  -bordercolor 'rgb(24,52,112)' -border 2 -strip -quality 92 -sampling-factor 4:4:4 Splash.jpg
