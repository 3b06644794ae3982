// Pictures drawn by the GL device, against values worked out by hand from
// Direct3D 8's rules.
#include "gl_fixture.h"
#include "image_files.h"
#include "platform/d3d8/common/memory_resources.h"
#include "platform/d3d8/d3dx8.h"
#include "platform/d3d8/gl/gl_context.h"
#include "platform/d3d8/gl/gl_device.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace d3d8_test {
namespace {

// Red 32, green 64 and blue 128: three different levels, and none of them 255, so a pixel left
// undrawn can be told from a drawn one and a swapped channel shows up too.
constexpr D3DCOLOR kBackground = 0xFF204080;

// Row-major with row vectors, as Direct3D has it: a translation would sit in _41 to _43. The
// braces zero the other twelve elements.
D3DMATRIX Identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1;
  return m;
}

// A left-handed perspective projection with a 90 degree field of view.
D3DMATRIX Perspective(float zn, float zf) {
  // With _34 = 1 and _44 = 0, w becomes the view depth, so a point is on screen while |x| and |y|
  // are at most z. Depth runs from 0 at zn to 1 at zf. With planes 1 and 100, z = 5 gives (5 *
  // 1.0101 - 1.0101) / 5, about 0.81. zf must differ from zn.
  D3DMATRIX m{};
  m._11 = m._22 = 1;
  m._33 = zf / (zf - zn);
  m._34 = 1;
  m._43 = -zn * zf / (zf - zn);
  return m;
}

// >>lighting

struct LightingCase {
  // Doubles as the test's name suffix, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  bool specular;
};

// The GL device fixture joined with a parameter: the test body runs once for each LightingCase,
// which it reads with GetParam().
class LitQuad : public GlDeviceTest, public ::testing::WithParamInterface<LightingCase> {};

// Direct3D's vertex lighting for one vertex of the quad (view space = world
// space here): ambient from the material, diffuse from the vertex colour,
// specular with the local viewer.
struct Vec {
  double x, y, z;
};
// Divides by the length without a check, so a zero vector would give NaN; the vectors passed below
// all have a length.
Vec Norm(Vec v) {
  double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / l, v.y / l, v.z / l};
}
// Not a plain dot product: negative results become 0, which is how the lighting formula treats a
// surface turned away from the light. It takes unit vectors to yield a cosine.
double Dot(Vec a, Vec b) { return std::fmax(0.0, a.x * b.x + a.y * b.y + a.z * b.z); }

// Draws a quad lit by one directional light and compares its centre with the lighting formula
// computed here in doubles. The quad spans x and y from -1 to 1 at depth 5, so it covers a fifth
// of the screen each way, about pixels 26 to 38, and leaves the corner as background.
TEST_P(LitQuad, AmbientPlusDiffuseFromTheVertexColour) {
  MakeDevice(64, 64);
  // The same numbers feed both the device and the expected result. ga repeats the grey 0x40 given
  // to D3DRS_AMBIENT below and has to change together with it.
  const double ga = 0x40 / 255.0, ca = 0.45, la = 0.55, ld = 0.3, ls = 0.95, cs = 0.8, power = 25;
  const Vec dir = {0.0, -0.6, 0.8}, n = {0, 0, -1};
  D3DMATERIAL8 material{};
  material.Diffuse = {0.95f, 0.95f, 0.95f, 1};  // ignored: the vertex colour is the diffuse source
  material.Ambient = {float(ca), float(ca), float(ca), 1};
  material.Specular = {float(cs), float(cs), float(cs), 1};
  material.Power = float(power);
  D3DLIGHT8 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {float(ld), float(ld), float(ld), 0};
  light.Specular = {float(ls), float(ls), float(ls), 0};
  // The light's own ambient adds to the global one: 0.45 * (0.251 + 0.55) is about 0.360, the part
  // every channel gets whatever the vertex colour is.
  light.Ambient = {float(la), float(la), float(la), 0};
  light.Direction = {float(dir.x), float(dir.y), float(dir.z)};
  device_->SetMaterial(&material);
  device_->SetLight(0, &light);
  device_->LightEnable(0, TRUE);
  device_->SetRenderState(D3DRS_AMBIENT, 0xFF404040);
  device_->SetRenderState(D3DRS_SPECULARENABLE, GetParam().specular);
  D3DMATRIX world = Identity(), projection = Perspective(1, 100);
  device_->SetTransform(D3DTS_WORLD, &world);
  device_->SetTransform(D3DTS_VIEW, &world);
  device_->SetTransform(D3DTS_PROJECTION, &projection);
  Clear(kBackground);
  const D3DCOLOR colour = 0xFFFF8000;  // (1, 0.5, 0)
  // Clockwise on screen: bottom left, top left, bottom right, top right.
  std::vector<LitVertex> quad = {{-1, -1, 5, 0, 0, -1, colour, 0, 0},
                                 {-1, 1, 5, 0, 0, -1, colour, 0, 0},
                                 {1, -1, 5, 0, 0, -1, colour, 0, 0},
                                 {1, 1, 5, 0, 0, -1, colour, 0, 0}};
  DrawLit(quad);
  ReadFrame();

  // The light's direction points away from it, while the formula needs the way towards it, hence
  // the signs. Here l = (0, 0.6, -0.8) and its cosine with the normal is 0.8, so diffuse is 0.3 *
  // 0.8 = 0.24. Without specular the pixel comes to about (153, 123, 92).
  Vec l = Norm({-dir.x, -dir.y, -dir.z});
  double ambient = ca * (ga + la);
  double diffuse = ld * Dot(n, l);
  // Pixel (32, 32) lies on the diagonal from (-1, 1) to (1, -1), halfway:
  // Gouraud shading gives the mean of those two vertices' specular.
  auto specularAt = [&](Vec v) {
    // The half vector between the directions to the viewer and to the light. The viewer sits at
    // the origin of view space, so the direction to it is the negated, normalised position and
    // differs from vertex to vertex.
    Vec h = Norm({-Norm(v).x + l.x, -Norm(v).y + l.y, -Norm(v).z + l.z});
    return cs * ls * std::pow(Dot(n, h), power);
  };
  // The two vertices differ a good deal, about 0.344 at the top left and 0.067 at the bottom
  // right, so the mean of about 0.206 depends on the local viewer being applied per vertex.
  double specular = GetParam().specular ? (specularAt({-1, 1, 5}) + specularAt({1, -1, 5})) / 2 : 0.0;
  EXPECT_PIXEL_NEAR(At(32, 32), Level(ambient + diffuse + specular), Level(ambient + diffuse * 0.5 + specular),
                    Level(ambient + specular), 2);
  EXPECT_PIXEL_NEAR(At(2, 2), 0x20, 0x40, 0x80, 0);
}

