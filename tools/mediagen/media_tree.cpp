#include "tools/mediagen/media_tree.h"

#include <cstdio>

#include "tools/mediagen/core/output.h"
#include "tools/mediagen/pictures/pictures.h"

namespace mediagen {

namespace {

bool GenerateOverlayPictures(const Output& out) {
  bool ok = WriteJpeg(MakeBubbleSprite(), out.Path("453/Texture/Bubbles.jpg"), 92);
  for (const GlyphFile& g : kGlyphFiles)
    ok = WriteJpeg(MakeClockGlyph(g.character), out.Path(std::string("452/Digits/") + g.fileName), 94) && ok;
  return ok;
}

}  // namespace

bool GenerateMediaTree(const std::string& outDir) {
  Output out(outDir);
  bool ok = GenerateOverlayPictures(out);
  if (!ok) std::fprintf(stderr, "mediagen: could not write the media below %s\n", outDir.c_str());
  return ok;
}

}  // namespace mediagen
