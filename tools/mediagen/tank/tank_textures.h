// The base textures of the tank's decor, each tiling without a seam.
#pragma once

#include "tools/mediagen/image/image.h"

namespace mediagen {

Image MakeSandTexture(int n);
Image MakeRockTexture(int n, unsigned seed, Rgba tint);
Image MakeWallTexture(int n);
Image MakePebbleTexture(int n);  // 4 x 4 cells of differently coloured stone
Image MakeWoodTexture(int n);
Image MakeRibbonLeafTexture(int w, int h);  // RGBA
Image MakeSwordLeafTexture(int w, int h);   // RGBA
Image MakeRedLeafTexture(int w, int h);     // RGBA
Image MakeWaterSurfaceTexture(int n);       // RGBA
Image MakeHazeTexture(int w, int h);        // RGBA

}  // namespace mediagen
