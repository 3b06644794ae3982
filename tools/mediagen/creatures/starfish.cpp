/*
 * Builds a starfish as a skinned mesh with a bone chain in each arm, a looping curl and a painted
 * texture. One function of angle and radius fraction gives the surface for both faces, and
 * positions and normals alike are taken from it. The root bone comes first and then each arm from
 * base to tip; skinning and animation compute indices from that order, so the three must change
 * together. The texture holds the upper face in its first half and the lower in its second, as the
 * mesh's coordinates expect.
 */
#include "tools/mediagen/creatures/starfish.h"

#include <cmath>
#include <string>

#include "tools/mediagen/image/noise.h"

namespace mediagen {

namespace {

constexpr int kArms = 5;
constexpr int kArmBones = 5;
constexpr float kArmLength = 1.0f;  // centre to tip
constexpr float kHeight = 0.2f;     // the dome over the centre

// How far the outline reaches at angle phi: full at an arm, least between.
float Reach(float phi) {
  float c = 0.5f + 0.5f * std::cos(kArms * phi);
  // Ranges from 0.3 between arms to 1 along an arm; the power narrows the arms.
  return 0.3f + 0.7f * std::pow(c, 2.2f);
}

struct SurfacePoint {
  V3 p;
  int arm;
  float along;  // distance from the centre along the nearest arm
};

SurfacePoint At(float phi, float t, bool top) {
  float r = t * Reach(phi) * kArmLength;
  // Zero at t = 1, so both faces meet at y = 0 and can share the rim. The clamp keeps pow from a
  // negative base.
  float dome = std::pow(std::max(0.0f, 1 - t * t), 0.55f) * (0.35f + 0.65f * Reach(phi));
  float y = top ? kHeight * dome : -0.03f * dome;
  // Rounds to the nearest arm. The remainder wraps the last half sector: 340 degrees gives 4.7,
  // rounds to 5 and becomes arm 0.
  int arm = static_cast<int>(std::lround(phi / (kTwoPi / kArms))) % kArms;
  float armAngle = arm * kTwoPi / kArms;
  float along = r * std::cos(phi - armAngle);
  return {{r * std::cos(phi), y, r * std::sin(phi)}, arm, along};
}

std::uint32_t BoneFor(const SurfacePoint& s) {
  // Points nearer than about 0.18 stay with the centre. For arm 2 at along = 0.5, k is 2 and the
  // index 1 + 10 + 2 - 1 = 12, that arm's second bone.
  int k = static_cast<int>(s.along / kArmLength * (kArmBones + 0.6f));
  if (k <= 0) return 0;
  return static_cast<std::uint32_t>(1 + s.arm * kArmBones + std::min(k, kArmBones) - 1);
}

Image PaintStarfish(int n) {
  Image img(n, n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
      bool top = v < 0.5f;
      float t = top ? v * 2 : (v - 0.5f) * 2;
      float phi = u * kTwoPi;
      Rgba c;
      if (top) {
        c = MixColour(Hex(0xE0401A), Hex(0xFF8A2A), t);
        // Rows of knobbly tubercles along each arm and a darker centre.
        float knobs = Caustics(u * 60, t * 14, 0, 33, 60);
        c = MixColour(c, Hex(0xFFD8A0), SmoothStep(0.55f, 0.9f, knobs) * 0.8f);
        // The high power leaves only a thin line along each arm, which fades towards the tip.
        float ridge = std::pow(0.5f + 0.5f * std::cos(kArms * phi), 8.0f);
        c = MixColour(c, Hex(0x9A1A10), ridge * (1 - t) * 0.5f);
        c = MixColour(c, Hex(0xB02A18), SmoothStep(0.25f, 0.0f, t) * 0.6f);
      } else {
        c = MixColour(Hex(0xF0B080), Hex(0xD87A50), Fbm2(u * 20, t * 10, 34, 3, 20));
      }
      img.At(x, y) = c;
    }
  }
  return img;
}

}  // namespace

