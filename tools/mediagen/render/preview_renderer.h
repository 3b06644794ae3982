// A small software renderer that poses and draws the generators' models
// the way the aquarium does (rigid skinning by the first influence; lit
// materials, or unlit ones with a light map at double strength; opaque
// groups first, then alpha-tested blended ones). It paints the pictures
// that show the aquarium (loading picture, dialog and preview bitmaps) and
// lets every model be checked before the program's own renderer exists.
#pragma once

#include <map>
#include <string>

#include "tools/mediagen/image/image.h"
#include "tools/mediagen/mesh/model.h"

namespace mediagen {

struct PreviewCamera {
  V3 eye{-413.3f, 12.9f, -155.2f};
  float yawDeg = 0, pitchDeg = -6;
  float fovX = 0.94247776f, fovY = 0.7679449f;
};

struct Placement {
  V3 position;       // where the model's bounds centre goes
  float height = 0;  // scale so the bounds are this tall (0: keep the size)
  float yawDeg = 0;  // heading, from +X towards +Z
  float pitchDeg = 0;
};

class PreviewRenderer {
 public:
  PreviewRenderer(int width, int height, Rgba clear);

  // Textures by file name, as the materials name them.
  void AddTexture(const std::string& name, const Image* image) { textures_[name] = image; }
  void Draw(const Model& model, float animTime, const Placement& place, const PreviewCamera& camera,
            std::uint32_t alphaRef, bool specular);
  const Image& image() const { return colour_; }
  // The picture with alpha 0 wherever nothing was drawn.
  Image Cutout() const;

 private:
  Image colour_;
  std::vector<float> depth_;
  std::map<std::string, const Image*> textures_;
};

// Positions of every object posed at animTime, as the program's sampler
// would leave them.
std::vector<std::vector<V3>> PosedPositions(const Model& model, float animTime);

}  // namespace mediagen
