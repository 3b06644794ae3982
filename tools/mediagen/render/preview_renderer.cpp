/*
 * Rasterises models in software into a colour and a depth buffer that persist between Draw calls,
 * so a scene builds up model by model. Draw poses the vertices through PosedPositions, places and
 * projects them, then fills each triangle pixel by pixel with depth test, texture and lighting.
 * Textures are looked up by material name during Draw, so they must be added first; a name not
 * found draws as white. Cutout afterwards reads the depth buffer to tell painted pixels from
 * untouched ones.
 */
#include "tools/mediagen/render/preview_renderer.h"

#include <algorithm>
#include <cmath>

namespace mediagen {

namespace {

Quat Slerp(Quat a, Quat b, float t) {
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // A quaternion and its negative are the same rotation; flipping one makes the blend take the
  // shorter arc.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  float wa, wb;
  // For nearly equal rotations sin(th) approaches zero and the division would blow up, so plain
  // linear weights take over.
  if (d > 0.9995f) {
    wa = 1 - t;
    wb = t;
  } else {
    float th = std::acos(d), s = std::sin(th);
    wa = std::sin((1 - t) * th) / s;
    wb = std::sin(t * th) / s;
  }
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

struct View {
  V3 eye, right, up, fwd;
  float sx, sy;
  int w, h;
};

}  // namespace

// The result is indexed by object, then by position, exactly as Draw looks it up. Objects stay at
// their stored positions when the model has no tracks or no step; otherwise there must be a track
// for each bone, with at least two keys.
std::vector<std::vector<V3>> PosedPositions(const Model& model, float animTime) {
  const Animation& a = model.animation;
  std::vector<Key> pose(model.bones.size());
  bool animated = !a.tracks.empty() && a.step > 0;
  if (animated) {
    float t = animTime;
    while (t > static_cast<float>(a.length)) t -= static_cast<float>(a.length);
    for (std::size_t b = 0; b < model.bones.size(); ++b) {
      const auto& keys = a.tracks[b];
      // Capping at the second-last key keeps i + 1 valid at the very end: with step 10, five keys
      // and t = 40, i is 3 and f is 1, which is the last key itself.
      std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(t / a.step), keys.size() - 2);
      float f = (t - static_cast<float>(i * a.step)) / static_cast<float>(a.step);
      pose[b].rotation = Slerp(keys[i].rotation, keys[i + 1].rotation, f);
      pose[b].position = Lerp(keys[i].position, keys[i + 1].position, f);
    }
  }
  std::vector<std::vector<V3>> out;
  for (const Object& o : model.objects) {
    std::vector<V3> ps;
    for (const Position& p : o.positions) {
      if (!animated || p.influences.empty()) {
        ps.push_back(p.p);
      } else {
        // The influence holds the point in the bone's own space, so the bone's rotation and
        // position place it directly, without a bind-pose inverse or a walk up parent bones.
        const Influence& in = p.influences[0];
        ps.push_back(Rotate(pose[in.bone].rotation, in.local) + pose[in.bone].position);
      }
    }
    out.push_back(std::move(ps));
  }
  return out;
}

// Untouched pixels still hold the 1e30 the constructor stored, so anything under 1e29 was drawn.
Image PreviewRenderer::Cutout() const {
  Image out = colour_;
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x)
      out.At(x, y).a = depth_[static_cast<std::size_t>(y) * out.width() + x] < 1e29f ? 1.0f : 0.0f;
  return out;
}

PreviewRenderer::PreviewRenderer(int width, int height, Rgba clear)
    : colour_(width, height, clear), depth_(static_cast<std::size_t>(width) * height, 1e30f) {}

