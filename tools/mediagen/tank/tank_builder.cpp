/*
 * Turns the tank layout into meshes, materials, a plant skeleton with a looping sway, and
 * textures. Sand, walls, rocks and driftwood are functions over (u, v): AddSurface samples them
 * for the mesh while Bake hands a copy to another thread for the light map. Pebbles are meshed the
 * same way but borrow the sand's map; leaves and water planes are built directly. The bones must
 * exist first, because the meshes and the sway refer to them by index, and the baked maps are
 * collected last. Materials and textures meet only by file name, so both spellings must agree.
 */
#include <cmath>
#include <future>

#include "tools/mediagen/core/rng.h"
#include "tools/mediagen/image/noise.h"
#include "tools/mediagen/tank/light_baker.h"
#include "tools/mediagen/tank/surface.h"
#include "tools/mediagen/tank/tank.h"
#include "tools/mediagen/tank/tank_layout.h"
#include "tools/mediagen/tank/tank_textures.h"

namespace mediagen {

namespace {

// MakePlantBones, MakePlants and MakeSway all rely on bone 0 being the root and plant p owning
// bones 1 + 5p to 5 + 5p.
constexpr int kPlantBones = 5;

// Member order matters: box and light are initialised from layout. Bake threads point at light,
// and surfaces capture this, so the builder must stay in place until they finish. Should a step
// throw, bakes is destroyed before light, and the destructor of a std::async future waits for its
// thread.
struct TankBuilder {
  const TankLayout& layout = Tank();
  const TankBox& box = layout.box;
  TankAssets out;
  LightScene light = MakeLightScene(layout);
  // Light maps are baked in parallel; each lands under its own name.
  std::vector<std::pair<std::string, std::future<Image>>> bakes;

  // Every call adds a new entry, even for a texture already in use, and returns its index. An
  // empty lightMap marks the plants and water planes, which have no baked light.
  int AddMaterial(const std::string& texture, const std::string& lightMap) {
    Material m;
    m.texture = texture;
    m.texture2 = lightMap;
    m.ambient = {0.6f, 0.6f, 0.6f};
    m.diffuse = {0.8f, 0.8f, 0.8f};
    m.specular = {0.1f, 0.1f, 0.1f};
    out.model.materials.push_back(m);
    return static_cast<int>(out.model.materials.size() - 1);
  }

  // The name must be the one given to AddMaterial as light map. The surface is captured by value
  // because the caller's copy is gone before the thread ends; the scene is shared and only read.
  void Bake(const std::string& name, Surface surface, int w, int h, unsigned seed) {
    LightScene* scene = &light;
    bakes.emplace_back(name, std::async(std::launch::async, [surface, scene, w, h, seed] {
                         return BakeLightMap(surface, *scene, w, h, seed);
                       }));
  }

  // A grid over the surface: base texture tiled over it, light map laid
  // over (u, v) unless lightUv says otherwise.
  template <typename LightUv>
  void AddSurface(Object& obj, const Surface& s, int material, LightUv lightUv) {
    ObjectBuilder b(obj, out.model.bones);
    // Surfaces of one material share a face group, drawn at once: the
    // pebbles are one draw, not one each.
    int g = 0;
    while (g < static_cast<int>(obj.groups.size()) && obj.groups[g].material != material) ++g;
    // If no group has this material, g equals the number of groups and names the next free one.
    // Materials with a light map pass 2 here, those without pass 1.
    b.Group(g, material, 2);
    // A closed surface stores no column for u = 1. With 18 columns, corner 18 reuses position 0
    // but keeps u = 1, so the mesh has no gap while the texture runs on to tileU instead of
    // jumping back to 0.
    int cols = s.closedU ? s.columns : s.columns + 1;
    std::vector<std::vector<std::uint32_t>> id(s.rows + 1, std::vector<std::uint32_t>(cols));
    for (int r = 0; r <= s.rows; ++r)
      for (int c = 0; c < cols; ++c)
        id[r][c] = b.AddStaticPosition(s.at(static_cast<float>(c) / s.columns, static_cast<float>(r) / s.rows));
    auto corner = [&](int r, int c) {
      float u = static_cast<float>(c) / s.columns, v = static_cast<float>(r) / s.rows;
      std::uint32_t pid = id[r][s.closedU ? c % s.columns : c];
      V3 p = obj.positions[pid].p;
      return ObjectBuilder::CornerSpec{pid, s.Normal(u, v), {u * s.tileU, v * s.tileV}, lightUv(u, v, p)};
    };
    for (int r = 0; r < s.rows; ++r) {
      for (int c = 0; c < s.columns; ++c) {
        auto a = corner(r, c), bb = corner(r, c + 1), cc = corner(r + 1, c + 1), d = corner(r + 1, c);
        // The sum of the corner normals gives both triangles one common facing; its length is not
        // normalised.
        V3 facing = a.normal + bb.normal + cc.normal + d.normal;
        // Only the diagonal is tested. A cell at a rock's pole has one collapsed edge but a full
        // diagonal, so it is kept.
        if (Length(obj.positions[a.position].p - obj.positions[cc.position].p) < 1e-6f) continue;
        b.AddTriangle(g, a, bb, cc, facing);
        b.AddTriangle(g, a, cc, d, facing);
      }
    }
  }
  void AddSurface(Object& obj, const Surface& s, int material) {
    AddSurface(obj, s, material, [](float u, float v, V3) { return Uv{u, v}; });
  }

