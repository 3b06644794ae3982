/*
 * Opens the two built archives with the program's own reader and holds their map, models, textures
 * and paths to fixed numbers. The fixture reads the map into map_ before each of its tests; from
 * there the type records lead to meshes and animations, and the materials of those to the texture
 * names. Types and instances are addressed by position: 0 to 10 are the fish in both lists, but
 * the starfish is type 11 and instance 12, while the tank is type 12 and instance 11. The two
 * tests outside the fixture need no device: one hands the archives to an outside tool, the other
 * searches the resource manifest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "built_media.h"
#include "graphics/vertex_buffer_pool.h"
#include "media/media_names.h"
#include "media/texture_manager.h"
#include "models/emd_model.h"
#include "paths/track_set.h"
#include "platform/d3d8/d3dx8.h"
#include "platform/d3d8/recording/recording_device.h"
#include "scene/map_file.h"
#include "support/recording_device.h"

namespace {

// A recording device for the loaders that make buffers and textures.
class MediaFilesTest : public ::testing::Test {
 protected:
  // Googletest skips the test body after a fatal failure here, so the bodies can rely on a map
  // that was read. Comparing consumed with the file size also fails a map with bytes left over at
  // its end.
  void SetUp() override {
    d3d_ = new d3d8::RecordingDirect3D(d3d8::RecordingSetup());
    D3DPRESENT_PARAMETERS p = RecordingDeviceParams(640, 480);
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device_), D3D_OK);
    // The pool is a global that outlives the fixture, so each test binds it to its own new device.
    g_vertexBufferPool.BindDevice(device_, 0);
    ASSERT_FALSE(media453_.empty()) << "the build made no archive 453";
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(media453_.Extract("Data/Map.emp", bytes));
    std::size_t consumed = 0;
    ASSERT_TRUE(ReadMapFile(bytes.data(), bytes.size(), map_, &consumed));
    EXPECT_EQ(consumed, bytes.size());
  }
  void TearDown() override {
    device_->Release();
    d3d_->Release();
  }

  // Reads mesh and animation of a map type into `model`, every record of
  // the files kept (LoadMesh keeps only what the drawing needs).
  void LoadType(const MapTypeRecord& type, EmdModel& model) {
    // The ASSERT macros need a function that returns void, which is why the model comes back
    // through a parameter. A failure ends this function only; the calling test runs on.
    std::vector<std::uint8_t> mesh, anim;
    ASSERT_TRUE(media453_.Extract("Meshes\\" + type.meshName, mesh)) << type.meshName;
    ASSERT_TRUE(media453_.Extract("Meshes\\" + type.animName, anim)) << type.animName;
    ASSERT_EQ(model.ReadMesh(mesh.data(), mesh.size()), S_OK) << type.meshName;
    ASSERT_EQ(model.ReadAnimation(anim.data(), anim.size()), S_OK) << type.animName;
  }

  d3d8::RecordingDirect3D* d3d_ = nullptr;
  IDirect3DDevice8* device_ = nullptr;
  // Googletest makes a new fixture object for every test, so both archives are read from disk
  // again each time, before SetUp runs.
  BuiltArchive media452_{452}, media453_{453};
  MapFile map_;
};

std::size_t PositionCount(const EmdModel& m) {
  std::size_t n = 0;
  for (const EmdObject& o : m.objects) n += o.vertices.size();
  return n;
}

// Fish i uses type i and path i. The path test relies on this pairing when it measures fish i
// against path i.
TEST_F(MediaFilesTest, TheMapPlacesElevenFishOnTheirPathsTheTankAndTheStarfish) {
  ASSERT_EQ(map_.types.size(), 13u);
  ASSERT_EQ(map_.instances.size(), 13u);
  std::set<std::string> meshes;
  for (int i = 0; i < 11; ++i) {
    const MapInstanceRecord& fish = map_.instances[i];
    EXPECT_EQ(fish.typeIndex, i);
    EXPECT_EQ(fish.pathIndex, i);
    EXPECT_EQ(fish.startSegment, 0);
    EXPECT_EQ(fish.swimmer, 1);
    EXPECT_EQ(fish.writesDepth, 1);
    EXPECT_EQ(fish.cullDistance, -1.0f);
    // Drawn size * 1.1 tall.
    EXPECT_GE(fish.size * 1.1f, 8.0f - 1e-4f);
    // The small margin absorbs float rounding at the ends of the range. A size of 10 is drawn 11
    // tall and passes; the range in stored sizes is about 7.27 to 16.36.
    EXPECT_LE(fish.size * 1.1f, 18.0f + 1e-4f);
    EXPECT_EQ(map_.types[i].alphaRef, 50u);
    meshes.insert(map_.types[i].meshName);
  }
  // The set drops duplicates, so two fish sharing a mesh would leave fewer than 11 names.
  EXPECT_EQ(meshes.size(), 11u) << "every fish is a species of its own";
  const MapInstanceRecord& tank = map_.instances[11];
  EXPECT_EQ(tank.pathIndex, -1);
  EXPECT_EQ(tank.swimmer, 0);
  EXPECT_FLOAT_EQ(tank.size, 258.2f);
  // Negation is exact in floating point, so plain equality is right here: pivot and position must
  // add up to zero on every axis.
  EXPECT_EQ(tank.pivot.x, -tank.position.x);
  EXPECT_EQ(tank.pivot.y, -tank.position.y);
  EXPECT_EQ(tank.pivot.z, -tank.position.z);
  EXPECT_EQ(map_.types[tank.typeIndex].alphaRef, 150u);
  const MapInstanceRecord& star = map_.instances[12];
  EXPECT_EQ(star.pathIndex, -1);
  EXPECT_EQ(map_.types[star.typeIndex].alphaRef, 50u);
}

TEST_F(MediaFilesTest, EveryModelLoadsWithItsSkeletonAndASeamlessCycle) {
  for (std::size_t t = 0; t < map_.types.size(); ++t) {
    SCOPED_TRACE(map_.types[t].meshName);
    EmdModel model;
    LoadType(map_.types[t], model);
    ASSERT_TRUE(model.animLoaded);
    ASSERT_GT(model.animStep, 0u);
    // The length must be a whole number of steps for a key to fall on the very end of the cycle. A
    // length of 100 with step 10 needs 11 keys, at times 0, 10 and so on up to 100.
    EXPECT_EQ(model.animLength % model.animStep, 0u);
    for (const EmdBone& bone : model.bones) {
      ASSERT_EQ(bone.positionKeys.size(), model.animLength / model.animStep + 1) << bone.name;
      for (std::size_t k = 0; k < bone.positionKeys.size(); ++k)
        ASSERT_EQ(bone.positionKeys[k].time, k * model.animStep) << bone.name;
      // The last key repeats the first, so the loop has no jump.
      EXPECT_EQ(bone.positionKeys.front().position, bone.positionKeys.back().position) << bone.name;
      EXPECT_EQ(bone.rotationKeys.front().rotation, bone.rotationKeys.back().rotation) << bone.name;
    }
    // Every position that moves has its bone first; every bone index is in range.
    for (const EmdObject& o : model.objects)
      for (const EmdVertex& v : o.vertices)
        for (const BoneInfluence& in : v.influences) ASSERT_LT(in.bone, model.bones.size());
    // The branches follow the order of the types: fish below 11, the starfish at 11, the tank at
    // 12.
    if (t < 11) {
      EXPECT_EQ(model.bones.size(), 18u);
      // A body of 14 rings of 12 and its fins: about 350 to 500 positions.
      std::size_t n = PositionCount(model);
      // The rings of the body alone come to 14 * 12 = 168 positions, so a fish without its fins
      // falls below the lower bound.
      EXPECT_GE(n, 300u);
      EXPECT_LE(n, 900u);
      // The fish face +X: the nose is the model's largest x.
      EXPECT_GT(model.boundsMax.x, -model.boundsMin.x * 0.4f);
      ASSERT_EQ(model.materials.size(), 1u);
      EXPECT_TRUE(model.objects[0].faceGroups[0].hasAlpha) << "fins are cut by the texture's alpha";
    } else if (t == 11) {
      EXPECT_EQ(model.bones.size(), 26u) << "the starfish";
    } else {
      // The tank: its size in the map makes its height 284 with scale 1.
      EXPECT_NEAR(model.boundsMax.y - model.boundsMin.y, 258.2f * 1.1f, 0.01f);
      // The index is 11 although t is 12 here, because the instances list the tank before the
      // starfish and the types list it after. The mesh itself must already be centred on the
      // instance's x and z.
      const MapInstanceRecord& tank = map_.instances[11];
      EXPECT_NEAR((model.boundsMax.x + model.boundsMin.x) / 2, tank.position.x, 0.01f);
      EXPECT_NEAR((model.boundsMax.z + model.boundsMin.z) / 2, tank.position.z, 0.01f);
      int lightMapped = 0, alpha = 0;
      for (const EmdMaterial& m : model.materials) {
        const std::string name = m.texture.name;
        // The length test comes first because a shorter name would make the unsigned subtraction
        // wrap, and substr would then throw. The ending is compared with its case.
        if (name.size() > 4 && name.substr(name.size() - 4) == ".tga") {
          ++alpha;
          EXPECT_STREQ(m.secondTexture.name, "") << name;
        } else {
          ++lightMapped;
          EXPECT_STRNE(m.secondTexture.name, "") << name << " is opaque and carries a light map";
        }
      }
      EXPECT_GE(lightMapped, 8);
      EXPECT_GE(alpha, 3) << "plants, the water surface and the haze";
    }
  }
}

TEST_F(MediaFilesTest, EveryTextureAndPictureTheMediaNameDecodes) {
  // The bubble picture is put in by hand, so it is tested whether or not a material names it. The
  // set makes a texture shared by several models decode once.
  std::set<std::string> names = {"Bubbles.jpg"};
  for (const MapTypeRecord& type : map_.types) {
    EmdModel model;
    LoadType(type, model);
    for (const EmdMaterial& m : model.materials) {
      names.insert(m.texture.name);
      // An empty second name means the material has no light map; it must stay out of the set, or
      // the loop below would ask the archive for a file without a name.
      if (m.secondTexture.name[0]) names.insert(m.secondTexture.name);
    }
  }
  // Succeeds only when D3DX reports D3D_OK. The info starts zeroed, so a picture whose header was
  // never read gives width 0, and the texture is released at once because only the decoding
  // matters.
  auto decodes = [&](const std::vector<std::uint8_t>& bytes, UINT* width) {
    IDirect3DTexture8* texture = nullptr;
    D3DXIMAGE_INFO info{};
    HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(device_, bytes.data(), static_cast<UINT>(bytes.size()), 0, 0, 0, 0,
                                                     D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                     &info, nullptr, &texture);
    if (texture) texture->Release();
    // The width comes from the image info, which describes the picture in the file; D3DX may round
    // the texture's own size up to a power of two.
    if (width) *width = info.Width;
    return hr == D3D_OK;
  };
  for (const std::string& name : names) {
    std::vector<std::uint8_t> bytes;
    // A missing file ends the test, while one that fails to decode is reported and the loop goes
    // on to the next name.
    ASSERT_TRUE(media453_.Extract("Texture\\" + name, bytes)) << name;
    EXPECT_TRUE(decodes(bytes, nullptr)) << name;
  }
  std::vector<std::uint8_t> bytes;
  UINT width = 0;
  ASSERT_TRUE(media452_.Extract("Notification\\Loader.jpg", bytes));
  EXPECT_TRUE(decodes(bytes, &width));
  EXPECT_GE(width, 640u);
  const char* glyphs[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ddot", "dot", "A", "M", "P"};
  for (const char* g : glyphs) {
    ASSERT_TRUE(media452_.Extract(std::string("Digits\\digit_") + g + ".JPG", bytes)) << g;
    EXPECT_TRUE(decodes(bytes, &width)) << g;
    EXPECT_EQ(width, 64u) << g;
  }
}

// The stored layout the reader walks: every entry but the loading picture
// compressed, folders as entries of their own, nothing solid.
TEST_F(MediaFilesTest, ArchivesAreLaidOutAsTheReaderExpects) {
  for (BuiltArchive* archive : {&media452_, &media453_}) {
    const std::string& b = archive->bytes();
    ASSERT_GT(b.size(), 20u);
    // The explicit length 7 is needed because the marker ends in a zero byte, at which a plain C
    // string would stop.
    ASSERT_EQ(b.compare(0, 7, std::string("Rar!\x1A\x07\x00", 7)), 0);
    auto u16 = [&](std::size_t at) {
      // Little-endian, so the bytes 34 12 read as 0x1234. The casts matter where char is signed: a
      // byte of 0x80 or more would otherwise fill the upper bits with ones.
      return static_cast<unsigned>(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
    };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    EXPECT_EQ(u16(10) & 0x0008, 0u) << "not solid";
    // The archive header follows the 7-byte marker, with its flags at offset 10 and its own size
    // at 12. A header of 13 bytes puts the first entry at 20, and the size check above keeps these
    // reads inside the file.
    std::size_t pos = 7 + u16(12);
    int folders = 0, files = 0;
    // Goes from one file block (type 0x74) to the next while its 32 fixed bytes still fit. Any
    // other block type ends the walk, leaving pos short of the end.
    while (pos + 32 <= b.size() && std::uint8_t(b[pos + 2]) == 0x74) {
      unsigned flags = u16(pos + 3), headerSize = u16(pos + 5), packed = u32(pos + 7);
      std::string name = b.substr(pos + 32, u16(pos + 26));
      int method = std::uint8_t(b[pos + 25]);
      // The name follows the 32 fixed bytes directly, so this also rules out optional header
      // fields after it.
      EXPECT_EQ(headerSize, 32 + name.size()) << name;
      // An entry counts as a folder when both its unpacked and packed sizes are zero; the flags
      // are not consulted.
      if (u32(pos + 11) == 0 && packed == 0) {
        ++folders;
      } else {
        ++files;
        // Method 0x30 is stored, 0x33 is normal compression.
        EXPECT_EQ(method, name == "Notification\\Loader.jpg" ? 0x30 : 0x33) << name;
      }
      // Flag 0x8000 says that data follows the header. A header of 50 bytes with 1000 packed bytes
      // moves on by 1050, without the flag by 50.
      pos += headerSize + ((flags & 0x8000) ? packed : 0);
    }
    // Even an end-of-archive block would fail this, since the walk stops in front of it.
    EXPECT_EQ(pos, b.size()) << "every block is a file entry";
    EXPECT_GE(folders, 2);
    EXPECT_GE(files, 16);
  }
}

// An independent reader of the format agrees that both archives are whole.
TEST(MediaArchives, TheIndependentReaderAcceptsBoth) {
  // The tool is optional on a machine, so its absence skips the test instead of failing it. Below,
  // its output is thrown away and the exit status alone decides.
  if (std::system("command -v lsar >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "lsar (Debian package unar) is not installed";
  for (const char* id : {"452", "453"}) {
    std::string command = "lsar -t '" + BuiltMedia(std::string("archives/") + id + ".rar") + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "archive " << id;
  }
}

TEST_F(MediaFilesTest, PathsAreClosedSmoothLoopsInsideTheWaterClearOfTheWalls) {
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(media453_.Extract("Data/Cam_Tracks.evd", bytes));
  auto* tracks = new TrackSet();
  ASSERT_EQ(tracks->LoadTracks(nullptr, bytes.data(), bytes.size()), S_OK);
  // Fatal, because the loop below uses i for the path, the type and the instance alike.
  ASSERT_EQ(tracks->pathCount, 11);

  // The water's extent from the tank itself: inside its walls' rock relief,
  // above the sand, below the surface.
  EmdModel tank;
  LoadType(map_.types[12], tank);
  float wallX = 1e9f, leftZ = 1e9f, rightZ = -1e9f, sandTop = -1e9f, surface = 0;
  // Each limit is the side of the object's bounding box that faces the water, so the furthest
  // bulge of the relief counts. Left lies at the larger z, hence the order asserted below.
  for (const EmdObject& o : tank.objects) {
    const std::string name = o.name;
    if (name == "BackWall") wallX = o.boundsMin.x;
    if (name == "LeftWall") leftZ = o.boundsMin.z;
    if (name == "RightWall") rightZ = o.boundsMax.z;
    if (name == "SandFloor") sandTop = o.boundsMax.y;
    if (name == "WaterSurface") surface = o.boundsMin.y;
  }
  ASSERT_LT(rightZ, leftZ);
  ASSERT_LT(sandTop, surface);

  // The camera's depth of a point: it looks along +X, 6 degrees down.
  auto depth = [](const Vec3& p) {
    // Projects the offset from the camera at x -413.3, y 12.9 onto its view direction; z drops out
    // because the camera does not turn sideways. A point 300 ahead at camera height has depth
    // 298.4, and each 10 units lower add about 1.05.
    return (p.x + 413.3f) * std::cos(0.10471976f) - (p.y - 12.9f) * std::sin(0.10471976f);
  };
  for (int i = 0; i < tracks->pathCount; ++i) {
    SCOPED_TRACE("path " + std::to_string(i));
    const TrackPath& path = tracks->paths[i];
    // Neighbouring cubic segments share their end point, so n segments take 3n + 1 points.
    ASSERT_EQ((path.pointCount - 1) % 3, 0);
    EXPECT_TRUE(path.closed);
    EXPECT_EQ(path.points[0].position, path.points[path.pointCount - 1].position);
    float length = 0;
    for (int s = 0; s < path.segmentCount; ++s) length += path.segmentLengths[s];
    EXPECT_GE(length, 600.0f);
    EXPECT_LE(length, 1200.0f);
    // Smooth joins: the inner control points on both sides of every join
    // lie on one line through it.
    for (int j = 3; j < path.pointCount; j += 3) {
      const Vec3& p = path.points[j].position;
      const Vec3& before = path.points[j - 1].position;
      // The last point repeats point 0, so its successor is point 1. With 7 points, join 6 takes
      // points 5 and 1, and the seam of the loop is checked like any other join.
      const Vec3& after = path.points[j + 1 < path.pointCount ? j + 1 : 1].position;
      Vec3 a{p.x - before.x, p.y - before.y, p.z - before.z}, b{after.x - p.x, after.y - p.y, after.z - p.z};
      // Comparing directions leaves the control points free to lie at different distances from the
      // join. The limit 0.999 allows a bend of about 2.6 degrees. Coinciding points give 0 / 0,
      // and the resulting NaN fails the comparison.
      float cosine = (a.x * b.x + a.y * b.y + a.z * b.z) /
                     std::sqrt((a.x * a.x + a.y * a.y + a.z * a.z) * (b.x * b.x + b.y * b.y + b.z * b.z));
      EXPECT_GT(cosine, 0.999f) << "join at point " << j;
    }
    for (int j = 0; j < path.pointCount; ++j) {
      float speed = path.points[j].speed;
      // Every third point lies on the curve; the speeds of the control points between are not
      // checked.
      if (j % 3 == 0) {
        EXPECT_GE(speed, 0.45f);
        EXPECT_LE(speed, 1.15f);
      }
    }
    // Along the curve the fish's bounding box, turned any way, stays in the
    // water and in the camera's depth range.
    EmdModel fish;
    LoadType(map_.types[i], fish);
    float height = fish.boundsMax.y - fish.boundsMin.y;
    float scale = map_.instances[i].size * 1.1f / height;
    // Half the diagonal of the scaled box, the radius of a sphere that holds it at any heading. A
    // fish drawn 24 by 8 by 6 has a diagonal of 26 and a reach of 13.
    float reach = 0.5f * scale *
                  std::sqrt(std::pow(fish.boundsMax.x - fish.boundsMin.x, 2.0f) + height * height +
                            std::pow(fish.boundsMax.z - fish.boundsMin.z, 2.0f));
    for (int s = 0; s < path.segmentCount; ++s) {
      // Segment s owns points 3s to 3s + 3, so segment 1 starts on point 3, where segment 0 ended.
      const TrackPoint* q = &path.points[3 * s];
      // Takes 31 samples, both ends included. Dividing by a float keeps k / 30 from being cut to
      // 0.
      for (int k = 0; k <= 30; ++k) {
        Vec3 p = BezierPoint(k / 30.0f, q[0].position, q[1].position, q[2].position, q[3].position);
        ASSERT_LT(p.x + reach, wallX) << "segment " << s;
        ASSERT_LT(p.z + reach, leftZ) << "segment " << s;
        ASSERT_GT(p.z - reach, rightZ) << "segment " << s;
        ASSERT_GT(p.y - reach, sandTop) << "segment " << s;
        ASSERT_LT(p.y + reach, surface) << "segment " << s;
        ASSERT_GT(depth(p), 220.0f);
        ASSERT_LT(depth(p), 366.0f);
      }
    }
  }
  delete tracks;
}

// The loose files the generator writes under their shared names are the
// ones the resource manifest embeds.
TEST(MediaNames, EveryLooseFileIsOneTheResourceManifestEmbeds) {
  std::ifstream manifest(OCELOFT_SOURCE_DIR "/resources/manifest.txt");
  ASSERT_TRUE(manifest.good());
  const std::string text((std::istreambuf_iterator<char>(manifest)), std::istreambuf_iterator<char>());
  for (const char* name :
       {media_names::kPreviewBitmap, media_names::kDialogBitmap, media_names::kAboutBitmap, media_names::kIcon,
        media_names::kMusicIntro, media_names::kMusicLoop, media_names::kBubblingSound}) {
    // The manifest is searched as written, with its @BUILD@ mark unexpanded. The space at the end
    // closes the path, so a longer file name with the same beginning does not match.
    EXPECT_NE(text.find(std::string("@BUILD@/media/tree/") + name + " "), std::string::npos) << name;
  }
}

}  // namespace
