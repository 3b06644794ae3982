// The fish: a species is a side-view silhouette (the body's height and
// centre line along its length, the fins as outlines), a painter for its
// colours, and the character of its swimming. From that one description
// come the mesh, the skeleton, the texture and the swim cycle, so the
// painted pattern always fits the shape.
//
// Side-view units: the body runs from the tail's root at x = -0.5 to the
// nose at x = +0.5, y up; the fish faces +X.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "tools/mediagen/image/image.h"
#include "tools/mediagen/mesh/model.h"

namespace mediagen {

using Point2 = std::pair<float, float>;

// A median fin: attached along the body edge from baseFrom to baseTo (x),
// spread out to the outline `tip`, listed front to back (for the tail: top
// to bottom).
struct MedianFin {
  float baseFrom = 0, baseTo = 0;
  std::vector<Point2> tip;
  float alpha = 0.85f;
  bool sharp = false;  // keep the outline's corners (spines) instead of rounding them
  bool present() const { return tip.size() >= 2; }
};

enum class FinKind { Dorsal, Anal, Caudal, Pectoral, Pelvic };

// A point on the painted fish, handed to the species' painters.
struct PaintPoint {
  float x = 0, y = 0;  // side-view position
  float across = 0;    // on the body: -1 at the belly edge ... +1 at the back edge
  float edge = 1;      // on a fin: distance to its outer outline, in body lengths
  float along = 0;     // on a paired fin: 0 at its root ... 1 at its end
};

struct FishSpecies {
  std::string name;  // file base name: NAME.EMD, NAME.ESA, NAME.tga
  // Half the body's height and its centre line, at x = -0.5 + t for
  // t = 0, 0.1, 0.25, 0.45, 0.65, 0.85, 1.
  std::array<float, 7> halfHeight{};
  std::array<float, 7> centre{};
  float widthRatio = 0.5f;  // half width / half height
  MedianFin dorsal, anal, caudal;
  bool doubleTail = false;  // two tail sheets splayed apart (goldfish)
  float pectoralLength = 0.16f, pectoralWidth = 0.07f;
  float pelvicLength = 0.08f;
  bool spinyPectoral = false;  // fanned spines instead of a rounded paddle
  Point2 eye{0.36f, 0.04f};
  float eyeRadius = 0.035f;
  Rgba iris{0.85f, 0.6f, 0.1f, 1};
  Rgba (*paintBody)(const PaintPoint&) = nullptr;
  Rgba (*paintFin)(FinKind, const PaintPoint&) = nullptr;
  float swimAmplitude = 0.1f;  // tail sway, body lengths
  float finFlutter = 1.0f;
  int textureSize = 256;
  float length = 14;  // wanted body length in the aquarium, world units
};

const std::vector<FishSpecies>& AllFishSpecies();

struct FishAssets {
  Model model;
  Image texture;  // RGBA, alpha cuts the fins
};

FishAssets BuildFish(const FishSpecies& species);

// Helpers shared by the species' painters.
float BodyHalfHeight(const FishSpecies& s, float x);
float BodyCentre(const FishSpecies& s, float x);

}  // namespace mediagen