  // Callers finish with the returned reference before asking for another object, so nothing
  // depends on whether growing the list moves its objects. Keep to that order.
  Object& NewObject(const std::string& name) {
    out.model.objects.emplace_back();
    out.model.objects.back().name = name;
    return out.model.objects.back();
  }

  // The rise towards the back wall is quadratic: 0 at xMin, 3.5 * 3.5 / 7 = 1.75 halfway and 7 at
  // xMax. Floor, lip and pebbles all take their height from here, which keeps them joined.
  float FloorHeight(float x, float z) const {
    float dunes = (Fbm2(x / 70.0f, z / 70.0f, 501, 4) - 0.5f) * 6;
    float back = 7 * Saturate((x - box.xMin) / (box.xMax - box.xMin));
    return box.floorY + dunes + back * back / 7;
  }

  // The decor's grids are as coarse as their shapes allow: the light maps
  // carry the fine relief, and a software rasterizer shades every 4x4
  // block a triangle touches, so small triangles cost more than their
  // pixels. The floor's cells of about 13 units stray from its surface by
  // 0.09 units on average, 0.6 at most, less than the pebbles sink in.
  Surface FloorSurface() const {
    Surface s;
    s.columns = 22;
    s.rows = 24;
    s.at = [this](float u, float v) {
      // z runs from zMax down to zMin so that du x dv points up without flipping normalSign.
      // MakePebbles inverts this mapping for its light coordinates, so the two must change
      // together.
      float x = Mix(box.xMin, box.xMax, u), z = Mix(box.zMax, box.zMin, v);
      return V3{x, FloorHeight(x, z), z};
    };
    s.tileU = 6;
    s.tileV = 7;
    return s;
  }

  void MakeSand() {
    int mat = AddMaterial("sand.jpg", "sand_light.jpg");
    Surface floor = FloorSurface();
    Object& obj = NewObject("SandFloor");
    AddSurface(obj, floor, mat);
    // The sand's front edge drops to the bottom of the tank, where nothing
    // sees it; it keeps the model's bounds the tank's full height.
    Surface lip;
    lip.columns = 12;
    lip.rows = 1;
    lip.at = [this](float u, float v) {
      float z = Mix(box.zMax, box.zMin, u);
      return V3{box.xMin, Mix(FloorHeight(box.xMin, z), box.yBottom, v), z};
    };
    // The lip's u follows z just as the floor's v does, so each point takes the light of the
    // floor's edge above it. In a map 256 texels wide, 0.002 is about 0.5 texel, the middle of the
    // first column.
    AddSurface(obj, lip, mat, [](float u, float, V3) { return Uv{0.002f, u}; });
    Bake("sand_light.jpg", floor, 256, 256, 1);
  }

  // Depth of the rock relief in units. With noise between 0 and 1 it runs from 4 to 4 + 12 + 6 =
  // 22, the figure the fish paths' clearance test allows for the walls, so a deeper relief needs
  // that test changed too.
  float Relief(float a, float b, unsigned seed) const {
    float f = Fbm2(a / 55.0f, b / 55.0f, seed, 5);
    float ridges = 1 - std::abs(Fbm2(a / 30.0f, b / 30.0f, seed + 9, 3) * 2 - 1);
    return 4 + 12 * f + 6 * ridges * ridges;
  }

