// Mesh, skeleton, swim cycle and texture of one fish species.
#include <algorithm>
#include <cmath>

#include "tools/mediagen/creatures/fish.h"

namespace mediagen {

namespace {

// Positions along the body, 0 at the tail root and 1 at the nose. They are unevenly spaced, so
// Profile divides by real distances and not by index steps.
constexpr float kStations[7] = {0, 0.1f, 0.25f, 0.45f, 0.65f, 0.85f, 1};

// Smooth interpolation through the seven stations (cubic Hermite with
// centred slopes).
float Profile(const std::array<float, 7>& v, float x) {
  // Outside the body the end value holds: x = -0.7 gives t = 0 and so v[0]. Callers rely on this
  // when they ask about points out in the fins.
  float t = Clamp(x + 0.5f, 0, 1);
  // Finds the span that holds t. For t = 0.3 it stops at i = 2 (0.25 to 0.45), and s becomes 0.25.
  // The limit of 5 keeps i + 1 within the seven stations.
  int i = 0;
  while (i < 5 && t > kStations[i + 1]) ++i;
  float t0 = kStations[i], t1 = kStations[i + 1], h = t1 - t0;
  // Slope through the two neighbours of station k. At the ends one neighbour is the station
  // itself, so the slope is one-sided: slope(0) uses stations 0 and 1.
  auto slope = [&](int k) {
    int a = std::max(k - 1, 0), b = std::min(k + 1, 6);
    return (v[b] - v[a]) / (kStations[b] - kStations[a]);
  };
  float s = (t - t0) / h;
  // The Hermite weights work on s in 0 .. 1, while the slopes are per unit of t; hence the factor
  // h on the two slope terms.
  float h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s;
  float h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
  return h00 * v[i] + h10 * h * slope(i) + h01 * v[i + 1] + h11 * h * slope(i + 1);
}

// The skeleton: a head and seven spine bones from the nose back, three in
// the tail and seven in the fins.
enum BoneId {
  // The order matters: kHead to kCaudalBase index kJoint directly, the names in MakeSkeleton
  // follow the same order, and the right fin's bone comes straight after the left one because code
  // adds the side (0 or 1) to the left id.
  kHead = 0,
  kSpine1,
  kSpine2,
  kSpine3,
  kSpine4,
  kSpine5,
  kSpine6,
  kSpine7,
  kCaudalBase,
  kCaudalUpper,
  kCaudalLower,
  kDorsalFront,
  kDorsalRear,
  kAnalBone,
  kPectoralLeft,
  kPectoralRight,
  kPelvicLeft,
  kPelvicRight,
  kBoneCount
};
// Where the joints of kHead to kCaudalBase sit, in x. The values must keep falling: SpineBoneAt
// searches them in order, and the swim cycle takes the distance to the next joint as positive.
constexpr float kJoint[9] = {0.20f, 0.08f, -0.04f, -0.15f, -0.25f, -0.34f, -0.42f, -0.48f, -0.5f};

// Bone k carries the stretch from its own joint back to the next. x = 0 is not ahead of 0.08 but
// is ahead of -0.04, so it belongs to kSpine1. The head also takes all in front of its joint, and
// kSpine7 all behind the tail root; kCaudalBase is never returned.
int SpineBoneAt(float x) {
  if (x > kJoint[1]) return kHead;
  for (int k = 1; k < 8; ++k)
    if (x > kJoint[k + 1]) return k;
  return kSpine7;
}

// The link between shape and texture: mesh corners go through Map, and PaintTexture runs the same
// formula backwards. v grows downwards, so yMax lands on 0 and yMin on 0.78.
struct FishFrame {
  float xMin, xMax, yMin, yMax;  // extent of the side view
  // Side view to the main texture area (v in 0 .. 0.78).
  Uv Map(float x, float y) const { return {(x - xMin) / (xMax - xMin), 0.78f * (yMax - y) / (yMax - yMin)}; }
};
constexpr float kPairedTop = 0.80f;  // the paired fins' strip: v from here to 1

// Projects p onto the segment and clamps to its ends. Two equal points give length 0, and the
// result is then the distance to a.
float DistanceToSegment(Point2 p, Point2 a, Point2 b) {
  float dx = b.first - a.first, dy = b.second - a.second;
  float l2 = dx * dx + dy * dy;
  float t = l2 > 0 ? Clamp(((p.first - a.first) * dx + (p.second - a.second) * dy) / l2, 0, 1) : 0;
  return std::hypot(p.first - a.first - dx * t, p.second - a.second - dy * t);
}

// Even-odd test: each edge crossed on the way from p towards +x flips the answer. The first
// condition skips horizontal edges, so yj - yi is never zero in the division. An empty polygon
// contains nothing.
bool InsidePolygon(const std::vector<Point2>& poly, Point2 p) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    auto [xi, yi] = poly[i];
    auto [xj, yj] = poly[j];
    if ((yi > p.second) != (yj > p.second) && p.first < (xj - xi) * (p.second - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

// The base line of a median fin: along the body edge, a little inside it,
// so the fin grows out of the body without a gap.
std::vector<Point2> FinBase(const FishSpecies& s, const MedianFin& fin, FinKind kind) {
  // One base point for each tip point, in the same order, because Sheet joins base[i] to tip[i].
  std::vector<Point2> base;
  int n = static_cast<int>(fin.tip.size());
  for (int i = 0; i < n; ++i) {
    float f = n > 1 ? static_cast<float>(i) / (n - 1) : 0;
    if (kind == FinKind::Caudal) {
      // The tail ignores baseFrom and baseTo. Its base is an upright line at x = -0.485, just
      // inside the body, from top (f = 0) to bottom (f = 1) like the tip's listing.
      float x = -0.5f + 0.015f;
      float h = BodyHalfHeight(s, x) * 0.8f, c = BodyCentre(s, x);
      base.push_back({x, c + h * (1 - 2 * f)});
    } else {
      float x = Mix(fin.baseFrom, fin.baseTo, f);
      float h = BodyHalfHeight(s, x) * 0.75f, c = BodyCentre(s, x);
      base.push_back({x, kind == FinKind::Dorsal ? c + h : c - h});
    }
  }
  return base;
}

// Goes out along the base and back along the tip, so the closed outline does not cross itself.
std::vector<Point2> FinPolygon(const std::vector<Point2>& base, const std::vector<Point2>& tip) {
  std::vector<Point2> poly(base.begin(), base.end());
  poly.insert(poly.end(), tip.rbegin(), tip.rend());
  return poly;
}

// The outline through the given points with its corners rounded: each span
// becomes three, on a Catmull-Rom curve through the same points.
std::vector<Point2> Rounded(const std::vector<Point2>& pts) {
  // Two points have no corner between them to round.
  if (pts.size() < 3) return pts;
  std::vector<Point2> out;
  // Past either end the end point is repeated, which gives the curve its missing neighbour.
  auto at = [&](int i) { return pts[std::clamp(i, 0, static_cast<int>(pts.size()) - 1)]; };
  for (int i = 0; i + 1 < static_cast<int>(pts.size()); ++i) {
    Point2 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    for (int k = 0; k < 3; ++k) {
      // At k = 0 the curve is exactly at p1, so the given points survive. Five points become 4 * 3
      // + 1 = 13, the last one added after the loop.
      float t = k / 3.0f, t2 = t * t, t3 = t2 * t;
      auto cr = [&](float a, float b, float c, float d) {
        return 0.5f * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (3 * b - a - 3 * c + d) * t3);
      };
      out.push_back({cr(p0.first, p1.first, p2.first, p3.first), cr(p0.second, p1.second, p2.second, p3.second)});
    }
  }
  out.push_back(pts.back());
  return out;
}

// Works on a copy, and before the Builder sees the species, so that frame, mesh and painted
// outline share the same rounded tips.
FishSpecies WithRoundedFins(FishSpecies s) {
  for (MedianFin* fin : {&s.dorsal, &s.anal, &s.caudal})
    if (!fin->sharp) fin->tip = Rounded(fin->tip);
  return s;
}

// Holds the state of one build. The species is a fixed copy, the results go straight into the
// caller's FishAssets, and Run sets up frame and ob before the steps that read them. BuildFish
// fills the members by position, so their order counts.
struct Builder {
  const FishSpecies s;
  FishAssets& out;
  FishFrame frame;
  // Points at a local of Run, so it is valid only while Run is building the mesh.
  ObjectBuilder* ob = nullptr;

  // Rest positions are in side-view units with z to the side. Needs the finished frame for the
  // tail's end, and must come before the mesh and the swim cycle, which use these bones.
  void MakeSkeleton() {
    auto& bones = out.model.bones;
    const char* names[kBoneCount] = {"Head",          "Spine1",      "Spine2",     "Spine3",     "Spine4",
                                     "Spine5",        "Spine6",      "Spine7",     "CaudalBase", "CaudalUpper",
                                     "CaudalLower",   "DorsalFront", "DorsalRear", "Anal",       "PectoralLeft",
                                     "PectoralRight", "PelvicLeft",  "PelvicRight"};
    bones.resize(kBoneCount);
    for (int k = 0; k < kBoneCount; ++k) bones[k].name = names[k];
    // A chain from the head back, each bone hanging on the one before it. The head has none before
    // it and gets 0xFFFFFFFF.
    for (int k = 0; k <= kCaudalBase; ++k) {
      bones[k].rest = {kJoint[k], BodyCentre(s, kJoint[k]), 0};
      bones[k].parent = k == 0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(k - 1);
    }
    float tailEnd = frame.xMin;
    // 35% of the way from the tail root to the rearmost point: with xMin = -0.9 that is x = -0.64.
    bones[kCaudalUpper].rest = {Mix(-0.5f, tailEnd, 0.35f), BodyCentre(s, -0.5f) + 0.04f, 0};
    bones[kCaudalLower].rest = {Mix(-0.5f, tailEnd, 0.35f), BodyCentre(s, -0.5f) - 0.04f, 0};
    bones[kCaudalUpper].parent = bones[kCaudalLower].parent = kCaudalBase;
    auto finBone = [&](int id, const MedianFin& fin, float f, bool top) {
      // A fin that is absent still gets its bone, at x = 0, so bone numbers are the same for every
      // species.
      float x = fin.present() ? Mix(fin.baseFrom, fin.baseTo, f) : 0;
      float y = BodyCentre(s, x) + (top ? 1 : -1) * BodyHalfHeight(s, x);
      bones[id].rest = {x, y, 0};
      bones[id].parent = static_cast<std::uint32_t>(SpineBoneAt(x));
    };
    finBone(kDorsalFront, s.dorsal, 0.25f, true);
    finBone(kDorsalRear, s.dorsal, 0.75f, true);
    finBone(kAnalBone, s.anal, 0.5f, false);
    for (int side = 0; side < 2; ++side) {
      float sign = side == 0 ? 1.0f : -1.0f;
      V3 pec = PectoralRoot(sign), pel = PelvicRoot(sign);
      bones[kPectoralLeft + side].rest = pec;
      bones[kPectoralLeft + side].parent = static_cast<std::uint32_t>(SpineBoneAt(pec.x));
      bones[kPelvicLeft + side].rest = pel;
      bones[kPelvicLeft + side].parent = static_cast<std::uint32_t>(SpineBoneAt(pel.x));
    }
  }

  // A point on the skin: theta 0 is the +z flank, a quarter turn up is the back. The exponent
  // below 1 makes the cross-section fuller than an ellipse: cos 45 degrees, 0.707, becomes about
  // 0.745.
  V3 BodySurface(float x, float theta) const {
    float h = BodyHalfHeight(s, x), c = BodyCentre(s, x), w = h * s.widthRatio;
    float cs = std::cos(theta), sn = std::sin(theta);
    // The power is taken of the magnitude and the sign put back, since a negative base with a
    // fractional exponent gives NaN.
    auto shape = [](float v) { return std::copysign(std::pow(std::abs(v), 0.85f), v); };
    return {x, c + h * shape(sn), w * shape(cs)};
  }
  // Used for both the bone and the fin sheet, so the fin turns about its own root. The factor 0.9
  // sinks the root a little under the skin; sign picks the flank.
  V3 PectoralRoot(float sign) const {
    float x = s.eye.first - 0.16f;
    float y = BodyCentre(s, x) - BodyHalfHeight(s, x) * 0.25f;
    V3 p = BodySurface(x, -0.25f);
    return {x, y, sign * p.z * 0.9f};
  }
  // Same scheme as the pectoral root, but at an angle of -1.35, close to the belly line at -1.57.
  V3 PelvicRoot(float sign) const {
    float x = s.eye.first - 0.2f;
    V3 p = BodySurface(x, -1.35f);
    return {x, p.y, sign * p.z * 0.8f};
  }

  void MakeBody() {
    // Stations crowd towards the nose and the tail root, where the
    // silhouette bends fastest. A fish is at most a few hundred pixels
    // long on screen: finer rings only made triangles of a pixel or two,
    // each costing the rasterizer whole 4x4 blocks.
    const int rings = 14, around = 12;
    std::vector<float> xs;
    for (int i = 0; i < rings; ++i) {
      float f = static_cast<float>(i) / (rings - 1);
      // Runs from -0.5 at f = 0 to 0.495 at f = 1. The last ring stops short of the nose at 0.5,
      // which is a single point of its own.
      xs.push_back(-0.5f + 0.995f * (0.5f - 0.5f * std::cos(f * kPi)));
    }
    std::vector<std::vector<V3>> grid(rings, std::vector<V3>(around));
    for (int i = 0; i < rings; ++i)
      for (int j = 0; j < around; ++j) grid[i][j] = BodySurface(xs[i], kTwoPi * j / around);
    V3 nose{0.5f, BodyCentre(s, 0.5f), 0};
    V3 tailCap{-0.5f, BodyCentre(s, -0.5f), 0};

    // Normals from the neighbouring faces, turned outwards.
    std::vector<std::vector<V3>> normal(rings, std::vector<V3>(around));
    for (int i = 0; i < rings; ++i) {
      for (int j = 0; j < around; ++j) {
        // Central differences along and around the body. The length direction stops at the end
        // rings, while the ring direction wraps round by the modulo.
        V3 a = grid[std::min(i + 1, rings - 1)][j] - grid[std::max(i - 1, 0)][j];
        V3 b = grid[i][(j + 1) % around] - grid[i][(j + around - 1) % around];
        V3 n = Normalize(Cross(a, b));
        // The cross product may point either way, so it is compared with the direction out from
        // the centre line. A ring shrunk to a point gives a zero cross product, for which
        // Normalize returns straight up.
        V3 radial{0, grid[i][j].y - BodyCentre(s, xs[i]), grid[i][j].z};
        if (Dot(n, radial) < 0) n = -n;
        // Near the ends the shape closes; lean the normal along the axis.
        if (i == rings - 1) n = Normalize(n + V3{0.8f, 0, 0});
        if (i == 0) n = Normalize(n + V3{-0.3f, 0, 0});
        normal[i][j] = n;
      }
    }
    // Positions are added once and shared by id between neighbouring triangles, so the skin has no
    // seams when the bones bend it.
    std::vector<std::vector<std::uint32_t>> id(rings, std::vector<std::uint32_t>(around));
    for (int i = 0; i < rings; ++i)
      for (int j = 0; j < around; ++j) id[i][j] = AddBodyPosition(grid[i][j]);
    std::uint32_t noseId = AddBodyPosition(nose), capId = AddBodyPosition(tailCap);

    // Texture coordinates come from x and y alone, so both flanks show the same painted side view.
    auto corner = [&](std::uint32_t pid, V3 n) {
      V3 p = out.model.objects[0].positions[pid].p;
      return ObjectBuilder::CornerSpec{pid, n, frame.Map(p.x, p.y), {}};
    };
    for (int i = 0; i + 1 < rings; ++i) {
      // The ring's first column is not stored twice; k wraps from 11 back to 0 to close the tube.
      for (int j = 0; j < around; ++j) {
        int k = (j + 1) % around;
        auto a = corner(id[i][j], normal[i][j]), b = corner(id[i + 1][j], normal[i + 1][j]);
        auto c = corner(id[i + 1][k], normal[i + 1][k]), d = corner(id[i][k], normal[i][k]);
        ob->AddTriangle(0, a, b, c);
        ob->AddTriangle(0, a, c, d);
      }
    }
    for (int j = 0; j < around; ++j) {
      int k = (j + 1) % around;
      ob->AddTriangle(0, corner(noseId, {1, 0, 0}), corner(id[rings - 1][j], normal[rings - 1][j]),
                      corner(id[rings - 1][k], normal[rings - 1][k]));
      // The cap uses the opposite corner order from the nose fan because it faces the other way,
      // and one flat normal because it is a disc.
      ob->AddTriangle(0, corner(capId, {-1, 0, 0}), corner(id[0][k], {-1, 0, 0}), corner(id[0][j], {-1, 0, 0}));
    }
  }

  // The sharing bone is the next one towards the tail, or the one ahead for kSpine7: x = 0 belongs
  // to kSpine1 and leans on kSpine2. Without sharing, the skin would crease at the joints.
  std::uint32_t AddBodyPosition(V3 p) {
    int bone = SpineBoneAt(p.x);
    // The neighbouring spine bone shares a little of the weight.
    int next = bone < kSpine7 ? bone + 1 : bone - 1;
    return ob->AddPosition(p, static_cast<std::uint32_t>(bone), next, 0.25f);
  }

  // A flat two-sided sheet between two outlines, `rows` bands deep. bone(i,
  // r) chooses each position's bone; place() may bend the sheet out of the
  // side plane; uv() gives its texture coordinates.
  template <typename BoneFn, typename PlaceFn, typename UvFn>
  void Sheet(const std::vector<Point2>& base, const std::vector<Point2>& tip, int rows, BoneFn bone, PlaceFn place,
             UvFn uv) {
    // Base and tip must have the same number of points, at least two, or the sheet has no span to
    // take a normal from.
    int n = static_cast<int>(base.size());
    std::vector<std::vector<std::uint32_t>> id(n, std::vector<std::uint32_t>(rows + 1));
    std::vector<std::vector<V3>> pos(n, std::vector<V3>(rows + 1));
    for (int i = 0; i < n; ++i) {
      for (int r = 0; r <= rows; ++r) {
        float f = static_cast<float>(r) / rows;
        Point2 q{Mix(base[i].first, tip[i].first, f), Mix(base[i].second, tip[i].second, f)};
        pos[i][r] = place(q, f);
        id[i][r] = ob->AddPosition(pos[i][r], static_cast<std::uint32_t>(bone(q, f)));
      }
    }
    // One plane normal per sheet (they are nearly flat), both faces.
    V3 span = pos[n - 1][0] - pos[0][0], out = pos[n / 2][rows] - pos[n / 2][0];
    // Base direction times the direction outwards at the middle point, both taken after place()
    // has bent the sheet.
    V3 normal = Normalize(Cross(span, out));
    for (int side = 0; side < 2; ++side) {
      // Lean both faces' normals towards the light above, so that thin fins
      // catch it like the rounded body next to them instead of going dark.
      V3 facing = side == 0 ? normal : -normal;
      // For an upright fin facing +z this gives (0, 0.8, 0.6), and for its other face (0, 0.8,
      // -0.6): both look upwards.
      V3 nrm = Normalize(facing * 0.6f + V3{0, 0.8f, 0});
      for (int i = 0; i + 1 < n; ++i) {
        for (int r = 0; r < rows; ++r) {
          // Rebuilds the flat point q and hands that to uv, not the bent position, so bending a
          // sheet never shifts its picture.
          auto c = [&](int a, int b) {
            float f = static_cast<float>(b) / rows;
            Point2 q{Mix(base[a].first, tip[a].first, f), Mix(base[a].second, tip[a].second, f)};
            return ObjectBuilder::CornerSpec{id[a][b], nrm, uv(q, a, f), {}};
          };
          // The true face direction is passed beside the leaning normal, since both faces are
          // given with the same corner order.
          ob->AddTriangle(0, c(i, r), c(i + 1, r), c(i + 1, r + 1), facing);
          ob->AddTriangle(0, c(i, r), c(i + 1, r + 1), c(i, r + 1), facing);
        }
      }
    }
  }

  void MakeMedianFins() {
    auto sideUv = [&](Point2 q, int, float) { return frame.Map(q.first, q.second); };
    auto flat = [](Point2 q, float) { return V3{q.first, q.second, 0}; };
    if (s.dorsal.present()) {
      // Splits the fin between its two bones; the nose is at +x, so points beyond the middle
      // follow the front one.
      float mid = Mix(s.dorsal.baseFrom, s.dorsal.baseTo, 0.5f);
      Sheet(
          FinBase(s, s.dorsal, FinKind::Dorsal), s.dorsal.tip, 3,
          [&](Point2 q, float f) {
            // With three bands f is 0, 1/3, 2/3 or 1, so just the base row stays on the spine.
            // That row must move with the body or the fin would tear away from it.
            return f < 0.2f ? SpineBoneAt(q.first) : (q.first > mid ? kDorsalFront : kDorsalRear);
          },
          flat, sideUv);
    }
    if (s.anal.present()) {
      Sheet(
          FinBase(s, s.anal, FinKind::Anal), s.anal.tip, 3,
          [&](Point2 q, float f) { return f < 0.2f ? SpineBoneAt(q.first) : int(kAnalBone); }, flat, sideUv);
    }
    float centre = BodyCentre(s, -0.5f);
    // With four bands the rows lie at f = 0, 0.25, 0.5, 0.75 and 1: the first follows the spine,
    // the second the tail's base, the rest the upper or lower lobe. The tail is not tested with
    // present(), so a species must supply one.
    auto tailBone = [&](Point2 q, float f) {
      if (f < 0.2f) return int(kSpine7);
      if (f < 0.5f) return int(kCaudalBase);
      return q.second >= centre ? int(kCaudalUpper) : int(kCaudalLower);
    };
    std::vector<Point2> base = FinBase(s, s.caudal, FinKind::Caudal);
    if (!s.doubleTail) {
      Sheet(base, s.caudal.tip, 4, tailBone, flat, sideUv);
    } else {
      // Two tails splayed apart like an open book seen from above.
      for (int side = 0; side < 2; ++side) {
        float sign = side == 0 ? 1.0f : -1.0f;
        Sheet(
            base, s.caudal.tip, 4, tailBone,
            [&](Point2 q, float) {
              // The splay grows behind the tail root: at x = -0.9 the sheets stand at z = +0.18
              // and -0.18, and at x = -0.5 they meet.
              return V3{q.first, q.second, sign * 0.45f * (-0.5f - q.first)};
            },
            sideUv);
      }
    }
  }

  void MakePairedFins() {
    for (int side = 0; side < 2; ++side) {
      float sign = side == 0 ? 1.0f : -1.0f;
      // Pectoral: a paddle (or fan of spines) swept back and out from its
      // root behind the gills.
      V3 root = PectoralRoot(sign);
      float len = s.pectoralLength, wid = s.pectoralWidth;
      // The fin is laid out flat first, q.first along this direction and q.second upwards; sign
      // mirrors it to the other flank.
      V3 back = Normalize(V3{-1, -0.25f, sign * 0.55f});
      V3 up{0, 1, 0};
      int n = 5;
      std::vector<Point2> base, tip;
      for (int i = 0; i < n; ++i) {
        float f = static_cast<float>(i) / (n - 1);
        base.push_back({0, (f - 0.5f) * wid * 0.4f});
        float spread = s.spinyPectoral ? 1.6f : 1.0f;
        // The outline is longest in its middle. A plain fin falls to 55% of its length at both
        // edges, a spiny one only to 75%.
        float reach = s.spinyPectoral ? len * (0.75f + 0.25f * std::sin(f * kPi))
                                      : len * (0.55f + 0.45f * std::sin(f * kPi));
        tip.push_back({reach, (f - 0.5f) * wid * spread});
      }
      auto place = [&](Point2 q, float) { return root + back * q.first + up * q.second; };
      // Addresses the strip by point index and band instead of by position, so u runs from 0.02 to
      // 0.48 and v from 0.81 to 0.99. PaintPaired inverts these numbers; change both together.
      auto uv = [&](Point2, int i, float f) {
        return Uv{0.02f + 0.46f * f, kPairedTop + 0.01f + 0.18f * static_cast<float>(i) / (n - 1)};
      };
      Sheet(
          base, tip, 3, [&](Point2, float f) { return f < 0.15f ? SpineBoneAt(root.x) : kPectoralLeft + side; }, place,
          uv);
      // Length 0 leaves out the sheets; the pelvic bones exist and are animated all the same.
      if (s.pelvicLength > 0) {
        V3 proot = PelvicRoot(sign);
        V3 pback = Normalize(V3{-1, -0.9f, sign * 0.35f});
        V3 side3 = Normalize(Cross(pback, V3{0, 0, 1}));
        std::vector<Point2> pb, pt;
        for (int i = 0; i < 4; ++i) {
          float f = i / 3.0f;
          pb.push_back({0, (f - 0.5f) * 0.02f});
          pt.push_back({s.pelvicLength * (0.6f + 0.4f * std::sin(f * kPi)), (f - 0.5f) * s.pelvicLength * 0.5f});
        }
        Sheet(
            pb, pt, 2, [&](Point2, float f) { return f < 0.2f ? SpineBoneAt(proot.x) : kPelvicLeft + side; },
            [&](Point2 q, float) { return proot + pback * q.first + side3 * q.second; },
            [&](Point2, int i, float f) {
              // The right half of the same strip, u from 0.52 to 0.98, so the two kinds of paired
              // fin never share texels.
              return Uv{0.52f + 0.46f * f, kPairedTop + 0.01f + 0.18f * i / 3.0f};
            });
      }
    }
  }

  // --- swimming -----------------------------------------------------------

  // The sideways wave at x and cycle phase p (0..1): it travels from the
  // head to the tail and grows towards the tail.
  float Wave(float x, float p) const {
    float back = 0.5f - x;  // 0 at the nose, 1 at the tail root
    // With an amplitude of 0.1 the nose sways by 0.012 and the tail root by 0.1; behind the root
    // it goes on growing.
    float env = 0.12f + 0.88f * back * back;
    // The delay grows with the distance from the nose, which is what makes the crest run backwards
    // as p rises.
    return s.swimAmplitude * env * std::sin(kTwoPi * p - 5.2f * back);
  }

  void MakeSwimCycle() {
    Animation& anim = out.model.animation;
    const int keys = 81;  // 80 steps and the first pose again
    anim.step = 33;
    anim.length = anim.step * (keys - 1);
    anim.tracks.assign(kBoneCount, std::vector<Key>(keys));
    const auto& bones = out.model.bones;
    for (int k = 0; k < keys; ++k) {
      // The modulo gives the last key p = 0 again, so the cycle closes without a jump.
      float p = static_cast<float>(k % (keys - 1)) / (keys - 1);
      std::vector<Key> pose(kBoneCount);
      // Spine chain: each bone stands on the wave and points at the next.
      float tailEnd = frame.xMin;
      for (int b = 0; b <= kCaudalBase; ++b) {
        // The tail's base has no joint behind it and aims at the end of the tail, with the sway
        // there exaggerated by a quarter.
        float x0 = kJoint[b], x1 = b < kCaudalBase ? kJoint[b + 1] : tailEnd;
        float z0 = Wave(x0, p), z1 = Wave(x1, p) * (b == kCaudalBase ? 1.25f : 1.0f);
        // x0 - x1 is positive, as joints run backwards. A sideways step of 0.03 over the 0.12
        // between head and kSpine1 gives about 0.245 radians.
        float angle = std::atan2(z1 - z0, x0 - x1);
        pose[b].position = {bones[b].rest.x, bones[b].rest.y, z0};
        pose[b].rotation = AxisAngle({0, 1, 0}, angle);
      }
      // Bones carried by a parent: their rest offset moves with the parent,
      // then they turn by their own flutter.
      auto carried = [&](int b, Quat local) {
        // The parent must already be posed. That holds because these bones hang on spine or
        // tail-base bones, which the loop above has finished. Positions are in the fish's space,
        // not relative to the parent.
        int parent = static_cast<int>(bones[b].parent);
        V3 offset = bones[b].rest - bones[parent].rest;
        pose[b].position = pose[parent].position + Rotate(pose[parent].rotation, offset);
        pose[b].rotation = QuatMul(local, pose[parent].rotation);
      };
      float fl = s.finFlutter;
      carried(kCaudalUpper, AxisAngle({0, 1, 0}, 0.12f * fl * std::sin(kTwoPi * p - 1.2f)));
      carried(kCaudalLower, AxisAngle({0, 1, 0}, 0.12f * fl * std::sin(kTwoPi * p - 1.5f)));
      carried(kDorsalFront, AxisAngle({1, 0, 0}, 0.10f * fl * std::sin(kTwoPi * p - 0.8f)));
      carried(kDorsalRear, AxisAngle({1, 0, 0}, 0.14f * fl * std::sin(kTwoPi * p - 1.4f)));
      // Negative because this fin hangs down: turning it the other way about the length axis
      // swings its edge to the same side as the dorsal fin's.
      carried(kAnalBone, AxisAngle({1, 0, 0}, -0.12f * fl * std::sin(kTwoPi * p - 1.2f)));
      for (int side = 0; side < 2; ++side) {
        float sign = side == 0 ? 1.0f : -1.0f;
        // Pectorals row twice a cycle, left and right half a beat apart.
        float beat = std::sin(kTwoPi * (2 * p + side * 0.5f));
        // The mirrored sign and the half-beat shift cancel, so both bones turn by the same angle.
        // On mirrored fins that means one swings out while the other swings in.
        carried(kPectoralLeft + side, AxisAngle({0, 1, 0}, sign * 0.35f * fl * beat));
        carried(kPelvicLeft + side, AxisAngle({1, 0, 0}, sign * 0.12f * fl * std::sin(kTwoPi * p + side)));
      }
      anim.tracks.resize(kBoneCount);
      for (int b = 0; b < kBoneCount; ++b) anim.tracks[b][k] = pose[b];
    }
    for (int b = 0; b < kBoneCount; ++b) anim.tracks[b][keys - 1] = anim.tracks[b][0];
  }

  // --- texture --------------------------------------------------------------

  void PaintTexture() {
    int n = s.textureSize;
    out.texture = Image(n, n, {0, 0, 0, 0});
    struct FinArea {
      FinKind kind;
      std::vector<Point2> poly, tip;
      float alpha;
    };
    // PaintSide takes the first fin that contains a point, so the order here decides overlaps:
    // dorsal, anal, tail.
    std::vector<FinArea> fins;
    if (s.dorsal.present())
      fins.push_back({FinKind::Dorsal, FinPolygon(FinBase(s, s.dorsal, FinKind::Dorsal), s.dorsal.tip), s.dorsal.tip,
                      s.dorsal.alpha});
    if (s.anal.present())
      fins.push_back(
          {FinKind::Anal, FinPolygon(FinBase(s, s.anal, FinKind::Anal), s.anal.tip), s.anal.tip, s.anal.alpha});
    fins.push_back({FinKind::Caudal, FinPolygon(FinBase(s, s.caudal, FinKind::Caudal), s.caudal.tip), s.caudal.tip,
                    s.caudal.alpha});

    // Falls in the unused gap between the side view's end at 0.78 and the paired fins' strip at
    // 0.80: 202 of 256 rows.
    int mainRows = static_cast<int>(n * 0.79f);
    for (int py = 0; py < n; ++py) {
      for (int px = 0; px < n; ++px) {
        float u = (px + 0.5f) / n, v = (py + 0.5f) / n;
        Rgba c;
        if (py < mainRows) {
          float x = Mix(frame.xMin, frame.xMax, u);
          // The inverse of FishFrame::Map, with the same 0.78. If the two differ, the pattern
          // slides off the shape.
          float y = frame.yMax - (v / 0.78f) * (frame.yMax - frame.yMin);
          c = PaintSide(x, y, fins);
        } else {
          c = PaintPaired(u, v);
        }
        out.texture.At(px, py) = c;
      }
    }
  }

  // Tests the body before the fins, so the fin bases tucked inside it are covered by body colour.
  // A template because FinArea is local to PaintTexture and has no name here.
  template <typename Fins>
  Rgba PaintSide(float x, float y, const Fins& fins) const {
    PaintPoint pt;
    pt.x = x;
    pt.y = y;
    float h = BodyHalfHeight(s, x), c = BodyCentre(s, x);
    // The extra 0.004 paints slightly past the silhouette, so filtering at the edge still meets
    // body colour. The limits on x are needed because the profile holds its end height beyond the
    // body.
    bool onBody = x >= -0.5f && x <= 0.5f && std::abs(y - c) <= h + 0.004f;
    if (onBody) {
      pt.across = h > 0 ? Clamp((y - c) / h, -1, 1) : 0;
      // The species must supply paintBody. The shading that follows multiplies its colour by 0.88
      // at the back edge, 0.92 on the centre line and 0.98 at the belly edge.
      Rgba col = s.paintBody(pt);
      // Shading that the lighting alone would not give: a darker back, a
      // lighter belly, a soft line along the gill cover.
      col = Scale(col, 0.92f + 0.1f * pt.across * (pt.across < 0 ? -0.6f : -0.4f));
      // Distance to a shallow curve 0.1 behind the eye that bends towards the nose above and below
      // the centre line.
      float gill = std::abs(x - (s.eye.first - 0.1f) - 0.03f * pt.across * pt.across);
      if (gill < 0.007f && std::abs(pt.across) < 0.8f) col = Scale(col, 0.88f);
      // Painted after the shading and the gill line, so neither darkens the eye.
      col = PaintEye(col, x, y);
      col.a = 1;
      return col;
    }
    for (const auto& fin : fins) {
      if (!InsidePolygon(fin.poly, {x, y})) continue;
      // Measured to the tip outline only: the fin thins out at its free edge but not where it
      // joins the body.
      float edge = 1e9f;
      for (std::size_t i = 0; i + 1 < fin.tip.size(); ++i)
        edge = std::min(edge, DistanceToSegment({x, y}, fin.tip[i], fin.tip[i + 1]));
      pt.edge = edge;
      Rgba col = s.paintFin(fin.kind, pt);
      // Fin rays: faint darker lines running out from the base.
      float ray = 0.5f + 0.5f * std::cos((fin.kind == FinKind::Caudal ? y * 90 : x * 110));
      col = Scale(col, 0.9f + 0.1f * ray);
      // Starts at 35% on the outline and reaches full strength 0.0039 inside it. An alpha of 0
      // from the painter is read as 1, so a painter cannot hide a fin this way.
      col.a = fin.alpha * Saturate(edge / 0.006f + 0.35f) * (col.a > 0 ? col.a : 1);
      return col;
    }
    // Outside every shape: transparent, coloured like the nearest fin so
    // that filtering does not draw dark fringes.
    Rgba col = s.paintFin(FinKind::Caudal, pt);
    col.a = 0;
    return col;
  }

  Rgba PaintPaired(float u, float v) const {
    FinKind kind = u < 0.5f ? FinKind::Pectoral : FinKind::Pelvic;
    // Undoes the fins' texture mapping: u = 0.25 gives 0.23 / 0.46 = 0.5, halfway out. Saturate
    // carries the border colours into the margins.
    float along = Saturate((u < 0.5f ? u - 0.02f : u - 0.52f) / 0.46f);
    float across = Saturate((v - kPairedTop - 0.01f) / 0.18f);
    PaintPoint pt;
    pt.along = along;
    pt.across = across * 2 - 1;
    pt.edge = 1 - along;
    Rgba col = s.paintFin(kind, pt);
    float alpha = kind == FinKind::Pectoral ? 0.8f : 0.85f;
    if (s.spinyPectoral && kind == FinKind::Pectoral) {
      // Spines with a thin web between them.
      float spine = 0.5f + 0.5f * std::cos(across * kTwoPi * 5);
      col = MixColour(col, Scale(col, 1.25f), spine);
      // From 0.45 in the web to 0.95 on a spine; the cube keeps the spines narrow, as halfway
      // between only 0.51 is reached.
      alpha = 0.45f + 0.5f * std::pow(spine, 3.0f);
    }
    col.a = alpha;
    return col;
  }

  Rgba PaintEye(Rgba col, float x, float y) const {
    // Distance in eye radii, so the limits below hold for any eye size: the pupil up to 0.55, the
    // iris up to 1, then a dark rim fading out at 1.25.
    float d = std::hypot(x - s.eye.first, y - s.eye.second) / s.eyeRadius;
    if (d > 1.25f) return col;
    if (d > 1.0f) return MixColour(col, Scale(col, 0.55f), (1.25f - d) / 0.25f);
    Rgba eye = d > 0.55f ? s.iris : Rgba{0.02f, 0.02f, 0.03f, 1};
    // A glint up and forward, where the light comes from.
    float g = std::hypot(x - s.eye.first - 0.25f * s.eyeRadius, y - s.eye.second - 0.3f * s.eyeRadius) / s.eyeRadius;
    if (g < 0.2f) eye = {0.95f, 0.95f, 0.95f, 1};
    return eye;
  }

  void MakeMaterial() {
    Material m;
    m.ambient = {0.588f, 0.588f, 0.588f};
    m.diffuse = {0.9f, 0.9f, 0.9f};
    m.specular = {0.9f, 0.9f, 0.9f};
    m.power = 0.1f;
    m.texture = s.name + ".tga";
    out.model.materials.push_back(m);
  }

  void Run() {
    // The side view's extent: body, median fins and tail.
    frame = {-0.5f, 0.5f, 0, 0};
    // The y range started at 0 and only widens, so it always includes the axis.
    for (float x = -0.5f; x <= 0.5f; x += 0.01f) {
      frame.yMin = std::min(frame.yMin, BodyCentre(s, x) - BodyHalfHeight(s, x));
      frame.yMax = std::max(frame.yMax, BodyCentre(s, x) + BodyHalfHeight(s, x));
    }
    // Tips are enough, since the bases lie inside the body. An absent fin has no points that could
    // widen the frame beyond what it lists.
    for (const MedianFin* fin : {&s.dorsal, &s.anal, &s.caudal}) {
      for (auto [x, y] : fin->tip) {
        frame.xMin = std::min(frame.xMin, x);
        frame.xMax = std::max(frame.xMax, x);
        frame.yMin = std::min(frame.yMin, y);
        frame.yMax = std::max(frame.yMax, y);
      }
    }
    // The margin keeps outlines off the texture's border. From here on the frame must not change:
    // skeleton, mesh, swim cycle and painter all read it.
    frame.xMin -= 0.01f;
    frame.xMax += 0.01f;
    frame.yMin -= 0.01f;
    frame.yMax += 0.01f;
    MakeMaterial();
    MakeSkeleton();
    // Sized before a reference to the object is taken, because growing the vector later could move
    // the object.
    out.model.objects.resize(1);
    out.model.objects[0].name = s.name + "_body";
    ObjectBuilder builder(out.model.objects[0], out.model.bones);
    ob = &builder;
    builder.Group(0, 0, 1);
    MakeBody();
    MakeMedianFins();
    MakePairedFins();
    MakeSwimCycle();
    PaintTexture();
  }
};

}  // namespace

// The cubic can dip below zero between stations when a neighbouring height is near zero, and a
// negative height would turn the body inside out.
float BodyHalfHeight(const FishSpecies& s, float x) { return std::max(0.0f, Profile(s.halfHeight, x)); }
float BodyCentre(const FishSpecies& s, float x) { return Profile(s.centre, x); }

// The Builder writes through a reference into out, so out has to exist first and is complete once
// Run returns.
FishAssets BuildFish(const FishSpecies& species) {
  FishAssets out;
  Builder b{WithRoundedFins(species), out, {}, nullptr};
  b.Run();
  return out;
}

}  // namespace mediagen
