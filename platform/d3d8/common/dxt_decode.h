// DXT blocks back into RGBA pixels, for a renderer that samples plain
// pixels faster than blocks (a software rasterizer decodes a block at
// every sample). The colours are those the S3TC rules give: end points
// widened from 5:6:5 by repeating their top bits, the in-between colours
// and alphas as integer thirds, halves, sevenths and fifths rounded down.
#pragma once

#include "platform/d3d8/d3d8.h"

#include <cstddef>
#include <cstdint>

namespace d3d8 {

// One mip level of `format` (DXT1 ... DXT5), `width` x `height` pixels in
// blocks of 4x4 laid out row by row, `pitch` bytes from one block row to
// the next; `rgba` receives width x height pixels, R, G, B, A bytes, rows
// top to bottom. Levels narrower than a block keep only the pixels they
// have. False for any other format.
bool DecodeDxtLevel(D3DFORMAT format, const std::uint8_t* blocks, std::size_t pitch, UINT width, UINT height,
                    std::uint8_t* rgba);

}  // namespace d3d8