  void MakeWalls() {
    // The walls start 8 units below the mean sand height, so the dunes cover their lower edge.
    float bottom = box.floorY - 8;
    Surface back;
    back.columns = 18;
    back.rows = 15;
    back.at = [this, bottom](float u, float v) {
      float z = Mix(box.zMin, box.zMax, u), y = Mix(bottom, box.yTop(), v);
      // The relief fades to nothing over the outer twelfth at both ends: at u = 1/24 half of it is
      // left. The side walls fade at their back end only, so the walls meet along a straight
      // vertical edge at the corners.
      float fade = std::min(1.0f, std::min(u, 1 - u) * 12);
      return V3{box.xMax - Relief(z, y, 601) * fade, y, z};
    };
    back.tileU = 3;
    back.tileV = 2.5f;
    int mat = AddMaterial("wall.jpg", "wall_back_light.jpg");
    AddSurface(NewObject("BackWall"), back, mat);
    Bake("wall_back_light.jpg", back, 256, 256, 2);

    for (int side = 0; side < 2; ++side) {
      Surface s;
      s.columns = 14;
      s.rows = 12;
      float zWall = side == 0 ? box.zMax : box.zMin;
      float inward = side == 0 ? -1.0f : 1.0f;
      s.at = [this, bottom, zWall, inward, side](float u, float v) {
        float x = Mix(box.xMin, box.xMax, u), y = Mix(bottom, box.yTop(), v);
        float fade = std::min(1.0f, (1 - u) * 12);
        return V3{x, y, zWall + inward * Relief(x, y, 611 + side) * fade};
      };
      // du x dv points to +z for both side walls. That faces the water from zMin, but the wall at
      // zMax has to be flipped.
      s.normalSign = side == 0 ? -1.0f : 1.0f;
      s.tileU = 3;
      s.tileV = 2.5f;
      std::string lm = side == 0 ? "wall_left_light.jpg" : "wall_right_light.jpg";
      int m = AddMaterial("wall.jpg", lm);
      AddSurface(NewObject(side == 0 ? "LeftWall" : "RightWall"), s, m);
      Bake(lm, s, 256, 256, 3 + side);
    }
  }

  Surface RockSurface(const RockPlace& r) const {
    Surface s;
    s.columns = 18;
    s.rows = 11;
    s.closedU = true;
    float floorY = box.floorY;
    s.at = [r, floorY](float u, float v) {
      float th = u * kTwoPi, ph = v * kPi;
      V3 d{std::sin(ph) * std::cos(th), std::cos(ph), std::sin(ph) * std::sin(th)};
      // The noise is sampled by direction rather than by (u, v), so u = 0 and u = 1 give the same
      // point and each pole stays a single point.
      float bumps = Fbm3(d.x * 2.2f + r.seed, d.y * 2.2f, d.z * 2.2f, r.seed, 4);
      float facets = std::abs(ValueNoise3(d.x * 4, d.y * 4, d.z * 4, r.seed + 3) - 0.5f);
      // Scale of the ellipsoid along this direction: bumps of 0.5 and facets of 0.25 give 0.78 +
      // 0.225 - 0.05 = 0.955.
      float k = 0.78f + 0.45f * bumps - 0.2f * facets;
      V3 p = r.centre + Mul(d, r.radii) * k;
      // Sunk into the sand rather than resting on a point.
      p.y = std::max(p.y, floorY - 7);
      return p;
    };
    s.tileU = 3;
    s.tileV = 2;
    return s;
  }

  void MakeRocks() {
    const Rgba tints[3] = {Hex(0x9A8E7C), Hex(0x7E8284), Hex(0xA08A70)};
    for (int t = 0; t < 3; ++t)
      out.textures.push_back({"rock" + std::to_string(t + 1) + ".jpg", MakeRockTexture(256, 700 + t, tints[t])});
    for (std::size_t i = 0; i < layout.rocks.size(); ++i) {
      std::string lm = "rock" + std::to_string(i + 1) + "_light.jpg";
      // The three base textures repeat over the rocks, but each rock has its own light map: the
      // fourth uses rock1.jpg with rock4_light.jpg.
      int mat = AddMaterial("rock" + std::to_string(i % 3 + 1) + ".jpg", lm);
      Surface s = RockSurface(layout.rocks[i]);
      AddSurface(NewObject("Rock" + std::to_string(i + 1)), s, mat);
      Bake(lm, s, 128, 64, 10 + static_cast<unsigned>(i));
    }
  }