// The lambda turns the parameter into the name's ending, so a failure reads "off" or "on" instead
// of an index.
INSTANTIATE_TEST_SUITE_P(Specular, LitQuad, ::testing::Values(LightingCase{"off", false}, LightingCase{"on", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// >>texture stages

using StageTest = GlDeviceTest;

// Runs stage 1 through several operations on top of a stage 0 that passes the vertex colour on
// unchanged. The tolerance of 1 leaves room for rounding between the stages.
TEST_F(StageTest, Modulate2xDoublesAndAnUnboundStageReadsWhite) {
  MakeDevice(16, 16);
  IDirect3DTexture8* grey = MakeTexture(1, 1, {0xFFC0C0C0});
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  const D3DCOLOR vertex = 0xFF4060C8;  // (64, 96, 200)
  // Rows that leave out the last two members get texture times current. Modulate: 64 * 192 / 255
  // is 48. Modulate2x doubles before it clamps: green gives 145, while blue would be 301 and stops
  // at 255. With no texture the white factor is 1, so red is 2 * 64 = 128; its complement is
  // black, so everything becomes 0.
  struct {
    const char* name;
    DWORD op;
    bool texture;
    int r, g, b;
    DWORD arg1 = D3DTA_TEXTURE, arg2 = D3DTA_CURRENT;
  } cases[] = {
      {"modulate", D3DTOP_MODULATE, true, Level(64 * 192 / 65025.0), Level(96 * 192 / 65025.0),
       Level(200 * 192 / 65025.0)},
      {"modulate2x", D3DTOP_MODULATE2X, true, Level(2 * 64 * 192 / 65025.0), Level(2 * 96 * 192 / 65025.0), 255},
      {"modulate2x without texture", D3DTOP_MODULATE2X, false, 128, 192, 255},
      {"modulate2x without texture, the texture second", D3DTOP_MODULATE2X, false, 128, 192, 255, D3DTA_CURRENT,
       D3DTA_TEXTURE},
      {"modulate without texture", D3DTOP_MODULATE, false, 64, 96, 200},
      {"the complement of a missing texture", D3DTOP_MODULATE, false, 0, 0, 0, D3DTA_TEXTURE | D3DTA_COMPLEMENT},
      {"a missing texture selected", D3DTOP_SELECTARG1, false, 255, 255, 255},
      {"stage disabled", D3DTOP_DISABLE, true, 64, 96, 200},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stage 0 has no texture: it reads white, so it passes the vertex colour on.
    device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Stage states persist from one case to the next, so each round sets the operation, both
    // arguments and the texture, even where a case does not depend on them.
    device_->SetTextureStageState(1, D3DTSS_COLOROP, c.op);
    device_->SetTextureStageState(1, D3DTSS_COLORARG1, c.arg1);
    device_->SetTextureStageState(1, D3DTSS_COLORARG2, c.arg2);
    device_->SetTexture(1, c.texture ? grey : nullptr);
    Clear(kBackground);
    DrawRect(0, 0, 16, 16, vertex);
    ReadFrame();
    EXPECT_PIXEL_NEAR(At(8, 8), c.r, c.g, c.b, 1);
  }
  device_->SetTexture(1, nullptr);
  grey->Release();
}

// Unlit, the vertex colour is DIFFUSE as it is; a buffer whose colours are
// all white multiplies by nothing, and one rewritten later (or white in one
// vertex only) modulates again.
TEST_F(StageTest, UnlitVertexColoursModulateUnlessAllAreWhite) {
  // Draws one buffer twice, first all white and then mostly grey, to check that whatever is
  // concluded from the first contents is worked out anew once they are rewritten.
  MakeDevice(64, 64);
  IDirect3DTexture8* grey = MakeTexture(1, 1, {0xFFC0C0C0});
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  device_->SetTexture(0, grey);
  D3DMATRIX world = Identity(), projection = Perspective(1, 100);
  device_->SetTransform(D3DTS_WORLD, &world);
  device_->SetTransform(D3DTS_VIEW, &world);
  device_->SetTransform(D3DTS_PROJECTION, &projection);
  // Covers the screen; bottom left, top left, bottom right, top right.
  std::vector<LitVertex> quad = {{-5, -5, 5, 0, 0, -1, 0xFFFFFFFF, 0, 0},
                                 {-5, 5, 5, 0, 0, -1, 0xFFFFFFFF, 0, 0},
                                 {5, -5, 5, 0, 0, -1, 0xFFFFFFFF, 0, 0},
                                 {5, 5, 5, 0, 0, -1, 0xFFFFFFFF, 0, 0}};
  IDirect3DVertexBuffer8* vb = nullptr;
  const UINT bytes = UINT(quad.size() * sizeof(LitVertex));
  // The format given here must describe LitVertex exactly, and the same value goes to
  // SetVertexShader at the draw. A mismatch would make the device read colours from the wrong
  // bytes.
  ASSERT_EQ(device_->CreateVertexBuffer(bytes, 0, 0x152, D3DPOOL_MANAGED, &vb), D3D_OK);
  // Offset and size 0 lock the whole buffer. Each call copies the current quad, so changing the
  // vector has no effect on the picture until fill runs again.
  auto fill = [&]() {
    BYTE* data = nullptr;
    vb->Lock(0, 0, &data, 0);
    std::memcpy(data, quad.data(), bytes);
    vb->Unlock();
  };
  auto draw = [&]() {
    Clear(kBackground);
    device_->SetVertexShader(0x152);
    device_->SetStreamSource(0, vb, sizeof(LitVertex));
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    ReadFrame();
  };
  fill();
  draw();
  // One probe in each of the strip's two triangles: white times 192 must leave exactly 192.
  EXPECT_PIXEL_NEAR(At(60, 3), 0xC0, 0xC0, 0xC0, 0);
  EXPECT_PIXEL_NEAR(At(3, 60), 0xC0, 0xC0, 0xC0, 0);
  // Starts at 1 so that vertex 0, the bottom left, stays white: looking at the first vertex alone
  // would wrongly find the buffer white. The top right must then show 128 * 192 / 255, about 96;
  // it would still read 192 if the colours were ignored.
  for (std::size_t i = 1; i < quad.size(); ++i) quad[i].color = 0xFF808080;
  fill();
  draw();
  const int far = Level(0x80 * 0xC0 / 65025.0);  // the top right corner, grey there
  EXPECT_PIXEL_NEAR(At(62, 1), far, far, far, 4);
  // Unbound before the releases, so that the device no longer refers to the buffer and the texture
  // when the test gives them up.
  device_->SetStreamSource(0, nullptr, 0);
  device_->SetTexture(0, nullptr);
  vb->Release();
  grey->Release();
}

TEST_F(StageTest, AlphaTestKeepsAlphaAtOrAboveTheReference) {
  MakeDevice(16, 16);
  IDirect3DTexture8* texture = MakeTexture(1, 1, {0x31FFFFFF});  // alpha 49
  device_->SetTexture(0, texture);
  // Texture alpha times a vertex alpha of 255 leaves 49, the value the test compares with the
  // reference.
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  // One below, equal to and one above the alpha of 49. The middle case tells "greater or equal"
  // from "greater". A drawn pixel is plain white because alpha decides here whether it is written,
  // not how strongly.
  for (auto [ref, drawn] : {std::pair<DWORD, bool>{48, true}, {49, true}, {50, false}}) {
    SCOPED_TRACE(ref);
    device_->SetRenderState(D3DRS_ALPHAREF, ref);
    Clear(kBackground);
    DrawRect(0, 0, 16, 16, 0xFFFFFFFF);
    ReadFrame();
    if (drawn) {
      EXPECT_PIXEL_NEAR(At(8, 8), 255, 255, 255, 0);
    } else {
      EXPECT_PIXEL_NEAR(At(8, 8), 0x20, 0x40, 0x80, 0);
    }
  }
  device_->SetTexture(0, nullptr);
  texture->Release();
}

// Blends one translucent colour over the background with each pair of factors and compares the
// result with the same formula in doubles.
TEST_F(StageTest, BlendPairs) {
  MakeDevice(16, 16);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  // Passes the vertex alpha 0x60 straight to the blender; the expected values use it as the source
  // alpha.
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  const double a = 0x60 / 255.0;
  const double src[3] = {0xC0 / 255.0, 0x80 / 255.0, 0x10 / 255.0}, dst[3] = {0x20 / 255.0, 0x40 / 255.0, 0x80 / 255.0};
  // mix computes one channel from source, destination and source alpha. For red (192 over 32,
  // alpha 96) the results are 72.3 + 32 = 104 for additive, 72.3 + 20 = 92 for over and 32 * 63 /
  // 255 = 8 for darken, which does not use alpha.
  struct {
    const char* name;
    DWORD srcBlend, dstBlend;
    double (*mix)(double s, double d, double a);
  } cases[] = {
      {"additive", D3DBLEND_SRCALPHA, D3DBLEND_ONE, [](double s, double d, double a) { return s * a + d; }},
      {"over", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
       [](double s, double d, double a) { return s * a + d * (1 - a); }},
      {"darken", D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR, [](double s, double d, double) { return d * (1 - s); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    device_->SetRenderState(D3DRS_SRCBLEND, c.srcBlend);
    device_->SetRenderState(D3DRS_DESTBLEND, c.dstBlend);
    Clear(kBackground);
    DrawRect(0, 0, 16, 16, 0x60C08010);
    ReadFrame();
    EXPECT_PIXEL_NEAR(At(8, 8), Level(c.mix(src[0], dst[0], a)), Level(c.mix(src[1], dst[1], a)),
                      Level(c.mix(src[2], dst[2], a)), 1);
  }
}

TEST_F(StageTest, WrapRepeatsAndMirrorFlips) {
  MakeDevice(16, 4);
  IDirect3DTexture8* texture = MakeTexture(2, 1, {0xFFFF0000, 0xFF0000FF});
  device_->SetTexture(0, texture);
  // u runs from 0 to 2 over 16 pixels, so pixel i samples u = i / 8.
  struct {
    // The modes part ways beyond u = 1. Pixel 9 has u = 1.125: wrapping gives 0.125, the red
    // texel, mirroring gives 0.875, the blue one. Pixel 13 has u = 1.625: wrapped 0.625 is blue,
    // mirrored 0.375 is red.
    DWORD address;
    const char* expected;  // texel at pixels 1, 5, 9, 13: R(ed) or B(lue)
  } cases[] = {{D3DTADDRESS_WRAP, "RBRB"}, {D3DTADDRESS_MIRROR, "RBBR"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.expected);
    device_->SetTextureStageState(0, D3DTSS_ADDRESSU, c.address);
    Clear(kBackground);
    DrawRect(0, 0, 16, 4, 0xFFFFFFFF, 0.5f, 2.0f);
    ReadFrame();
    for (int k = 0; k < 4; ++k) {
      // The probes keep off the texel borders at pixels 0, 4, 8 and 12. Even with linear filtering
      // the nearer texel would weigh three quarters, about 191, so the threshold of 128 still
      // names it.
      Pixel p = At(1 + 4 * k, 2);
      EXPECT_EQ(p.r > 128 ? 'R' : p.b > 128 ? 'B' : '?', c.expected[k]) << "pixel " << 1 + 4 * k;
    }
  }
  device_->SetTexture(0, nullptr);
  texture->Release();
}

// >>rasterisation

using RasterTest = GlDeviceTest;

TEST_F(RasterTest, ScreenQuadCoversExactlyItsPixels) {
  // An 800 x 600 viewport and the rectangle (0.25, 0.5, 0.5, 0.25) of it:
  // corners (200, 300) and (600, 450); pixel centres sit on integers, so
  // columns 200 to 599 and rows 300 to 449 are covered.
  MakeDevice(800, 600);
  Clear(kBackground);
  DrawRect(200, 300, 600, 450, 0xFFFFFFFF);
  ReadFrame();
  // Each outside probe lies one pixel from an inside one, so an error of a single column or row on
  // any side fails.
  struct {
    int x, y;
    bool inside;
  } probes[] = {
      {200, 300, true},  {599, 300, true},  {200, 449, true},  {599, 449, true},  {400, 375, true},
      {199, 300, false}, {600, 300, false}, {200, 299, false}, {200, 450, false}, {599, 450, false},
  };
  for (auto& p : probes) {
    Pixel got = At(p.x, p.y);
    EXPECT_EQ(got.r == 255 && got.g == 255 && got.b == 255, p.inside) << p.x << ", " << p.y;
  }
}

TEST_F(RasterTest, CullingRemovesTheChosenWinding) {
  MakeDevice(16, 16);
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  // Left triangle clockwise on screen, right one counter-clockwise.
  std::vector<ScreenVertex> triangles = {
      {0, 0, 0.5f, 1, 0xFFFF0000, 0, 0}, {7, 0, 0.5f, 1, 0xFFFF0000, 0, 0},  {0, 16, 0.5f, 1, 0xFFFF0000, 0, 0},
      {9, 0, 0.5f, 1, 0xFF00FF00, 0, 0}, {9, 16, 0.5f, 1, 0xFF00FF00, 0, 0}, {16, 0, 0.5f, 1, 0xFF00FF00, 0, 0},
  };
  // The mode names the winding that is removed, not the one that is kept: D3DCULL_CCW leaves the
  // clockwise triangle standing.
  struct {
    DWORD cull;
    bool clockwiseDrawn, counterDrawn;
  } cases[] = {{D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}, {D3DCULL_NONE, true, true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.cull);
    device_->SetRenderState(D3DRS_CULLMODE, c.cull);
    Clear(kBackground);
    DrawScreen(triangles, D3DPT_TRIANGLELIST);
    ReadFrame();
    // (2, 3) and (13, 3) lie well within the left and the right triangle. The background's red and
    // green are below 255, so equality means that the triangle was drawn.
    EXPECT_EQ(At(2, 3).r == 255, c.clockwiseDrawn);
    EXPECT_EQ(At(13, 3).g == 255, c.counterDrawn);
  }
}

TEST_F(RasterTest, DepthWriteOffLetsLaterFartherQuadsThrough) {
  MakeDevice(16, 16);
  for (auto [write, farVisible] : {std::pair<DWORD, bool>{TRUE, false}, {FALSE, true}}) {
    SCOPED_TRACE(write);
    Clear(kBackground);
    // Set after the clear and switched back on before the second quad, so the state affects the
    // first quad alone and each round's clear runs with depth writes on.
    device_->SetRenderState(D3DRS_ZWRITEENABLE, write);
    DrawRect(0, 0, 16, 16, 0xFFFF0000, 0.2f);
    device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    // At 0.6 this quad is farther than the first. If 0.2 was stored it fails the depth test and
    // red stays; if not, it meets the cleared depth and covers the red.
    DrawRect(0, 0, 16, 16, 0xFF00FF00, 0.6f);
    ReadFrame();
    EXPECT_EQ(At(8, 8).g == 255, farVisible);
    EXPECT_EQ(At(8, 8).r == 255, !farVisible);
  }
}

TEST_F(RasterTest, CameraProjectionKeepsDepthsUpTo6299) {
  // The saver's camera projection: _44 stays 1, so w = z + 1 and depth 1 is
  // reached only near view depth 6,299.
  MakeDevice(64, 64);
  // Starting from the identity leaves _44 at 1, which the test is about. Depth is (1.0001667 z -
  // 0.0500083) / (z + 1): about 0.99725 at 359, 0.999992 at 6000 and 1.000003 at 6400, just past
  // the far limit, so that last quad is clipped.
  D3DMATRIX projection = Identity();
  projection._11 = 1.9626106f;
  projection._22 = 2.4750869f;
  projection._33 = 1.0001667f;
  projection._34 = 1.0f;
  projection._43 = -0.0500083f;
  D3DMATRIX identity = Identity();
  device_->SetTransform(D3DTS_PROJECTION, &projection);
  device_->SetTransform(D3DTS_VIEW, &identity);
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  for (auto [depth, drawn] : {std::pair<float, bool>{359, true}, {6000, true}, {6400, false}}) {
    SCOPED_TRACE(depth);
    Clear(kBackground);
    // The size grows with the distance, so the quad covers about the same part of the screen each
    // time and a missing centre pixel can be put down to depth alone.
    float s = depth * 0.2f;
    DrawLit({{-s, -s, depth, 0, 0, -1, 0xFFFFFF00, 0, 0},
             {-s, s, depth, 0, 0, -1, 0xFFFFFF00, 0, 0},
             {s, -s, depth, 0, 0, -1, 0xFFFFFF00, 0, 0},
             {s, s, depth, 0, 0, -1, 0xFFFFFF00, 0, 0}});
    ReadFrame();
    EXPECT_EQ(At(32, 32).r == 255 && At(32, 32).g == 255, drawn);
  }
}

// >>device

using GlDeviceBehaviour = GlDeviceTest;

TEST_F(GlDeviceBehaviour, RedundantStateCostsNoGlCall) {
  MakeDevice(16, 16);
  // GlStateCalls belongs to the GL device and not to the Direct3D interface, hence the cast; the
  // assertion stops the test if the device is of another kind.
  auto* gl = dynamic_cast<d3d8::GlDevice*>(device_);
  ASSERT_NE(gl, nullptr);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  DrawRect(0, 0, 16, 16, 0xFFFFFFFF);
  DrawRect(0, 0, 16, 16, 0xFFFFFFFF);  // what the first draw leaves is now settled
  // The counter is compared by difference, since the set-up has already made calls. Each measured
  // span includes a draw, so calls made at the state change and calls put off until the draw are
  // both counted.
  std::uint64_t before = gl->GlStateCalls();
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);  // no GL lighting for screen vertices either way
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  DrawRect(0, 0, 16, 16, 0xFFFFFFFF);
  EXPECT_EQ(gl->GlStateCalls() - before, 0u);
  before = gl->GlStateCalls();
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  DrawRect(0, 0, 16, 16, 0xFFFFFFFF);
  EXPECT_EQ(gl->GlStateCalls() - before, 1u);  // glBlendFunc alone
}

TEST_F(GlDeviceBehaviour, ManagedBuffersAndTexturesSurviveReset) {
  MakeDevice(16, 16);
  IDirect3DTexture8* texture = MakeTexture(1, 1, {0xFF30A050});
  IDirect3DVertexBuffer8* vb = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(4 * sizeof(ScreenVertex), 0, 0x144, D3DPOOL_MANAGED, &vb), D3D_OK);
  BYTE* data;
  vb->Lock(0, 0, &data, 0);
  ScreenVertex quad[4] = {{0, 16, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                          {0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                          {16, 16, 0.5f, 1, 0xFFFFFFFF, 1, 1},
                          {16, 0, 0.5f, 1, 0xFFFFFFFF, 1, 0}};
  std::memcpy(data, quad, sizeof quad);
  vb->Unlock();
  // The first round draws before any reset, the second after one, from the same buffer and texture
  // without filling them again. The bindings are made anew each round because a reset returns the
  // device's state to its defaults.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    device_->SetTexture(0, texture);
    device_->SetVertexShader(0x144);
    device_->SetStreamSource(0, vb, sizeof(ScreenVertex));
    Clear(kBackground);
    device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    ReadFrame();
    EXPECT_PIXEL_NEAR(At(8, 8), 0x30, 0xA0, 0x50, 0);
    D3DPRESENT_PARAMETERS p{};
    // The same size as the device had, so the quad in screen coordinates and the probe at (8, 8)
    // still fit after the reset.
    p.BackBufferWidth = 16;
    p.BackBufferHeight = 16;
    p.BackBufferFormat = D3DFMT_R5G6B5;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    ASSERT_EQ(device_->Reset(&p), D3D_OK);
  }
  vb->Release();
  texture->Release();
}

TEST_F(GlDeviceBehaviour, MultisampledBackBufferResolves) {
  D3DCAPS8 caps;
  d3d_->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
  if (FAILED(d3d_->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, FALSE, D3DMULTISAMPLE_TYPE(4))))
    GTEST_SKIP() << "no 4x multisampling";
  MakeDevice(32, 32, 4);
  Clear(kBackground);
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  DrawScreen(
      {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {32, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {0, 32, 0.5f, 1, 0xFFFFFFFF, 0, 0}},
      D3DPT_TRIANGLELIST);
  ReadFrame();
  // Away from the slanted edge x + y = 32 all samples of a pixel agree, so the resolve must return
  // both colours exactly; the tolerance is 0.
  EXPECT_PIXEL_NEAR(At(4, 4), 255, 255, 255, 0);
  EXPECT_PIXEL_NEAR(At(28, 28), 0x20, 0x40, 0x80, 0);
  Pixel edge = At(16, 16);  // its centre is on the edge: a mix of both
  EXPECT_GT(edge.r, 0x20);
  EXPECT_LT(edge.r, 255);
}

TEST_F(GlDeviceBehaviour, LoadedTexturesDrawTheirPictureAlsoCompressed) {
  MakeDevice(16, 16);
  std::vector<Rgba> pixels(64, Rgba{40, 200, 90, 255});
  std::vector<std::uint8_t> file = MakeTga(8, 8, pixels, false);
  // D3DFMT_UNKNOWN keeps the file's own format and must match exactly. The compressed ones round
  // the colour: 40, 200, 90 in 5-6-5 come back as about 41, 198, 90, within the tolerance of 4.
  // Since the picture has a single colour, filters and mip levels cannot change the result.
  for (D3DFORMAT format : {D3DFMT_UNKNOWN, D3DFMT_DXT1, D3DFMT_DXT5}) {
    SCOPED_TRACE(format);
    if (format != D3DFMT_UNKNOWN &&
        FAILED(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, format)))
      continue;
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(
        D3DXCreateTextureFromFileInMemoryEx(device_, file.data(), UINT(file.size()), 0, 0, 0, 0, format,
                                            D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
        D3D_OK);
    device_->SetTexture(0, texture);
    device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    device_->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
    Clear(kBackground);
    DrawRect(0, 0, 16, 16, 0xFFFFFFFF);
    ReadFrame();
    // DXT keeps 5-6-5 colour end points.
    EXPECT_PIXEL_NEAR(At(8, 8), 40, 200, 90, format == D3DFMT_UNKNOWN ? 0 : 4);
    device_->SetTexture(0, nullptr);
    texture->Release();
  }
}

// A software rasterizer gets DXT textures decoded at upload; what it shows
// must be what the driver itself samples from the blocks. Random blocks
// reach every end-point order and code of DXT1, DXT3 and DXT5; colour and
// alpha (replicated into the colour) are compared pixel by pixel.
TEST_F(GlDeviceBehaviour, DecodedDxtBlocksShowWhatTheDriverSamples) {
  std::shared_ptr<d3d8::GlContext> context = d3d8::GlContext::Acquire();
  if (!context || !context->Limits().s3tc) GTEST_SKIP() << "no DXT textures on this renderer";
  // Remembered because the loop below switches the setting on the shared context; it is put back
  // after each format. It also tells how exact the comparison can be.
  const bool decodes = context->Limits().decodeDxt;
  constexpr UINT kSide = 64;
  MakeDevice(kSide, kSide);
  std::uint32_t seed = 12345;
  // A linear congruential generator with a fixed seed, so a failure can be repeated. The fill
  // takes the top byte of each value, because the low bits of such a generator repeat after short
  // periods.
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5}) {
    SCOPED_TRACE(format);
    std::vector<std::uint8_t> frames[2][2];  // [decoded][alpha]
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(kSide, kSide, 1, 0, format, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    auto* bytes = static_cast<BYTE*>(locked.pBits);
    // 64 pixels a side make 16 * 16 = 256 blocks: 2048 bytes for DXT1 and 4096 for the others.
    // They are written in one run without the pitch, which relies on rows of blocks following each
    // other without gaps.
    UINT blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
    for (UINT i = 0; i < (kSide / 4) * (kSide / 4) * blockBytes; ++i) bytes[i] = BYTE(next() >> 24);
    texture->UnlockRect(0);
    for (int decoded = 0; decoded < 2; ++decoded) {
      // Must come before the lock and unlock below, as the choice takes effect when the blocks are
      // uploaded.
      context->SetDecodeDxt(decoded != 0);
      // Unlocking again makes the device upload the blocks anew.
      texture->LockRect(0, &locked, nullptr, 0);
      texture->UnlockRect(0);
      device_->SetTexture(0, texture);
      // With point sampling and a 64-pixel quad for 64 texels, each pixel shows one texel
      // unblended, so a difference can be traced to a single texel of a block.
      device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
      device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
      device_->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
      for (int alpha = 0; alpha < 2; ++alpha) {
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        // The frame is compared by its colours, so alpha is made visible by copying it into all
        // three channels on the second pass.
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | (alpha ? D3DTA_ALPHAREPLICATE : 0));
        Clear(kBackground);
        DrawRect(0, 0, float(kSide), float(kSide), 0xFFFFFFFF);
        ReadFrame();
        frames[decoded][alpha] = frame_;
      }
    }
    context->SetDecodeDxt(decodes);
    device_->SetTexture(0, nullptr);
    texture->Release();
    for (int alpha = 0; alpha < 2; ++alpha) {
      SCOPED_TRACE(alpha ? "alpha" : "colour");
      // Exact where the device decodes; a GPU's own rounding may differ by a step.
      int worst = 0;
      for (std::size_t i = 0; i < frames[0][alpha].size(); ++i)
        worst = std::max(worst, std::abs(int(frames[0][alpha][i]) - int(frames[1][alpha][i])));
      EXPECT_LE(worst, decodes ? 0 : 2);
    }
  }
}

// Once drawn, a managed texture the GL copy holds byte for byte lets its
// own contents go; a lock reads them back, so they are never lost.
TEST_F(GlDeviceBehaviour, DrawnTexturesGiveBackTheirContentsWhenLocked) {
  MakeDevice(8, 8);
  for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_DXT5}) {
    SCOPED_TRACE(format);
    // Level count 0 asks for the full chain, here 8, 4, 2 and 1 pixels a side, so the small levels
    // are checked for their return too.
    IDirect3DTexture8* texture = nullptr;
    // A format the device cannot create is passed over, not counted as a failure.
    if (FAILED(device_->CreateTexture(8, 8, 0, 0, format, D3DPOOL_MANAGED, &texture))) continue;
    std::vector<std::vector<BYTE>> written;
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
      D3DSURFACE_DESC desc;
      texture->GetLevelDesc(level, &desc);
      D3DLOCKED_RECT locked;
      ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
      auto* bytes = static_cast<BYTE*>(locked.pBits);
      // 37 is odd, so the byte values do not repeat within 256 bytes, and 11 * level shifts each
      // level's start: level 0 begins 5, 42, 79 and level 1 begins 16. Bytes moved or taken from
      // another level would show.
      for (UINT i = 0; i < desc.Size; ++i) bytes[i] = BYTE(37 * i + 11 * level + 5);
      written.emplace_back(bytes, bytes + desc.Size);
      texture->UnlockRect(level);
    }
    device_->SetTexture(0, texture);
    Clear(kBackground);
    DrawRect(0, 0, 8, 8, 0xFFFFFFFF);
    device_->SetTexture(0, nullptr);
    auto* memory = static_cast<d3d8::MemoryTexture*>(texture);
    std::shared_ptr<d3d8::GlContext> context = d3d8::GlContext::Acquire();
    // 5:6:5 and decoded blocks are not what GL holds: those stay.
    bool kept = format == D3DFMT_R5G6B5 || (format == D3DFMT_DXT5 && context && context->Limits().decodeDxt);
    // So A8R8G8B8 must have been dropped, R5G6B5 must have been kept, and DXT5 depends on whether
    // the context decodes it. The reads below must succeed either way.
    EXPECT_EQ(memory->ContentsDropped(), !kept);
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
      SCOPED_TRACE(level);
      D3DLOCKED_RECT locked;
      ASSERT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
      const auto* bytes = static_cast<const BYTE*>(locked.pBits);
      // Copied while the lock is held, since the pointer is valid only until the unlock.
      std::vector<BYTE> read(bytes, bytes + written[level].size());
      texture->UnlockRect(level);
      EXPECT_EQ(read, written[level]);
    }
    texture->Release();
  }
}

