// Models drawn by the OpenGL device through the camera: where they land on
// the screen, their textures, and the alpha test of the transparent pass.
// Set OCELOFT_PICTURE_DIR to keep the picture for a look.
#include "core/vector_math.h"
#include "geometry/mesh_fixtures.h"
#include "graphics/aquarium_device_state.h"
#include "graphics/vertex_buffer_pool.h"
#include "media/texture_manager.h"
#include "models/emd_model.h"
#include "models/mesh_writer.h"
#include "paths/camera.h"
#include "platform/d3d8/frame_capture.h"
#include "platform/d3d8/gl/gl_direct3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr UINT kWidth = 160, kHeight = 120;
// Three different non-zero channels, which the picture test looks for byte by byte as a sign that
// nothing was drawn at a pixel.
constexpr D3DCOLOR kBackground = 0xFF204080;

// A latitude and longitude sphere of unit radius, v = 0 at the north pole.
EmdObject UvSphere() {
  constexpr int kRings = 12, kSegments = 16;
  EmdObject object;
  std::strcpy(object.name, "Sphere");
  for (int r = 0; r <= kRings; ++r) {
    const float lat = static_cast<float>(M_PI) * r / kRings;
    // Runs one step past the last segment: the final column repeats the first in space but has u =
    // 1 where the first has 0. Sharing one column would squeeze the whole texture backwards into
    // the last segment.
    for (int s = 0; s <= kSegments; ++s) {
      const float lon = 2.0f * static_cast<float>(M_PI) * s / kSegments;
      const Vec3 p{std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon)};
      EmdVertex& v = object.vertices.emplace_back();
      v.position = p;
      // On a unit sphere around the origin the position is also the outward normal.
      v.normals = {{p, {}}};
      v.uvSets = {{{static_cast<float>(s) / kSegments, static_cast<float>(r) / kRings}}};
    }
  }
  EmdFaceGroup& group = object.faceGroups.emplace_back();
  group.material = 0;
  group.uvSets.resize(1);
  // A row holds kSegments + 1 = 17 positions, so at(1, 0) is 17.
  auto at = [](int r, int s) { return static_cast<std::uint32_t>(r * (kSegments + 1) + s); };
  // Gives 12 * 16 * 2 = 384 faces. In the rows at the poles one face of each pair has two corners
  // on the pole itself and covers no area.
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      // Clockwise seen from outside: the front faces of the device.
      const IndexTriple faces[2] = {{at(r, s), at(r, s + 1), at(r + 1, s)},
                                    {at(r, s + 1), at(r + 1, s + 1), at(r + 1, s)}};
      for (const IndexTriple& f : faces) {
        group.positions.push_back(f);
        // Each position has one normal and one uv pair, and these indices count within the
        // position, so they are all 0.
        group.normals.push_back({0, 0, 0});
        group.uvSets[0].push_back({0, 0, 0});
      }
    }
  }
  group.faceCount = static_cast<std::uint32_t>(group.positions.size());
  return object;
}

// A 24-bit BMP of one colour.
std::vector<std::uint8_t> SolidBmp(int size, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // BMP rows are padded to a multiple of four bytes: 16 pixels take 48 as they are, 5 pixels take
  // 15 and are padded to 16.
  const int row = (size * 3 + 3) & ~3;
  // 54 is the 14-byte file header plus the 40-byte info header, and so also the offset of the
  // pixels stored at byte 10.
  const std::uint32_t fileSize = 54 + row * size;
  std::vector<std::uint8_t> file(fileSize, 0);
  // memcpy, because the offsets 2, 10, 14, 18 and 22 are not all aligned for a 32-bit store. The
  // bytes come out as BMP wants them on a little-endian machine.
  auto put32 = [&](int at, std::uint32_t v) { std::memcpy(&file[at], &v, 4); };
  file[0] = 'B', file[1] = 'M';
  put32(2, fileSize);
  put32(10, 54);
  put32(14, 40);
  put32(18, size);
  put32(22, size);
  file[26] = 1, file[28] = 24;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      std::uint8_t* p = &file[54 + y * row + x * 3];
      // BMP stores blue first.
      p[0] = b, p[1] = g, p[2] = r;
    }
  }
  return file;
}

// A 32-bit TGA, rows top first: opaque red above the middle, fully
// transparent below.
std::vector<std::uint8_t> HalfClearTga(int size) {
  std::vector<std::uint8_t> file(18, 0);
  file[2] = 2;  // uncompressed true colour
  // Writes just the low byte of the 16-bit width and height, which limits size to 255.
  file[12] = static_cast<std::uint8_t>(size), file[14] = static_cast<std::uint8_t>(size);
  file[16] = 32;
  file[17] = 0x28;  // top-left origin, 8 alpha bits
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const bool opaque = y < size / 2;
      // Stored as blue, green, red, alpha. The clear half is red as well, so its alpha alone can
      // keep it off the screen. With size 16, rows 0 to 7 are opaque.
      file.insert(file.end(), {0, 0, 255, static_cast<std::uint8_t>(opaque ? 255 : 0)});
    }
  }
  return file;
}

class ModelPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    d3d_ = d3d8::CreateGlDirect3D();
    // Skipping in SetUp leaves out the test body but still runs TearDown, which is why both
    // pointers are tested for null there.
    if (!d3d_) GTEST_SKIP() << "no OpenGL on this machine";
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = kWidth;
    p.BackBufferHeight = kHeight;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24X8;
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device_), D3D_OK);
    g_vertexBufferPool.BindDevice(device_, 0);
    g_textureManager.InitTextureDevice(d3d_, device_, D3DFMT_X8R8G8B8, 0);
    ApplyAquariumDeviceState(device_, CameraProjectionMatrix());
    SetCameraView(device_);
  }
  void TearDown() override {
    if (device_) device_->Release();
    if (d3d_) d3d_->Release();
  }

  void Load(EmdModel& model, const char* texture) {
    EmdModel source;
    source.materials.push_back(fixtures::Material(texture));
    source.objects.push_back(UvSphere());
    const std::vector<std::uint8_t> file = WriteMesh(source);
    ASSERT_EQ(model.LoadMesh(nullptr, fixtures::MallocCopy(file), file.size()), S_OK);
    // The loader hands over malloc memory through the out pointers and sets them only when it has
    // data. The unnamed second texture asks for the bare folder, matches neither entry and gets
    // false.
    model.LoadModelTextures([](const char* name, void** data, std::size_t* size) {
      const std::string entry = name;
      std::vector<std::uint8_t> bytes;
      if (entry == "Texture\\green.bmp") bytes = SolidBmp(16, 40, 220, 40);
      if (entry == "Texture\\glass.tga") bytes = HalfClearTga(16);
      if (bytes.empty()) return false;
      *data = fixtures::MallocCopy(bytes);
      *size = bytes.size();
      return true;
    });
  }

  // Screen pixel of a world point through the camera.
  static void Project(const Vec3& world, int& x, int& y) {
    // Does by hand what the device does: view, projection, division by w, then -1..1 to pixels. A
    // point on the view axis gives (80, 60). Screen y runs downwards, hence 1 - y. Only the
    // diagonal terms _11 and _22 are used, which suits a projection centred on the axis.
    const Vec3 v = TransformPoint(world, CameraViewMatrix());
    const Matrix4 p = CameraProjectionMatrix();
    const float w = v.z * p._34 + p._44;
    x = static_cast<int>((v.x * p._11 / w + 1.0f) * 0.5f * kWidth);
    y = static_cast<int>((1.0f - v.y * p._22 / w) * 0.5f * kHeight);
  }

  IDirect3D8* d3d_ = nullptr;
  IDirect3DDevice8* device_ = nullptr;
};

TEST_F(ModelPicture, SpheresLandWhereTheCameraSeesThemWithTheirTextures) {
  EmdModel ball, glass;
  Load(ball, "green.bmp");
  Load(glass, "glass.tga");
  ASSERT_TRUE(glass.objects[0].faceGroups[0].hasAlpha);

  // 250 units along the view, one sphere 70 units towards +Z (screen left),
  // one towards -Z (screen right), both 60 units tall.
  const Vec3 ahead = AddVec3(
      kCameraEye, Vec3{250.0f * std::cos(6 * kRadiansPerDegree), -250.0f * std::sin(6 * kRadiansPerDegree), 0});
  const Vec3 left = AddVec3(ahead, {0, 0, 70}), right = AddVec3(ahead, {0, 0, -70});
  // The sphere is 2 units tall, so the factor is 30 and so is the radius. With the centres 70 to
  // either side, 40 units stay free between each sphere and the middle.
  for (EmdModel* m : {&ball, &glass}) m->FitToHeight(60.0f);
  ball.SetPosition(left.x, left.y, left.z);
  glass.SetPosition(right.x, right.y, right.z);
  // The alpha of the clear half, 0, lies below this and that of the red half, 255, above.
  glass.alphaRef = 50;

  device_->BeginScene();
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
  ball.DrawModel(device_);
  glass.DrawModel(device_);
  device_->EndScene();
  device_->Present(nullptr, nullptr, 0, nullptr);

  std::vector<std::uint8_t> rgb;
  UINT w = 0, h = 0;
  ASSERT_TRUE(d3d8::ReadBackBuffer(device_, &rgb, &w, &h));
  // Written before the checks on the pixels, so the picture is there when one of them fails.
  if (const char* dir = std::getenv("OCELOFT_PICTURE_DIR")) {
    d3d8::WritePng((std::string(dir) + "/model_picture.png").c_str(), rgb.data(), w, h);
  }
  auto pixel = [&](int x, int y) { return &rgb[(static_cast<std::size_t>(y) * w + x) * 3]; };
  auto isBackground = [&](int x, int y) {
    const std::uint8_t* p = pixel(x, y);
    return p[0] == 0x20 && p[1] == 0x40 && p[2] == 0x80;
  };

  int lx, ly, rx, ry, cx, cy;
  Project(left, lx, ly);
  Project(right, rx, ry);
  Project(ahead, cx, cy);
  // Fatal, because the pixel checks below mean nothing if the spheres are not on their expected
  // sides.
  ASSERT_LT(lx, cx);
  ASSERT_GT(rx, cx);
  EXPECT_TRUE(isBackground(cx, cy));  // between the two
  EXPECT_TRUE(isBackground(2, 2));
  // The opaque sphere: lit green.
  const std::uint8_t* green = pixel(lx, ly);
  // Lighting changes the brightness, so the channels are compared with each other and not with the
  // texture's exact colour.
  EXPECT_GT(green[1], green[0] + 40);
  EXPECT_GT(green[1], green[2] + 40);
  // The transparent one: red above its middle, the alpha test lets the
  // background through below.
  const int radius = static_cast<int>(0.5f * 30.0f * CameraProjectionMatrix()._22 / 251.0f * kHeight);
  // Half a radius above the middle is about 60 degrees from the pole, so v is near 1/3 and falls
  // in row 5 of the 16, which is opaque. The same step downwards gives v near 2/3, row 10, which
  // is clear.
  const std::uint8_t* red = pixel(rx, ry - radius / 2);
  EXPECT_GT(red[0], red[1] + 40);
  EXPECT_GT(red[0], red[2] + 40);
  EXPECT_TRUE(isBackground(rx, ry + radius / 2));
}

}  // namespace