  void MakePebbles() {
    int mat = AddMaterial("pebbles.jpg", "sand_light.jpg");
    Object& obj = NewObject("Pebbles");
    Rng rng(8080);
    auto obstacles = layout.Obstacles();
    // Places are drawn at random and those too close to a rock rejected; the cap on tries ends the
    // loop even when fewer than 34 fit. The generator has a fixed seed, so an added or removed
    // draw changes the pebbles that follow.
    for (int placed = 0, tries = 0; placed < 34 && tries < 2000; ++tries) {
      float x = rng.Range(box.xMin + 60, box.xMax - 20), z = rng.Range(box.zMin + 15, box.zMax - 15);
      V3 at{x, FloorHeight(x, z), z};
      bool clear = true;
      for (const RockPlace& r : layout.rocks)
        if (Length(V3{at.x - r.centre.x, 0, at.z - r.centre.z}) < std::max(r.radii.x, r.radii.z) * 0.9f) clear = false;
      if (!clear) continue;
      // Braced initialisers are evaluated left to right, so the three radii are drawn in a fixed
      // order.
      RockPlace p{at, {rng.Range(1.6f, 4.2f), rng.Range(1.0f, 2.2f), rng.Range(1.6f, 4.0f)}, 900u + placed};
      // Sinks the pebble: with a vertical radius of 2 its centre lies 0.7 above the sand, so
      // before the noise about 1.3 is buried and 2.7 shows.
      p.centre.y += p.radii.y * 0.35f;
      Surface s;
      s.columns = 6;
      s.rows = 4;
      s.closedU = true;
      s.at = [p](float u, float v) {
        float th = u * kTwoPi, ph = v * kPi;
        V3 d{std::sin(ph) * std::cos(th), std::cos(ph), std::sin(ph) * std::sin(th)};
        return p.centre + Mul(d, p.radii) * (0.9f + 0.2f * ValueNoise3(d.x * 2, d.y * 2, d.z * 2, p.seed));
      };
      // The 16 cells are reused in turn: pebble 22 gets cell 6, which is column 2, row 1, starting
      // at (0.5, 0.25).
      int cell = placed % 16;
      float cu = (cell % 4) * 0.25f, cv = (cell / 4) * 0.25f;
      // A pebble spans 0.22 of a cell 0.25 wide. With the 0.015 added below, it covers 0.015 to
      // 0.235 and keeps a margin against the neighbouring colours.
      s.tileU = s.tileV = 0.22f;
      // Each pebble takes its colour from one cell of the pebble texture,
      // and the light of the sand beneath it.
      std::size_t first = obj.positions.size();
      // Inverse of the floor's mapping: x = -120, z = -155 gives (0.5, 0.5). Only the positions
      // from first onwards are shifted afterwards, or earlier pebbles would move out of their
      // cells.
      AddSurface(obj, s, mat, [this](float, float, V3 q) {
        return Uv{(q.x - box.xMin) / (box.xMax - box.xMin), (box.zMax - q.z) / (box.zMax - box.zMin)};
      });
      // Shift this pebble's base coordinates into its cell.
      for (std::size_t k = first; k < obj.positions.size(); ++k)
        for (Uv& uv : obj.positions[k].uvSets[0]) uv = {cu + 0.015f + uv.u, cv + 0.015f + uv.v};
      ++placed;
    }
  }