void PreviewRenderer::Draw(const Model& model, float animTime, const Placement& place, const PreviewCamera& camera,
                           std::uint32_t alphaRef, bool specular) {
  V3 lo, hi;
  model.Bounds(lo, hi);
  V3 centre = (lo + hi) * 0.5f;
  // Bounds takes no animation time, so the scale does not change with the pose. Bounds 20 tall
  // with a height of 55 give 2.75; a flat model keeps its size.
  float scale = place.height > 0 && hi.y > lo.y ? place.height / (hi.y - lo.y) : 1.0f;
  float cy = std::cos(place.yawDeg * kDegToRad), sy = std::sin(place.yawDeg * kDegToRad);
  float cp = std::cos(place.pitchDeg * kDegToRad), sp = std::sin(place.pitchDeg * kDegToRad);
  // Pitch about Z (nose up), then heading: +X turns towards +Z.
  auto toWorld = [&](V3 p) {
    p = (p - centre) * scale;
    V3 q{p.x * cp - p.y * sp, p.x * sp + p.y * cp, p.z};
    return V3{q.x * cy - q.z * sy, q.y, q.x * sy + q.z * cy} + place.position;
  };
  // Directions skip the centring, scale and translation; the scale is uniform, so rotation alone
  // keeps normals correct.
  auto dirToWorld = [&](V3 n) {
    V3 q{n.x * cp - n.y * sp, n.x * sp + n.y * cp, n.z};
    return Normalize(V3{q.x * cy - q.z * sy, q.y, q.x * sy + q.z * cy});
  };

  View v;
  float yaw = camera.yawDeg * kDegToRad, pitch = camera.pitchDeg * kDegToRad;
  v.eye = camera.eye;
  v.fwd = {std::cos(pitch) * std::cos(yaw), std::sin(pitch), std::cos(pitch) * std::sin(yaw)};
  // Looking along +X makes right -Z. A camera pointing straight up or down would leave this cross
  // product with no length to normalise.
  v.right = Normalize(Cross({0, 1, 0}, v.fwd));
  v.up = Cross(v.fwd, v.right);
  v.sx = 1 / std::tan(camera.fovX / 2);
  v.sy = 1 / std::tan(camera.fovY / 2);
  v.w = colour_.width();
  v.h = colour_.height();

  const V3 lightDir = Normalize(V3{0.55f, -0.65f, 0.05f});
  auto posed = PosedPositions(model, animTime);

  struct Vert {
    float sx, sy, invw, depth;
    Uv uv0, uv1;
    V3 n, world;
  };
  // Blending reads the colour already in the buffer, so this model's opaque groups must be painted
  // first. Between models, the order of Draw calls decides.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t oi = 0; oi < model.objects.size(); ++oi) {
      const Object& o = model.objects[oi];
      for (const FaceGroup& g : o.groups) {
        const Material* m = g.material >= 0 ? &model.materials[g.material] : nullptr;
        const Image* tex = nullptr;
        const Image* light = nullptr;
        if (m) {
          auto it = textures_.find(m->texture);
          if (it != textures_.end()) tex = it->second;
          auto lt = textures_.find(m->texture2);
          if (!m->texture2.empty() && lt != textures_.end()) light = lt->second;
        }
        // The last letter of the texture name, in either case, picks the pass: "fin.TGA" is
        // blended, "sand.jpg" opaque. A group without a material counts as opaque and lit.
        char last = m && !m->texture.empty() ? static_cast<char>(std::tolower(m->texture.back())) : 0;
        bool hasAlpha = last == 'a' || last == 's';
        if (hasAlpha != (pass == 1)) continue;
        bool lit = !m || m->texture2.empty();
        for (const Triangle& t : g.triangles) {
          Vert vs[3];
          bool behind = false;
          for (int k = 0; k < 3; ++k) {
            const Corner& c = t.c[k];
            const Position& p = o.positions[c.position];
            V3 w = toWorld(posed[oi][c.position]);
            V3 d = w - v.eye;
            float x = Dot(d, v.right), y = Dot(d, v.up), z = Dot(d, v.fwd);
            // Triangles are not clipped: one corner nearer than this drops the whole triangle,
            // which also keeps the divisor cw positive for those drawn.
            if (z < 0.05f) behind = true;
            float cw = z + 1;  // the aquarium's projection keeps w = z + 1
            // In an 800-wide picture a projected x of 0.5 lands at column 600. Rows grow
            // downwards, hence the minus for y.
            vs[k].sx = (x * v.sx / cw * 0.5f + 0.5f) * v.w;
            vs[k].sy = (0.5f - y * v.sy / cw * 0.5f) * v.h;
            vs[k].invw = 1 / cw;
            vs[k].depth = z;
            vs[k].uv0 = p.uvSets.empty() ? Uv{} : p.uvSets[0][c.uv[0]];
            vs[k].uv1 = p.uvSets.size() > 1 ? p.uvSets[1][c.uv[1]] : Uv{};
            vs[k].n = dirToWorld(p.normals[c.normal]);
            vs[k].world = w;
          }
          if (behind) continue;
          // Twice the signed area: corners (0,0), (4,0), (0,3) give 12, and swapping two gives
          // -12. It also normalises the weights below.
          float area = (vs[1].sx - vs[0].sx) * (vs[2].sy - vs[0].sy) - (vs[2].sx - vs[0].sx) * (vs[1].sy - vs[0].sy);
          if (area <= 0) continue;  // counter-clockwise on screen: a back face
          int x0 = std::max(0, static_cast<int>(std::floor(std::min({vs[0].sx, vs[1].sx, vs[2].sx}))));
          int x1 = std::min(v.w - 1, static_cast<int>(std::ceil(std::max({vs[0].sx, vs[1].sx, vs[2].sx}))));
          int y0 = std::max(0, static_cast<int>(std::floor(std::min({vs[0].sy, vs[1].sy, vs[2].sy}))));
          int y1 = std::min(v.h - 1, static_cast<int>(std::ceil(std::max({vs[0].sy, vs[1].sy, vs[2].sy}))));
          for (int py = y0; py <= y1; ++py) {
            for (int px = x0; px <= x1; ++px) {
              float qx = px + 0.5f, qy = py + 0.5f;
              float b0 = ((vs[1].sx - qx) * (vs[2].sy - qy) - (vs[2].sx - qx) * (vs[1].sy - qy)) / area;
              float b1 = ((vs[2].sx - qx) * (vs[0].sy - qy) - (vs[0].sx - qx) * (vs[2].sy - qy)) / area;
              float b2 = 1 - b0 - b1;
              if (b0 < 0 || b1 < 0 || b2 < 0) continue;
              // Only 1/w varies linearly on screen, so weights are corrected through it. Midway
              // between corners with w of 1 and 3, iw is 0.667 and the weights become 0.75 and
              // 0.25.
              float iw = b0 * vs[0].invw + b1 * vs[1].invw + b2 * vs[2].invw;
              if (!(iw > 0) || !std::isfinite(iw)) continue;  // a sliver too thin to weigh its corners
              float w0 = b0 * vs[0].invw / iw, w1 = b1 * vs[1].invw / iw, w2 = b2 * vs[2].invw / iw;
              float depth = w0 * vs[0].depth + w1 * vs[1].depth + w2 * vs[2].depth;
              std::size_t di = static_cast<std::size_t>(py) * v.w + px;
              if (depth >= depth_[di]) continue;
              Uv uv{w0 * vs[0].uv0.u + w1 * vs[1].uv0.u + w2 * vs[2].uv0.u,
                    w0 * vs[0].uv0.v + w1 * vs[1].uv0.v + w2 * vs[2].uv0.v};
              Rgba c = tex ? tex->Sample(uv.u, uv.v) : Rgba{1, 1, 1, 1};
              // With alphaRef 50, alpha 0.19 is dropped and 0.2 kept. Dropped texels leave before
              // the depth write, so they hide nothing drawn later.
              if (pass == 1 && c.a * 255 < static_cast<float>(alphaRef)) continue;
              if (lit) {
                V3 n = Normalize(vs[0].n * w0 + vs[1].n * w1 + vs[2].n * w2);
                float diffuse = std::max(0.0f, -Dot(n, lightDir));
                // A surface turned away from the light keeps about 0.59 of its colour and one
                // facing it gets about 1.49; nothing is clamped here.
                float l = 0.45f * (0.765f + 0.55f) + 0.95f * 0.95f * diffuse;
                c = Scale(c, l);
                if (specular) {
                  V3 world = vs[0].world * w0 + vs[1].world * w1 + vs[2].world * w2;
                  V3 toEye = Normalize(v.eye - world);
                  // lightDir points the way the light travels, so subtracting it aims the half
                  // vector between the eye and the light.
                  V3 half = Normalize(toEye - lightDir);
                  float s = std::pow(std::max(0.0f, Dot(n, half)), 25.0f) * 0.8f * 0.95f;
                  c = {c.r + s, c.g + s, c.b + s, c.a};
                }
              } else if (light) {
                Uv uv1{w0 * vs[0].uv1.u + w1 * vs[1].uv1.u + w2 * vs[2].uv1.u,
                       w0 * vs[0].uv1.v + w1 * vs[1].uv1.v + w2 * vs[2].uv1.v};
                Rgba l = light->Sample(uv1.u, uv1.v);
                // Doubling makes a light-map value of 0.5 neutral, with brighter texels lifting
                // the colour.
                c = {c.r * l.r * 2, c.g * l.g * 2, c.b * l.b * 2, c.a};
              }
              Rgba& dst = colour_.At(px, py);
              if (pass == 1) {
                float a = std::min(1.0f, c.a);
                dst = {dst.r + (c.r - dst.r) * a, dst.g + (c.g - dst.g) * a, dst.b + (c.b - dst.b) * a, 1};
              } else {
                dst = {c.r, c.g, c.b, 1};
              }
              // Blended pixels write depth too, so a surface behind them that is drawn later is
              // hidden, not mixed in.
              depth_[di] = depth;
            }
          }
        }
      }
    }
  }
}

}  // namespace mediagen
