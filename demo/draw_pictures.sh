#!/usr/bin/env bash
# Draws the pictures of the sample host directory: the login background, the button strip and the mode buttons.
# Needs ImageMagick and the WenQuanYi Micro Hei font; the results are kept beside the sample, so this runs only when
# they change.
set -euo pipefail
cd "$(dirname "$0")/host/Images"
font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc

# 481 x 274: a navy title band over a pale body, a fine frame, and the product's name.
convert -size 481x56 gradient:'#1b4f86'-'#0f2f55' \
  \( -size 481x218 gradient:'#f4f8fc'-'#dfe9f3' \) -append \
  -fill none -stroke '#0f2f55' -draw 'rectangle 0,0 480,273' \
  -stroke '#c5d4e3' -draw 'line 1,56 479,56' -stroke none \
  -font "$font" -fill white -pointsize 20 -annotate +20+36 'Quorvel 商品交易系统' \
  -fill '#dfe9f3' -draw 'roundrectangle 60,92 452,248 6,6' \
  -fill none -stroke '#c5d4e3' -draw 'roundrectangle 60,92 452,248 6,6' \
  -quality 92 Login_bk.jpg

# The picture buttons' background: normal, hot and pressed frames of 80 x 25, side by side.
frame() {
  convert -size 80x25 xc:none -fill "gradient:$1-$2" -draw 'roundrectangle 0,0 79,24 4,4' \
    -fill none -stroke "$3" -draw 'roundrectangle 0,0 79,24 4,4' "PNG32:$4"
}
frame '#fdfefe' '#dbe6f1' '#8aa5c2' normal.png
frame '#ffffff' '#c7ddf4' '#3d7fc1' hot.png
frame '#c4d6ea' '#e6eef7' '#2b5f96' down.png
convert normal.png hot.png down.png +append PNG32:Button.png
rm normal.png hot.png down.png

# The mode buttons: 80 x 24 bitmaps, olive where the background shows through.
mode() {
  convert -size 80x24 xc:'#808000' -fill "$1" -draw 'roundrectangle 0,0 79,23 5,5' \
    -fill none -stroke "$2" -draw 'roundrectangle 0,0 79,23 5,5' -type TrueColor "BMP3:$3"
}
mode '#e8eff7' '#a9bdd3' Mode_up.bmp
mode '#1b4f86' '#0f2f55' Mode_down.bmp
mode '#f7fbff' '#3d7fc1' Mode_hot.bmp