  void MakeWood() {
    Surface s;
    s.columns = 14;
    s.rows = 22;
    s.closedU = true;
    V3 a = layout.woodFrom, b = layout.woodTo;
    float radius = layout.woodRadius;
    // A tube round a curved centre line. Halfway along, the line lies 9 - 2 = 7 units above the
    // straight one, and at the far end 4 units below woodTo.
    s.at = [a, b, radius](float u, float v) {
      auto centre = [&](float t) {
        V3 c = Lerp(a, b, t);
        c.y += 9 * std::sin(t * kPi) - 4 * t;
        c.z += 8 * std::sin(t * kTwoPi);
        return c;
      };
      V3 c = centre(v);
      V3 tangent = Normalize(centre(std::min(1.0f, v + 0.01f)) - centre(std::max(0.0f, v - 0.01f)));
      // n1 and n2 span the cross-section. The wood must not run vertically, since the cross
      // product with the up axis would then vanish.
      V3 n1 = Normalize(Cross(tangent, {0, 1, 0}));
      V3 n2 = Cross(n1, tangent);
      float th = u * kTwoPi;
      float r = radius * (1 - 0.35f * v) * (0.8f + 0.35f * Fbm2(u * 4, v * 8, 313, 3, 4));
      // Both ends close to a point: one sunk in the sand, one a broken tip.
      r *= 0.04f + 0.96f * std::pow(std::sin(Saturate(v) * kPi), 0.3f);
      return c + n1 * (r * std::cos(th)) + n2 * (r * std::sin(th));
    };
    // Here du x dv points into the wood, because n2 is n1 x tangent, so the sign turns the normals
    // outwards.
    s.normalSign = -1;
    s.tileU = 1;
    s.tileV = 3;
    int mat = AddMaterial("wood.jpg", "wood_light.jpg");
    AddSurface(NewObject("Driftwood"), s, mat);
    Bake("wood_light.jpg", s, 64, 128, 30);
  }

  // --- plants ----------------------------------------------------------------

  void MakePlantBones() {
    auto& bones = out.model.bones;
    bones.push_back({"TankRoot", 0xFFFFFFFFu, {0, 0, 0}});
    for (std::size_t p = 0; p < layout.plants.size(); ++p) {
      const PlantPlace& pl = layout.plants[p];
      for (int k = 0; k < kPlantBones; ++k) {
        // A plant's lowest bone hangs on the root, each further one on the bone pushed just before
        // it. Plant 2 owns bones 6 to 10: bone 6 has parent 0, bone 7 has parent 6.
        std::uint32_t parent = k == 0 ? 0u : static_cast<std::uint32_t>(bones.size() - 1);
        bones.push_back({"Plant" + std::to_string(p + 1) + "_" + std::to_string(k), parent,
                         pl.root + V3{0, pl.height * k / kPlantBones, 0}});
      }
    }
  }

