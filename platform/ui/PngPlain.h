#pragma once
// The quick way through the PNG files most pictures are: 8-bit RGB or RGBA, not interlaced,
// with no chunk but the image header, the image data and the end. Their pixels are the file's
// samples as they stand, so they need none of libpng's conversions, and its inflating was most
// of a large picture's decode.

#include <string_view>

#include "ui/ImageCodec.h"

namespace ui::images {

// Decodes a plain, intact PNG file into `into` (RGBA), reusing its buffer; false, with `into`
// left unspecified, for any other file, broken or not, which libpng then reads (and judges).
bool decodePlainPng(std::string_view bytes, Pixels& into);

}  // namespace ui::images
