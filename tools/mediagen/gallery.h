// The gallery: pictures of every model, texture and glyph for a person to
// look at, and one contact sheet of them all.
#pragma once

#include <string>

namespace mediagen {

bool WriteGallery(const std::string& dir);

}  // namespace mediagen
