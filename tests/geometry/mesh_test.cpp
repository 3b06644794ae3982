/*
 * Builds models in memory from the fixtures, turns them into file bytes with WriteMesh and loads
 * those bytes through ReadMesh or LoadMesh, so most checks look at what the reader derives and not
 * at what was set on the source. Damaged input is made in two ways: by changing the finished
 * bytes, which fails the whole read, or by breaking an index in the source before writing, which
 * costs just the object concerned. Corner, bounds and texture checks then work on the model that
 * came back.
 */
#include "geometry/mesh_fixtures.h"
#include "models/emd_model.h"
#include "models/mesh_corners.h"
#include "models/mesh_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using fixtures::SphereModel;

// A failed read is reported without ending the test, because the fatal ASSERT macros compile only
// in functions that return void.
EmdModel Read(const std::vector<std::uint8_t>& file) {
  EmdModel model;
  EXPECT_EQ(model.ReadMesh(file.data(), file.size()), S_OK);
  return model;
}

TEST(MeshFile, WrittenModelReadsBackToTheSameBytes) {
  EmdModel source = SphereModel();
  source.materials.push_back(fixtures::Material("wall.jpg", "WallBlendMap.jpg"));
  source.materials.back().wrapU = 0;
  source.bones.push_back(fixtures::Bone("Tail", 0));
  source.objects.push_back(fixtures::SphereLike());
  // Material 1 exists because of the push_back above. With an index past the materials the reader
  // would leave this object out, and the object count of 2 below would fail.
  source.objects.back().faceGroups[0].material = 1;
  const std::vector<std::uint8_t> file = WriteMesh(source);
  const EmdModel read = Read(file);
  // Writing the read model again compares all that the writer stores in one go. A field lost in
  // both directions would still match, so the named checks below look at single values.
  EXPECT_EQ(WriteMesh(read), file);
  ASSERT_EQ(read.objectCount, 2u);
  EXPECT_EQ(read.materialCount, 2);
  EXPECT_EQ(read.boneCount, 2u);
  EXPECT_STREQ(read.bones[1].name, "Tail");
  EXPECT_EQ(read.bones[1].parent, 0u);
  EXPECT_STREQ(read.materials[1].secondTexture.name, "WallBlendMap.jpg");
  EXPECT_STREQ(read.materials[1].secondTexture.folder, "Texture\\");
  EXPECT_EQ(read.materials[1].wrapU, 0u);
}

TEST(MeshFile, MaterialsShineWithPowerFiftyAndOpaqueColours) {
  EmdModel source = SphereModel();
  // A value that must not come back: the read material has power 50 whatever the source held.
  source.materials[0].material.Power = 0.1f;
  const EmdModel read = Read(WriteMesh(source));
  const D3DMATERIAL8& m = read.materials[0].material;
  EXPECT_EQ(m.Power, 50.0f);
  EXPECT_EQ(m.Ambient.r, 0.2f);
  EXPECT_EQ(m.Specular.b, 1.0f);
  EXPECT_EQ(m.Diffuse.a, 1.0f);
  EXPECT_EQ(m.Emissive.r, 0.0f);
  // Reading the mesh binds no textures, so both indices are still -1, the value for none.
  EXPECT_EQ(read.materials[0].texture.index, -1);
  EXPECT_EQ(read.materials[0].secondTexture.index, -1);
  EXPECT_FALSE(read.materials[0].hasSecondTexture);
}

