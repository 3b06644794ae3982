#include "tools/mediagen/world/aquarium_map.h"

#include <algorithm>

#include "tools/mediagen/creatures/starfish.h"
#include "tools/mediagen/tank/tank_layout.h"

namespace mediagen {

namespace {

Matrix4 Identity() {
  Matrix4 m{};
  m._11 = m._22 = m._33 = m._44 = 1;
  return m;
}

}  // namespace

float FishMapSize(float length, float heightPerLength) {
  // The scene draws a model size * 1.1 tall: keep every fish 8 to 18 units
  // tall on screen.
  return std::clamp(length * heightPerLength, 8.0f, 18.0f) / 1.1f;
}

V3 StarfishPosition(float size) {
  V3 at = Tank().starfish;
  // The model is placed by its bounds centre; the drawn height is the
  // map's size times 1.1.
  return {at.x, at.y + size * 1.1f * 0.5f, at.z};
}

MapFile MakeAquariumMap(const MapModels& models, const std::vector<V3>& pathStarts) {
  MapFile map;
  for (const std::string& name : models.fishNames) map.types.push_back({name + ".EMD", name + ".ESA", 50});
  std::string star = kStarfishName;
  map.types.push_back({star + ".EMD", star + ".ESA", 50});
  map.types.push_back({"Tank.EMD", "Tank.ESA", 150});
  const int starType = static_cast<int>(models.fishNames.size());
  const int tankType = starType + 1;

  for (std::size_t i = 0; i < models.fishNames.size(); ++i) {
    MapInstanceRecord fish;
    fish.position = {pathStarts[i].x, pathStarts[i].y, pathStarts[i].z};
    fish.size = models.fishSizes[i];
    fish.orientation = Identity();
    fish.cullDistance = -1;
    fish.pathIndex = static_cast<std::int32_t>(i);
    fish.startSegment = 0;
    fish.swimmer = 1;
    fish.writesDepth = 1;
    fish.typeIndex = static_cast<std::int32_t>(i);
    map.instances.push_back(fish);
  }
  // The tank comes right after the fish: the scene draws instance 11 with
  // its light maps doubled.
  MapInstanceRecord tank;
  V3 c = Tank().box.Centre();
  tank.position = {c.x, c.y, c.z};
  tank.pivot = {-c.x, -c.y, -c.z};
  tank.size = 258.2f;
  tank.orientation = Identity();
  tank.cullDistance = -1;
  tank.pathIndex = -1;
  tank.writesDepth = 1;
  tank.typeIndex = tankType;
  map.instances.push_back(tank);

  MapInstanceRecord starfish = tank;
  V3 s = StarfishPosition(models.starfishSize);
  starfish.position = {s.x, s.y, s.z};
  starfish.pivot = {-s.x, -s.y, -s.z};
  starfish.size = models.starfishSize;
  starfish.typeIndex = starType;
  map.instances.push_back(starfish);
  return map;
}

}  // namespace mediagen