  void MakePlants() {
    int ribbon = AddMaterial("plant_ribbon.tga", "");
    int sword = AddMaterial("plant_sword.tga", "");
    int red = AddMaterial("plant_red.tga", "");
    for (std::size_t p = 0; p < layout.plants.size(); ++p) {
      const PlantPlace& pl = layout.plants[p];
      Object& obj = NewObject("Plant" + std::to_string(p + 1));
      ObjectBuilder b(obj, out.model.bones);
      // Red is tested first, because a red plant in the layout is marked broad as well.
      int mat = pl.red ? red : (pl.broad ? sword : ribbon);
      b.Group(0, mat, 1);
      // Each plant has its own generator, so changing one leaves the leaves of the others as they
      // are.
      Rng rng(pl.seed);
      std::uint32_t firstBone = 1 + static_cast<std::uint32_t>(p) * kPlantBones;
      for (int leaf = 0; leaf < pl.leaves; ++leaf) {
        // 2.39996 radians is the golden angle, about 137.5 degrees, which keeps successive leaves
        // from lining up; the random part breaks the regularity.
        float heading = leaf * 2.39996f + rng.Range(-0.3f, 0.3f);
        float lean = pl.broad ? rng.Range(0.35f, 0.8f) : rng.Range(0.08f, 0.45f);
        float length = pl.height * rng.Range(0.6f, 1.0f);
        float width = pl.broad ? rng.Range(9, 13) : rng.Range(3.2f, 4.6f);
        float twist = rng.Range(-1.2f, 1.2f);
        V3 out3{std::cos(heading), 0, std::sin(heading)};
        V3 root = pl.root + out3 * rng.Range(0.0f, pl.broad ? 3.0f : 5.0f);
        const int segs = pl.broad ? 6 : 9;
        std::vector<std::uint32_t> ids[2];
        std::vector<V3> normals;
        for (int i = 0; i <= segs; ++i) {
          float s = static_cast<float>(i) / segs;
          // Height grows evenly with s but the outward reach as s to the power 1.5, so a leaf
          // starts upright and bends over towards its tip.
          V3 centre = root + out3 * (length * std::sin(lean) * std::pow(s, 1.5f)) +
                      V3{0, length * std::cos(lean * 0.8f) * s, 0};
          float tw = heading + kPi / 2 + twist * s;
          V3 across{std::cos(tw), 0, std::sin(tw)};
          // The slope of the centre line above, divided by length. It has an upward part while
          // across is horizontal, so their cross product cannot vanish.
          V3 along = out3 * (std::sin(lean) * 1.5f * std::sqrt(s + 0.01f)) + V3{0, std::cos(lean * 0.8f), 0};
          normals.push_back(Normalize(Cross(along, across)));
          for (int e = 0; e < 2; ++e) {
            V3 q = centre + across * ((e == 0 ? -0.5f : 0.5f) * width);
            // Leaves that reach a wall lie along it.
            q.x = std::min(q.x, box.xMax - 2);
            q.z = Clamp(q.z, box.zMin + 2, box.zMax - 2);
            // Each point follows the one bone whose rest height lies at or just below it: f = 0.5
            // gives 2.5, so bone 2. The tip at f = 1 would give 5 and is capped at 4, or it would
            // reach into the next plant's bones.
            float f = Saturate((q.y - pl.root.y) / pl.height);
            std::uint32_t bone = firstBone + static_cast<std::uint32_t>(
                                                 std::min(kPlantBones - 1, static_cast<int>(f * kPlantBones)));
            ids[e].push_back(b.AddPosition(q, bone));
          }
        }
        // Both sides of a leaf share positions and corner order; only the facing and the normals
        // tell them apart.
        for (int side = 0; side < 2; ++side) {
          for (int i = 0; i < segs; ++i) {
            auto c = [&](int e, int k) {
              V3 facing = side == 0 ? normals[k] : -normals[k];
              // Bends the shading normal upwards so that both sides catch light from above. Even
              // for a side facing straight down, y is 0.85 - 0.5 = 0.35, so the sum never
              // vanishes.
              V3 n = Normalize(facing * 0.5f + V3{0, 0.85f, 0});
              return ObjectBuilder::CornerSpec{
                  ids[e][k], n, {static_cast<float>(e), 1.0f - static_cast<float>(k) / segs}, {}};
            };
            // The true side normal is passed as facing, since the shading normals of both sides
            // point upwards.
            V3 facing = side == 0 ? normals[i] : -normals[i];
            b.AddTriangle(0, c(0, i), c(1, i), c(1, i + 1), facing);
            b.AddTriangle(0, c(0, i), c(1, i + 1), c(0, i + 1), facing);
          }
        }
      }
    }
  }

  void MakeWaterPlanes() {
    int surface = AddMaterial("water_surface.tga", "");
    int haze = AddMaterial("water_haze.tga", "");
    out.model.materials[surface].diffuse = {0.7f, 0.9f, 0.9f};
    auto plane = [&](const std::string& name, int mat, V3 origin, V3 du, V3 dv, V3 normal, float tile) {
      Object& obj = NewObject(name);
      ObjectBuilder b(obj, out.model.bones);
      b.Group(0, mat, 1);
      // Flat, with one normal, lit by a directional light: one quad shades
      // as a finer grid would.
      const int n = 1;
      std::vector<std::vector<std::uint32_t>> id(n + 1, std::vector<std::uint32_t>(n + 1));
      for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
          id[i][j] = b.AddStaticPosition(origin + du * (static_cast<float>(j) / n) + dv * (static_cast<float>(i) / n));
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
          auto c = [&](int a, int bb) {
            return ObjectBuilder::CornerSpec{id[a][bb], normal, {tile * bb / n, (tile > 1 ? tile : 1.0f) * a / n}, {}};
          };
          b.AddTriangle(0, c(i, j), c(i, j + 1), c(i + 1, j + 1), normal);
          b.AddTriangle(0, c(i, j), c(i + 1, j + 1), c(i + 1, j), normal);
        }
      }
    };
    // The normal points down because the surface is seen from below, inside the water.
    plane("WaterSurface", surface, {box.xMin, box.waterY, box.zMin}, {0, 0, box.zMax - box.zMin},
          {box.xMax - box.xMin, 0, 0}, {0, -1, 0}, 5);
    // The haze hangs at x = -6, in front of relief that reaches x = -2 at a depth of 22. Its lower
    // edge at -87 is below the sand there.
    float bottom = box.floorY - 4;
    plane("BackHaze", haze, {box.xMax - 26, box.yTop(), box.zMin}, {0, 0, box.zMax - box.zMin},
          {0, bottom - box.yTop(), 0}, {-1, 0, 0}, 1);
  }

