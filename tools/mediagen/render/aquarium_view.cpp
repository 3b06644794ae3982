/*
 * Draws one still by registering the parts' textures with a local PreviewRenderer, then drawing
 * the fish and after them the scenery into its shared depth buffer. Everything is matched by
 * index: fish i goes with texture name i and map instance i, and instances past the last fish are
 * the tank or starfish.
 */
#include "tools/mediagen/render/aquarium_view.h"

#include <cmath>

#include "tools/mediagen/creatures/starfish.h"
#include "tools/mediagen/render/preview_renderer.h"

namespace mediagen {

namespace {

V3 ToV3(const Vec3& v) { return {v.x, v.y, v.z}; }

// The point a fraction f of the way round a path, and the heading there.
void OnPath(const TrackPath& path, float f, V3& at, float& yawDeg, float& pitchDeg) {
  // Neighbouring segments share an end point, so 7 points make 2 segments; f = 0.75 gives s = 1.5,
  // halfway along the one starting at point 3.
  int segments = (path.pointCount - 1) / 3;
  float s = f * segments;
  int seg = std::min(segments - 1, static_cast<int>(s));
  float local = s - seg;
  const TrackPoint* q = &path.points[3 * seg];
  // The curve runs from t = 1 at the segment's first point to t = 0.
  auto point = [&](float t) {
    return ToV3(BezierPoint(t, q[0].position, q[1].position, q[2].position, q[3].position));
  };
  at = point(1 - local);
  // As t falls along the path, the smaller t lies ahead; the clamps keep both samples inside this
  // segment.
  V3 ahead = point(std::max(0.0f, 1 - local - 0.02f)) - point(std::min(1.0f, 1 - local + 0.02f));
  yawDeg = std::atan2(ahead.z, ahead.x) / kDegToRad;
  pitchDeg = std::atan2(ahead.y, std::hypot(ahead.x, ahead.z)) / kDegToRad;
}

}  // namespace

Image RenderAquarium(const AquariumParts& parts, int width, int height, float moment) {
  PreviewRenderer r(width, height, Hex(0x003700));
  for (const NamedImage& t : parts.tank->textures) r.AddTexture(t.name, &t.image);
  for (std::size_t i = 0; i < parts.fish->size(); ++i)
    r.AddTexture((*parts.fishTextures)[i], &(*parts.fish)[i].texture);
  r.AddTexture(std::string(kStarfishName) + ".jpg", &parts.starfish->texture);
  PreviewCamera camera;
  for (std::size_t i = 0; i < parts.fish->size(); ++i) {
    const MapInstanceRecord& inst = parts.map->instances[i];
    V3 at;
    float yaw, pitch;
    // The offset spreads fish sharing a path: at moment 0.5, fish 2 sits at 1.24, wrapped to 0.24.
    OnPath((*parts.paths)[inst.pathIndex], std::fmod(moment + 0.37f * i, 1.0f), at, yaw, pitch);
    r.Draw((*parts.fish)[i].model, 330.0f * i, {at, inst.size * 1.1f, yaw, pitch}, camera, 50, true);
  }
  for (std::size_t i = parts.fish->size(); i < parts.map->instances.size(); ++i) {
    const MapInstanceRecord& inst = parts.map->instances[i];
    const Model& m = inst.size > 100 ? parts.tank->model : parts.starfish->model;
    V3 at{inst.position.x, inst.position.y, inst.position.z};
    r.Draw(m, 0, {at, inst.size * 1.1f, 0, 0}, camera, inst.size > 100 ? 150 : 50, false);
  }
  return r.image();
}

}  // namespace mediagen