TEST(MeshCorners, OneGpuVertexPerDistinctCornerAcrossSeamsAndPoles) {
  const EmdModel model = Read(WriteMesh(SphereModel()));
  const EmdObject& ball = model.objects[0];
  const std::size_t expected[6] = {4, 4, 2, 2, 1, 1};
  for (int p = 0; p < 6; ++p) EXPECT_EQ(ball.vertices[p].corners.size(), expected[p]) << "position " << p;
  EXPECT_EQ(ball.cornerCount, 14u);
  // Running sums of the corner counts: 0, 0+4, 4+4, 8+2, 10+2, 12+1. Position p owns the GPU
  // vertices from firstCorner[p] on, as many as it has corners.
  EXPECT_EQ(ball.firstCorner, (std::vector<std::uint32_t>{0, 4, 8, 10, 12, 13}));

  // WriteObjectVertices gets a bare pointer and no size, so the buffer must already hold
  // cornerCount vertices; the index buffer below likewise needs three entries per face.
  std::vector<ModelVertex> vertices(ball.cornerCount);
  WriteObjectVertices(ball, vertices.data());
  const EmdFaceGroup& group = ball.faceGroups[0];
  std::vector<std::uint16_t> indices(3 * group.faceCount);
  WriteGroupIndices(ball, group, indices.data());
  // Every face corner lands on a vertex with its position, normal and pairs.
  for (std::size_t f = 0; f < group.faceCount; ++f) {
    for (int c = 0; c < 3; ++c) {
      const ModelVertex& v = vertices[indices[3 * f + c]];
      const EmdVertex& p = ball.vertices[group.positions[f][c]];
      EXPECT_EQ(v.position, p.position);
      // Normal and uv indices count within their own position, not across the object, so they mean
      // nothing without the position index of the same corner.
      EXPECT_EQ(v.normal, p.normals[group.normals[f][c]].normal);
      EXPECT_EQ(v.uv0.u, p.uvSets[0][group.uvSets[0][f][c]].u);
      EXPECT_EQ(v.uv1.u, 0.5f);
      EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
      const Vec3& n = v.normal;
      // The cross product of (0, 1, 1) with the normal, not normalised: the normal (0, 1, 0) gives
      // (-1, 0, 0). It is at right angles to the normal by construction.
      EXPECT_EQ(v.tangent, (Vec3{n.z - n.y, n.x, -n.x}));
    }
  }
  // Both sides of the seam: the seam position's two vertices differ in u only.
  EXPECT_EQ(vertices[8].uv0.u, 0.0f);
  // Vertices 8 and 9 are the two corners of position 2, whose firstCorner is 8.
  EXPECT_EQ(vertices[9].uv0.u, 1.0f);
  EXPECT_EQ(vertices[8].position, vertices[9].position);
}

TEST(MeshCorners, PositionsWithoutUvSetsGetZeroCoordinates) {
  EmdModel source = SphereModel();
  // Positions and face group must lose their uv sets together, since an object whose group has
  // fewer uv-index sets than its positions is left out on reading.
  for (EmdVertex& v : source.objects[0].vertices) v.uvSets.clear();
  source.objects[0].faceGroups[0].uvSets.clear();
  const EmdModel model = Read(WriteMesh(source));
  const EmdObject& ball = model.objects[0];
  EXPECT_EQ(ball.cornerCount, 7u);  // one per position, two at the split normal
  // -1 stands for a uv set the position does not have, which leaves the normal alone to tell
  // corners apart.
  EXPECT_EQ(ball.vertices[0].corners[0], (CornerKey{0, -1, -1}));
  std::vector<ModelVertex> vertices(ball.cornerCount);
  WriteObjectVertices(ball, vertices.data());
  EXPECT_EQ(vertices[0].uv0.u, 0.0f);
  EXPECT_EQ(vertices[0].uv1.v, 0.0f);
}

TEST(MeshCorners, AlphaFromTheBaseTexturesLastLetter) {
  struct Case {
    const char* texture;
    std::int32_t material;
    bool alpha;
  } cases[] = {{"fish_a01.tga", 0, true}, {"VOD1.TGA", 0, true}, {"glass.dds", 0, true},
               {"stone2.jpg", 0, false},  {"", 0, false},        {"fish_a01.tga", -1, false}};
  // Upper and lower case count alike: tga and TGA end in a, dds in s, jpg in neither. An empty
  // name has no last letter and a group with material -1 has no texture, so both are opaque.
  for (const Case& c : cases) {
    EmdModel source = SphereModel(c.texture);
    // -1 means no material and keeps the object, unlike other indices outside the materials.
    source.objects[0].faceGroups[0].material = c.material;
    EXPECT_EQ(Read(WriteMesh(source)).objects[0].faceGroups[0].hasAlpha, c.alpha) << c.texture << " " << c.material;
  }
}

