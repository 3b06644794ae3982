#include "tools/mediagen/tank/tank_layout.h"

#include <algorithm>

namespace mediagen {

namespace {

TankLayout MakeLayout() {
  TankLayout t;
  // Rocks: a ridge along the back wall, two piles at the sides, and a low
  // stone in front on the sand. The bubble column rises from the stone at
  // (-71, -60, -247), so one rock sits under it.
  t.rocks = {
      {{-18, -62, -250}, {32, 42, 38}, 11}, {{-12, -70, -175}, {26, 26, 30}, 12},  {{-22, -55, -62}, {30, 50, 40}, 13},
      {{-70, -76, -262}, {20, 16, 22}, 14}, {{-120, -78, -300}, {30, 22, 26}, 15}, {{-150, -80, -14}, {30, 20, 22}, 16},
      {{-196, -82, -196}, {13, 8, 15}, 17},
  };
  t.plants = {
      {{-20, -84, -120}, 110, 14, false, 21}, {{-30, -84, -300}, 95, 12, false, 22},
      {{-60, -84, -10}, 85, 9, true, 23},     {{-40, -84, -215}, 60, 7, true, 24, true},
      {{-140, -84, -318}, 75, 10, false, 25}, {{-100, -84, 6}, 100, 12, false, 26},
  };
  t.woodFrom = {-105, -80, -120};
  t.woodTo = {-38, -58, -198};
  t.starfish = {-178, -82, -122};
  return t;
}

}  // namespace

std::vector<Obstacle> TankLayout::Obstacles() const {
  std::vector<Obstacle> out;
  for (const RockPlace& r : rocks) {
    float rad = std::max(r.radii.x, std::max(r.radii.y, r.radii.z)) * 1.1f;
    out.push_back({r.centre, r.centre, rad});
  }
  for (const PlantPlace& p : plants) {
    float spread = p.broad ? 22.0f : 16.0f;
    out.push_back({p.root, p.root + V3{0, p.height, 0}, spread});
  }
  out.push_back({woodFrom, woodTo, woodRadius + 4});
  return out;
}

const TankLayout& Tank() {
  static const TankLayout layout = MakeLayout();
  return layout;
}

}  // namespace mediagen
