#!/usr/bin/env bash
# Makes the guide's figures: make_figures draws them with the picture core,
# then ImageMagick sets their texts in a font from a Debian package
# (fonts-dejavu-core) and writes PNG files, so the same machine setup gives
# the same pixels.
#
#   tools/figures.sh MAKE_FIGURES PICTURE.bmp OUTPUT_DIRECTORY
set -euo pipefail

make_figures=$1
picture=$2
output=$3
font=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf

for tool in convert; do
  command -v "$tool" >/dev/null || { echo "figures: $tool (ImageMagick) is missing" >&2; exit 1; }
done
[ -r "$font" ] || { echo "figures: $font (fonts-dejavu-core) is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_figures" "$picture" "$work"

# What is there is replaced, so a figure the tool no longer draws goes too.
mkdir -p "$output"
rm -f "$output"/*.png
for image in "$work"/*.ppm; do
  name=$(basename "$image" .ppm)
  arguments=()
  while IFS=$'\t' read -r x y size colour text; do
    arguments+=(-pointsize "$size" -fill "$colour" -annotate "+$x+$y" "$text")
  done <"$work/$name.labels"
  # No time stamps in the file, so an unchanged figure stays byte for byte
  # the same where the encoder is the same.
  convert "$image" -font "$font" -density 72 "${arguments[@]}" -strip \
    -define png:exclude-chunks=date,time "$output/$name.png"
done