TEST(MeshFile, RefusesOtherMagicsAndVersionsAndFreesTheBuffer) {
  const std::vector<std::uint8_t> good = WriteMesh(SphereModel());
  std::vector<std::uint8_t> version = good;
  // The version is little-endian, so this changes its low byte while byte 5 keeps the 0x03.
  version[4] = 0x01;  // 0x0301
  std::vector<std::uint8_t> magic = good;
  magic[2] = 'x';
  // LoadMesh takes over the buffer on failure too, so each attempt gets its own malloc copy and
  // not the vector's storage.
  for (const auto& file : {version, magic}) {
    EmdModel model;
    // Run under the leak checker, this also shows the buffer is freed.
    EXPECT_EQ(model.LoadMesh(nullptr, fixtures::MallocCopy(file), file.size()), E_FAIL);
    EXPECT_EQ(model.objectCount, 0u);
    EXPECT_EQ(model.boneCount, 0u);
  }
}

TEST(MeshFile, RefusesEveryTruncation) {
  const std::vector<std::uint8_t> file = WriteMesh(SphereModel());
  for (std::size_t size = 0; size < file.size(); ++size) {
    EmdModel model;
    // Each cut gets its own allocation that ends where the data ends. A read past the end then
    // leaves the block and shows under a memory checker, which a pointer into the full file would
    // hide.
    const std::vector<std::uint8_t> cut(file.begin(), file.begin() + size);
    ASSERT_EQ(model.ReadMesh(cut.data(), cut.size()), E_FAIL) << "size " << size;
    EXPECT_TRUE(model.objects.empty());
  }
}

TEST(MeshFile, RefusesCountsBeyondTheBytesLeft) {
  std::vector<std::uint8_t> file = WriteMesh(SphereModel());
  // Vertex count of the first object: after the header (10), the material
  // (48 + 10 name bytes), the bones (4 + 5 + 4), the object count (4) and
  // the object's name (5).
  const std::size_t at = 10 + 58 + 13 + 4 + 5;
  // The offset comes to 90. This stops the test if the layout or the fixture changes, before some
  // other field is overwritten; 6 is the sphere's number of positions.
  ASSERT_EQ(file[at], 6);
  file[at] = file[at + 1] = file[at + 2] = file[at + 3] = 0xFF;
  EmdModel model;
  EXPECT_EQ(model.ReadMesh(file.data(), file.size()), E_FAIL);
}

TEST(MeshCorners, ObjectsThatLeadOutsideThemselvesAreLeftOut) {
  // Each case breaks one reference of the first object, several by a single step: position 6 where
  // 0 to 5 exist, material 1 and bone 1 where the model has one of each. The lambdas capture
  // nothing, so they convert to a plain function pointer.
  struct Case {
    const char* what;
    void (*spoil)(EmdModel&);
  } cases[] = {
      {"position index", [](EmdModel& m) { m.objects[0].faceGroups[0].positions[3][1] = 6; }},
      {"normal index", [](EmdModel& m) { m.objects[0].faceGroups[0].normals[0][0] = 1; }},
      {"uv index", [](EmdModel& m) { m.objects[0].faceGroups[0].uvSets[0][0][0] = 4; }},
      {"second uv index", [](EmdModel& m) { m.objects[0].faceGroups[0].uvSets[1][2][2] = 1; }},
      {"fewer uv-index sets", [](EmdModel& m) { m.objects[0].faceGroups[0].uvSets.pop_back(); }},
      {"material", [](EmdModel& m) { m.objects[0].faceGroups[0].material = 1; }},
      {"negative material", [](EmdModel& m) { m.objects[0].faceGroups[0].material = -2; }},
      {"bone", [](EmdModel& m) { m.objects[0].vertices[2].influences[0].bone = 1; }},
  };
  for (const Case& c : cases) {
    EmdModel source = SphereModel();
    source.objects.push_back(fixtures::SphereLike());
    std::strcpy(source.objects[1].name, "Kept");
    c.spoil(source);
    const std::vector<std::uint8_t> file = WriteMesh(source);
    EmdModel model;
    ASSERT_EQ(model.ReadMesh(file.data(), file.size()), S_OK) << c.what;
    // The read succeeds and drops just the spoilt object, so the intact one moves up to index 0,
    // where its name identifies it.
    ASSERT_EQ(model.objectCount, 1u) << c.what;
    EXPECT_STREQ(model.objects[0].name, "Kept") << c.what;
  }
}

