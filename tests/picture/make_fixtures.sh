#!/bin/sh
# Writes the small pictures the picture tests decode, and the reference frames
# of the animated GIF as ImageMagick composes them (as PAM files, 8-bit RGBA
# that the tests read without any image library). Run it again only to change
# the fixtures; its outputs are kept in fixtures/.
#
# The still pictures are 16 x 16 in four 8 x 8 quarters: red top left, lime top
# right, blue bottom left, white bottom right.
set -eu
cd "$(dirname "$0")/fixtures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert -size 8x8 xc:red xc:lime +append \( -size 8x8 xc:blue xc:white +append \) -append \
  "$work/quarters.png"
q="$work/quarters.png"

convert "$q" -quality 95 -sampling-factor 1x1 still.jpg
convert "$q" -quality 95 -colorspace Gray gray.jpg
convert "$q" -quality 95 -sampling-factor 1x1 -interlace JPEG progressive.jpg
convert "$q" -quality 95 -colorspace CMYK cmyk.jpg
convert "$q" BMP3:still.bmp
convert "$q" -type palette BMP3:palette.bmp
convert "$q" still.ico
# A cursor is an icon whose second header word is 2.
cp still.ico still.cur
printf '\002' | dd of=still.cur bs=1 seek=2 conv=notrunc 2>/dev/null
convert "$q" -type palette PCX:palette.pcx
convert "$q" -type truecolor PCX:truecolor.pcx
# Black left half, white right half, 1 bit per pixel, written by hand because
# ImageMagick writes PCX in 8 bits. The header says version 3 (no palette); its
# 16-colour palette is left zero. Each line is 00 (8 black pixels) and a run of
# one FF (8 white pixels).
{
  printf '\012\003\001\001\0\0\0\0\017\0\017\0\110\0\110\0'
  head -c 49 /dev/zero
  printf '\001\002\0\001\0'
  head -c 58 /dev/zero
  i=0
  while [ $i -lt 16 ]; do printf '\000\301\377'; i=$((i + 1)); done
} >mono.pcx

convert "$q" still.gif
# A PNG, which no decoder may take for a bitmap or an icon.
convert "$q" -define png:exclude-chunks=date,time still.png
convert "$q" -interlace GIF interlaced.gif

# An animation on a 20 x 20 screen: red everywhere (delay 0), a blue 8 x 8 ring
# with a transparent middle at (2,3) that is cleared afterwards (disposal 2), a
# lime 6 x 6 square at (10,10) that is undone afterwards (disposal 3), and a
# yellow 5 x 5 square at (0,12). The file asks to play once.
convert -size 8x8 xc:blue -alpha set \( -size 4x4 xc:none \) -geometry +2+2 -compose copy -composite \
  "$work/ring.png"
convert -dispose none -delay 0 -size 20x20 xc:red \
  -dispose background -delay 10 -page +2+3 "$work/ring.png" \
  -dispose previous -delay 20 -size 6x6 -page +10+10 xc:lime \
  -dispose none -delay 5 -size 5x5 -page +0+12 xc:yellow \
  -loop 1 animation.gif
convert animation.gif -coalesce -alpha set PAM:animation-%d.pam