StarfishAssets BuildStarfish() {
  StarfishAssets out;
  Model& m = out.model;
  m.bones.push_back({"Centre", 0xFFFFFFFFu, {0, 0, 0}});
  for (int a = 0; a < kArms; ++a) {
    float ang = a * kTwoPi / kArms;
    for (int k = 0; k < kArmBones; ++k) {
      float r = kArmLength * (k + 0.6f) / (kArmBones + 0.6f);
      // The first bone of an arm hangs from the centre, each later one from the bone just added.
      std::uint32_t parent = k == 0 ? 0u : static_cast<std::uint32_t>(m.bones.size() - 1);
      m.bones.push_back({"Arm" + std::to_string(a + 1) + "_" + std::to_string(k + 1),
                         parent,
                         {r * std::cos(ang), kHeight * 0.4f * (1 - r), r * std::sin(ang)}});
    }
  }
  Material mat;
  mat.texture = std::string(kStarfishName) + ".jpg";
  mat.ambient = {0.6f, 0.6f, 0.6f};
  m.materials.push_back(mat);
  m.objects.resize(1);
  m.objects[0].name = "Seastar_body";
  ObjectBuilder b(m.objects[0], m.bones);
  b.Group(0, 0, 1);

  const int around = 70, rings = 6;
  std::uint32_t centre[2];
  std::vector<std::vector<std::uint32_t>> id[2];
  for (int side = 0; side < 2; ++side) {
    SurfacePoint c = At(0, 0, side == 0);
    centre[side] = b.AddPosition(c.p, 0);
    id[side].assign(rings, std::vector<std::uint32_t>(around));
    for (int r = 1; r <= rings; ++r) {
      for (int j = 0; j < around; ++j) {
        float phi = kTwoPi * j / around, t = static_cast<float>(r) / rings;
        // The rim is shared by both faces.
        if (side == 1 && r == rings) {
          // Reusing the upper face's positions closes the rim without a gap, so the upper side has
          // to be built first.
          id[1][r - 1][j] = id[0][r - 1][j];
          continue;
        }
        SurfacePoint s = At(phi, t, side == 0);
        id[side][r - 1][j] = b.AddPosition(s.p, BoneFor(s));
      }
    }
  }
  auto corner = [&](int side, int r, int j) {
    float phi = kTwoPi * j / around, t = static_cast<float>(r) / rings;
    // The index wraps at the seam, but the texture coordinate below doesn't: j = 70 uses position
    // 0 with u = 1, so the last column doesn't run backwards across the image.
    std::uint32_t pid = r == 0 ? centre[side] : id[side][r - 1][j % around];
    // Normals from the surface's slope, a little sharper at the rim.
    V3 p = At(phi, t, side == 0).p;
    V3 pu = At(phi + 0.01f, t, side == 0).p, pt = At(phi, std::min(t + 0.01f, 1.0f), side == 0).p;
    V3 pm = At(phi, std::max(t - 0.01f, 0.0f), side == 0).p;
    V3 n = Normalize(Cross(pu - p, pt - pm));
    if ((side == 0) != (n.y > 0)) n = -n;
    // At the centre every angle gives the same point, so the slope around it is zero and the
    // normal has to be set directly.
    if (r == 0) n = {0, side == 0 ? 1.0f : -1.0f, 0};
    float v = side == 0 ? t * 0.5f : 0.5f + t * 0.5f;
    return ObjectBuilder::CornerSpec{pid, n, {static_cast<float>(j) / around, v}, {}};
  };
  for (int side = 0; side < 2; ++side) {
    V3 facing{0, side == 0 ? 1.0f : -1.0f, 0};
    for (int j = 0; j < around; ++j) {
      // The innermost ring is a fan around the centre; the five outer ones are quads split in two,
      // 770 triangles a side.
      b.AddTriangle(0, corner(side, 0, j), corner(side, 1, j), corner(side, 1, j + 1), facing);
      for (int r = 1; r < rings; ++r) {
        b.AddTriangle(0, corner(side, r, j), corner(side, r + 1, j), corner(side, r + 1, j + 1), facing);
        b.AddTriangle(0, corner(side, r, j), corner(side, r + 1, j + 1), corner(side, r, j + 1), facing);
      }
    }
  }

  // The curl: each arm lifts and bends its tip, slowly and out of step
  // with its neighbours; one minute for the whole cycle.
  Animation& anim = m.animation;
  const int keys = 601;
  anim.step = 100;
  anim.length = anim.step * (keys - 1);
  anim.tracks.assign(m.bones.size(), std::vector<Key>(keys));
  for (int k = 0; k < keys; ++k) {
    // The last key wraps to phase 0. Curl runs twice and sweep once per cycle, both whole numbers,
    // so the loop has no jump.
    float p = static_cast<float>(k % (keys - 1)) / (keys - 1);
    anim.tracks[0][k] = {m.bones[0].rest, {}};
    for (int a = 0; a < kArms; ++a) {
      float ang = a * kTwoPi / kArms;
      V3 dir{std::cos(ang), 0, std::sin(ang)};
      V3 lift = Normalize(Cross(dir, {0, 1, 0}));  // turning about it raises the arm
      V3 sideways{0, 1, 0};
      float curl = 0.08f + 0.1f * std::sin(kTwoPi * (p * 2 + a * 0.37f));
      float sweep = 0.06f * std::sin(kTwoPi * (p + a * 0.23f));
      Quat parentRot;
      V3 parentPos{0, 0, 0};
      std::size_t first = 1 + a * kArmBones;
      for (int j = 0; j < kArmBones; ++j) {
        std::size_t bi = first + j;
        V3 prevRest = j == 0 ? m.bones[0].rest : m.bones[bi - 1].rest;
        // Joints go from base to tip because each hangs from its parent's moved position, with its
        // rest offset turned by the parent's rotation.
        V3 pos = j == 0 ? m.bones[bi].rest : parentPos + Rotate(parentRot, m.bones[bi].rest - prevRest);
        // The bend grows from 0.5 to 1.5 times curl along the arm and adds to the parent's
        // rotation, so the tip turns most.
        Quat local = QuatMul(AxisAngle(lift, -curl * (0.5f + 0.25f * j)), AxisAngle(sideways, sweep));
        Quat rot = QuatMul(local, parentRot);
        anim.tracks[bi][k] = {pos, rot};
        parentRot = rot;
        parentPos = pos;
      }
    }
  }
  for (auto& track : anim.tracks) track[keys - 1] = track[0];
  out.texture = PaintStarfish(256);
  return out;
}

}  // namespace mediagen