  void MakeSway() {
    Animation& anim = out.model.animation;
    const int keys = 91;
    anim.step = 100;
    // 91 keys make 90 steps, a length of 9000; the last key stands for the same moment as the
    // first.
    anim.length = anim.step * (keys - 1);
    const auto& bones = out.model.bones;
    // One track per bone, in bone order, so the skeleton has to be complete by now.
    anim.tracks.assign(bones.size(), std::vector<Key>(keys));
    for (int k = 0; k < keys; ++k) {
      float phase = static_cast<float>(k % (keys - 1)) / (keys - 1);
      anim.tracks[0][k] = {bones[0].rest, {}};
      for (std::size_t p = 0; p < layout.plants.size(); ++p) {
        const PlantPlace& pl = layout.plants[p];
        // Seeded afresh for every key, so a plant keeps the same direction and offset throughout;
        // a generator running on across keys would make it jump.
        Rng rng(pl.seed + 50);
        float dir = rng.Range(0, kTwoPi), offset = rng.Range(0, kTwoPi);
        V3 axis{std::cos(dir), 0, std::sin(dir)};
        float amp = pl.broad ? 0.035f : 0.07f;
        // Must be a whole number, or the sway would not end where it began.
        int beats = 1 + static_cast<int>(p % 2);
        std::size_t first = 1 + p * kPlantBones;
        Quat parentRot;
        V3 parentPos = bones[first].rest;
        for (int j = 0; j < kPlantBones; ++j) {
          std::size_t b = first + j;
          // Keys hold positions in the model's space, not relative to the parent, so the parent's
          // rotation is applied to the rest offset here. Bones must be handled from the root of
          // the plant upwards.
          V3 pos = j == 0 ? bones[b].rest : parentPos + Rotate(parentRot, bones[b].rest - bones[b - 1].rest);
          // The bend grows from 0.4 to 1.6 times amp up the plant, and each bone lags the one
          // below by 0.7 radians, so the sway travels upwards as a wave.
          float bend = amp * (0.4f + 0.3f * j) * std::sin(kTwoPi * beats * phase + offset - 0.7f * j);
          // Adds this bone's bend to all those below it.
          Quat rot = QuatMul(AxisAngle(axis, bend), parentRot);
          anim.tracks[b][k] = {pos, rot};
          parentRot = rot;
          parentPos = pos;
        }
      }
    }
    for (auto& track : anim.tracks) track[keys - 1] = track[0];
  }

  void Run() {
    MakePlantBones();
    MakeSand();
    MakeWalls();
    MakeRocks();
    MakePebbles();
    MakeWood();
    MakePlants();
    MakeWaterPlanes();
    MakeSway();
    out.textures.push_back({"sand.jpg", MakeSandTexture(512)});
    out.textures.push_back({"wall.jpg", MakeWallTexture(512)});
    out.textures.push_back({"pebbles.jpg", MakePebbleTexture(256)});
    out.textures.push_back({"wood.jpg", MakeWoodTexture(256)});
    out.textures.push_back({"plant_ribbon.tga", MakeRibbonLeafTexture(64, 256)});
    out.textures.push_back({"plant_sword.tga", MakeSwordLeafTexture(128, 256)});
    out.textures.push_back({"water_surface.tga", MakeWaterSurfaceTexture(256)});
    out.textures.push_back({"plant_red.tga", MakeRedLeafTexture(128, 256)});
    out.textures.push_back({"water_haze.tga", MakeHazeTexture(256, 256)});
    // get() waits for the thread and rethrows what it threw. Results are taken in the order the
    // bakes were started, so the texture list does not depend on which finishes first.
    for (auto& [name, bake] : bakes) out.textures.push_back({name, bake.get()});
  }
};

}  // namespace

TankAssets BuildTank() {
  TankBuilder b;
  b.Run();
  // By now every bake has been collected, so no thread still reads the builder. out is a member,
  // and without the move it would be copied.
  return std::move(b.out);
}

}  // namespace mediagen