// An object of one face per three new positions: `corners` GPU vertices.
EmdObject Strip(std::uint32_t corners) {
  EmdObject object;
  object.vertices.resize(corners);
  for (std::uint32_t p = 0; p < corners; ++p) {
    object.vertices[p].position = {static_cast<float>(p), 0, 0};
    // One normal and no uv sets give each position exactly one corner, so the number of positions
    // is also the number of GPU vertices.
    object.vertices[p].normals = {{{0, 1, 0}, {}}};
  }
  EmdFaceGroup& group = object.faceGroups.emplace_back();
  for (std::uint32_t p = 0; p + 2 < corners; p += 3) {
    group.positions.push_back({p, p + 1, p + 2});
    group.normals.push_back({0, 0, 0});
  }
  group.faceCount = static_cast<std::uint32_t>(group.positions.size());
  return object;
}

TEST(MeshCorners, SixteenBitIndicesLimitAnObjectTo65535Vertices) {
  EmdModel source;
  source.objects.push_back(Strip(65535));
  // Both counts are multiples of three, so no position goes unused: 65535 is 3 * 21845, and the
  // next multiple, 65538, is over the limit. Only the first object survives.
  source.objects.push_back(Strip(65538));
  const EmdModel model = Read(WriteMesh(source));
  ASSERT_EQ(model.objectCount, 1u);
  EXPECT_EQ(model.objects[0].cornerCount, 65535u);
}

TEST(MeshBounds, CoverEveryObjectAndCentreEach) {
  EmdModel source = SphereModel();
  source.objects.push_back(fixtures::SphereLike());
  // Stretches x from -1..1 to 8..12, so the centre lies at 10 and the half extents are 2, 1 and 1.
  // The radius is their length, sqrt(4 + 1 + 1).
  for (EmdVertex& v : source.objects[1].vertices) v.position = {v.position.x * 2 + 10, v.position.y, v.position.z};
  // Inserted last, because it shifts the others: the sphere is now object 1 and the stretched one
  // object 2.
  source.objects.insert(source.objects.begin(), EmdObject{});  // no positions: no bounds of its own
  const EmdModel model = Read(WriteMesh(source));
  EXPECT_EQ(model.boundsMin, (Vec3{-1, -1, -1}));
  EXPECT_EQ(model.boundsMax, (Vec3{12, 1, 1}));
  EXPECT_EQ(model.objects[2].center, (Vec3{10, 0, 0}));
  EXPECT_FLOAT_EQ(model.objects[2].radius, std::sqrt(6.0f));

  EmdModel empty;
  // A model without objects has nothing to bound, which is reported as a failure.
  EXPECT_EQ(empty.ComputeBounds(), E_FAIL);
}

TEST(MeshFile, ReadsTheNamedFileWhenNoBufferIsGiven) {
  TempDir dir;
  const std::vector<std::uint8_t> file = WriteMesh(SphereModel());
  // Built from iterators, the string keeps the zero bytes of the file; a C string would end at the
  // first.
  WriteWholeFile(dir.File("ball.emd"), std::string(file.begin(), file.end()));
  EmdModel model;
  EXPECT_EQ(model.LoadMesh(dir.File("ball.emd").c_str(), nullptr, 0), S_OK);
  EXPECT_EQ(model.objectCount, 1u);
  testing::internal::CaptureStderr();
  EXPECT_EQ(model.LoadMesh(dir.File("missing.emd").c_str(), nullptr, 0), E_FAIL);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Couldn't open the model file.\n");
}

TEST(ModelTextures, AskForFolderAndNameAndKeepMinusOneWhenMissing) {
  EmdModel model = Read(WriteMesh(SphereModel("stone2.jpg")));
  std::vector<std::string> asked;
  model.LoadModelTextures([&](const char* name, void**, std::size_t*) {
    asked.push_back(name);
    return false;
  });
  // Both texture slots are asked for even when the second has no name, which leaves the bare
  // folder as its path. A loader that returns false leaves the index at -1.
  EXPECT_EQ(asked, (std::vector<std::string>{"Texture\\stone2.jpg", "Texture\\"}));
  EXPECT_EQ(model.materials[0].texture.index, -1);
  EXPECT_EQ(model.materials[0].secondTexture.index, -1);
}

}  // namespace