// A buffer written by one lock and drawn lets its system copy go (GL
// draws from its own); a lock reads the bytes back from GL, a DISCARD lock
// needs none, and a buffer written again keeps its copy from then on, as
// does one of pre-transformed vertices, which GL never holds as they are.
TEST_F(GlDeviceBehaviour, DrawnBuffersGiveBackTheirContentsWhenLocked) {
  MakeDevice(16, 16);
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  D3DMATRIX world = Identity(), projection = Perspective(1, 100);
  device_->SetTransform(D3DTS_WORLD, &world);
  device_->SetTransform(D3DTS_VIEW, &world);
  device_->SetTransform(D3DTS_PROJECTION, &projection);
  // Two quads over the whole screen, the nearer one red; bottom left, top
  // left, bottom right, top right.
  std::vector<LitVertex> quads;
  // Vertices 0 to 3 form the red quad at depth 5 and 4 to 7 the green one at depth 6. At 9 units
  // to each side both reach past the screen's edges, where x equals z.
  for (auto [z, colour] : {std::pair<float, D3DCOLOR>{5, 0xFFFF0000}, {6, 0xFF00FF00}})
    for (auto [x, y] : {std::pair<float, float>{-9, -9}, {-9, 9}, {9, -9}, {9, 9}})
      quads.push_back({x, y, z, 0, 0, -1, colour, 0, 0});
  // Two triangles for each quad, all clockwise on screen so that culling keeps them. The twelve
  // indices are the four primitives the draw below asks for.
  const std::vector<WORD> order = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
  const UINT vertexBytes = UINT(quads.size() * sizeof(LitVertex)), indexBytes = UINT(order.size() * 2);
  IDirect3DVertexBuffer8* vb = nullptr;
  IDirect3DIndexBuffer8* ib = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(vertexBytes, 0, 0x152, D3DPOOL_MANAGED, &vb), D3D_OK);
  ASSERT_EQ(device_->CreateIndexBuffer(indexBytes, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
  BYTE* data = nullptr;
  vb->Lock(0, 0, &data, 0);
  std::memcpy(data, quads.data(), vertexBytes);
  vb->Unlock();
  ib->Lock(0, 0, &data, 0);
  std::memcpy(data, order.data(), indexBytes);
  ib->Unlock();
  auto* vertices = static_cast<d3d8::MemoryVertexBuffer*>(vb);
  auto* indices = static_cast<d3d8::MemoryIndexBuffer*>(ib);
  auto draw = [&]() {
    Clear(kBackground);
    device_->SetVertexShader(0x152);
    device_->SetStreamSource(0, vb, sizeof(LitVertex));
    device_->SetIndices(ib, 0);
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 8, 0, 4), D3D_OK);
    ReadFrame();
  };
  // The flags matter more than the reading: without D3DLOCK_READONLY the lock counts as one for
  // writing, even though nothing is changed here.
  auto read = [](auto* buffer, UINT bytes, DWORD flags) {
    BYTE* locked = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &locked, flags), D3D_OK);
    std::vector<BYTE> contents(locked, locked + bytes);
    buffer->Unlock();
    return contents;
  };
  auto bytesOf = [](const auto& v) {
    const auto* p = reinterpret_cast<const BYTE*>(v.data());
    return std::vector<BYTE>(p, p + v.size() * sizeof v[0]);
  };

  draw();
  EXPECT_PIXEL_NEAR(At(8, 8), 0xFF, 0, 0, 0);
  EXPECT_TRUE(vertices->ContentsDropped());
  EXPECT_TRUE(indices->ContentsDropped());
  // The two buffers are locked differently on purpose: the vertices read-only, the indices with
  // flags 0. The next draw may therefore drop the vertices again but has to keep the indices.
  EXPECT_EQ(read(vb, vertexBytes, D3DLOCK_READONLY), bytesOf(quads));
  EXPECT_EQ(read(ib, indexBytes, 0), bytesOf(order));
  // Read, not written: let go again at the next draw.
  draw();
  EXPECT_TRUE(vertices->ContentsDropped());
  // The index buffer was locked for writing a second time: it stays.
  EXPECT_FALSE(indices->ContentsDropped());

  // One vertex of the near quad moved behind the far one, through a lock
  // of that vertex alone: the rest comes back from GL as it was.
  LitVertex moved = quads[3];
  moved.z = 7;
  // Locks 36 bytes at offset 108 of 288. The system copy has been dropped by now, so the other
  // seven vertices must be fetched back as well, or the next upload would lose them.
  ASSERT_EQ(vb->Lock(3 * sizeof(LitVertex), sizeof(LitVertex), &data, 0), D3D_OK);
  std::memcpy(data, &moved, sizeof moved);
  vb->Unlock();
  draw();
  EXPECT_PIXEL_NEAR(At(1, 14), 0xFF, 0, 0, 0);  // the bottom left still red
  // The near quad's upper right triangle now slants from depth 5 to 7. At this pixel it lies at
  // about 6.1, behind the green quad at 6, while the lower left triangle does not use the moved
  // vertex and stays at 5.
  EXPECT_PIXEL_NEAR(At(14, 1), 0, 0xFF, 0, 0);  // the top right now behind the green one
  EXPECT_FALSE(vertices->ContentsDropped());

  // A DISCARD lock writes everything anew and needs none of the old bytes.
  IDirect3DVertexBuffer8* fresh = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(vertexBytes, 0, 0x152, D3DPOOL_MANAGED, &fresh), D3D_OK);
  fresh->Lock(0, 0, &data, 0);
  std::memcpy(data, quads.data(), vertexBytes);
  fresh->Unlock();
  device_->SetVertexShader(0x152);
  device_->SetStreamSource(0, fresh, sizeof(LitVertex));
  device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  // An assertion, because the DISCARD lock below shows something new only if the system copy is
  // really gone by then.
  ASSERT_TRUE(static_cast<d3d8::MemoryVertexBuffer*>(fresh)->ContentsDropped());
  // All eight vertices change, so a single old byte range surviving the DISCARD lock could show as
  // red. The strip draws the first four.
  for (LitVertex& v : quads) v.color = 0xFF0000FF;
  fresh->Lock(0, 0, &data, D3DLOCK_DISCARD);
  std::memcpy(data, quads.data(), vertexBytes);
  fresh->Unlock();
  Clear(kBackground);
  device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  ReadFrame();
  EXPECT_PIXEL_NEAR(At(8, 8), 0, 0, 0xFF, 0);

  // Pre-transformed vertices are converted from the system copy every draw.
  IDirect3DVertexBuffer8* screen = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(4 * sizeof(ScreenVertex), 0, 0x144, D3DPOOL_MANAGED, &screen), D3D_OK);
  screen->Lock(0, 0, &data, 0);
  const ScreenVertex quad[4] = {{0, 16, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                                {0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                {16, 16, 0.5f, 1, 0xFFFFFFFF, 1, 1},
                                {16, 0, 0.5f, 1, 0xFFFFFFFF, 1, 0}};
  std::memcpy(data, quad, sizeof quad);
  screen->Unlock();
  device_->SetVertexShader(0x144);
  device_->SetStreamSource(0, screen, sizeof(ScreenVertex));
  device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  EXPECT_FALSE(static_cast<d3d8::MemoryVertexBuffer*>(screen)->ContentsDropped());

  device_->SetStreamSource(0, nullptr, 0);
  device_->SetIndices(nullptr, 0);
  screen->Release();
  fresh->Release();
  ib->Release();
  vb->Release();
}

using GlObjectTest = GlDeviceTest;

TEST_F(GlObjectTest, ListsTheUsualSizesUpToTheDesktopInBothFormats) {
  D3DDISPLAYMODE desktop;
  ASSERT_EQ(d3d_->GetAdapterDisplayMode(0, &desktop), D3D_OK);
  UINT count = d3d_->GetAdapterModeCount(0);
  // Index 0 stands for the 32-bit format and 1 for the 16-bit one. The flags stay set once a
  // matching mode has been seen, so the order of the modes and repeated ones do not matter.
  bool has640x400[2] = {}, hasDesktop[2] = {};
  for (UINT i = 0; i < count; ++i) {
    D3DDISPLAYMODE mode;
    ASSERT_EQ(d3d_->EnumAdapterModes(0, i, &mode), D3D_OK);
    ASSERT_TRUE(mode.Format == D3DFMT_X8R8G8B8 || mode.Format == D3DFMT_R5G6B5);
    // Both sides are bounded by the desktop, so the search for 640 x 400 below can succeed only on
    // a desktop at least that large.
    EXPECT_LE(mode.Width, desktop.Width);
    EXPECT_LE(mode.Height, desktop.Height);
    int f = mode.Format == D3DFMT_R5G6B5;
    has640x400[f] = has640x400[f] || (mode.Width == 640 && mode.Height == 400);
    hasDesktop[f] = hasDesktop[f] || (mode.Width == desktop.Width && mode.Height == desktop.Height);
  }
  EXPECT_TRUE(has640x400[0] && has640x400[1]);
  EXPECT_TRUE(hasDesktop[0] && hasDesktop[1]);
  for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) {
    EXPECT_EQ(d3d_->CheckDeviceType(0, D3DDEVTYPE_HAL, format, format, FALSE), D3D_OK);
    EXPECT_EQ(d3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, format, format, D3DFMT_D16), D3D_OK);
  }
  // 32 samples must be refused with this very code, not merely fail.
  EXPECT_EQ(d3d_->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, FALSE, D3DMULTISAMPLE_TYPE(32)),
            D3DERR_NOTAVAILABLE);
  D3DCAPS8 caps;
  ASSERT_EQ(d3d_->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  // These are lower limits: a more capable renderer passes as well.
  EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_TLVERTEXSYSTEMMEMORY);
  EXPECT_GE(caps.VertexShaderVersion, D3DVS_VERSION(1, 0));
  EXPECT_GE(caps.MaxTextureWidth, 1024u);
  EXPECT_GE(caps.MaxSimultaneousTextures, 2u);
}

}  // namespace
}  // namespace d3d8_test
