/*
 * Runs a TextureManager against a recording Direct3D device and judges it by the entries it keeps
 * and the device calls it makes. In the fixture, Start has to come first: it creates the device,
 * binds the manager to it and clears the log. Load then feeds in small pictures from memory, and
 * the tests compare the returned references, the manager's table and the log. The last test does
 * without the fixture to cover a manager that has no device.
 */
#include "media/texture_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/recording_device.h"

namespace {

using testing::HasSubstr;

// `textures` is declared after `scoped`, so the manager is destroyed before the Direct3D object it
// was given.
class TextureManagerTest : public testing::Test {
 protected:
  // A device of an adapter with or without DXT, and a manager bound to it.
  void Start(bool dxt = true, std::vector<D3DFORMAT> textureFormats = {}) {
    d3d8::RecordingSetup setup;
    setup.adapters = {d3d8::FakeAdapter({{800, 600, 60, D3DFMT_X8R8G8B8}}, dxt)};
    // A list given here replaces the formats that FakeAdapter chose from `dxt`; an empty one keeps
    // them.
    if (!textureFormats.empty()) setup.adapters[0].textureFormats = textureFormats;
    scoped = std::make_unique<d3d8::ScopedRecordingDirect3D>(setup);
    device = MakeRecordingDevice(*scoped, 800, 600);
    ASSERT_NE(device, nullptr);
    textures->InitTextureDevice(scoped->object, device, D3DFMT_X8R8G8B8, 5);
    // Creating the device and probing its formats are logged too; clearing them lets a test see
    // only its own calls.
    recording().Log().Clear();
  }
  void TearDown() override {
    // The device is null when Start was never reached or could not create one.
    if (device) device->Release();
  }
  d3d8::RecordingDevice& recording() { return *d3d8::AsRecording(device); }
  TextureRef Load(const char* name, const char* folder, bool reuse = true, const std::vector<BYTE>& file = {}) {
    // An empty `file` stands for an opaque 8 x 8 picture of 24 bits, so a picture of no bytes
    // cannot be tried through this helper.
    const std::vector<BYTE> data = file.empty() ? SolidTga(8, 8, 0xFF204060) : file;
    return textures->LoadTextureFromMemory(data.data(), UINT(data.size()), name, folder, reuse);
  }
  D3DFORMAT FormatOf(const TextureRef& ref) {
    // The entry must have a texture; one whose load failed holds a null pointer.
    D3DSURFACE_DESC desc = {};
    textures->Entry(ref.index).texture->GetLevelDesc(0, &desc);
    return desc.Format;
  }
  // Counts attempts since the log was cleared, as a refused CreateTexture is logged as well.
  int CreatedTextures() { return int(recording().Log().Only(d3d8::Call::kCreateTexture).size()); }

  std::unique_ptr<d3d8::ScopedRecordingDirect3D> scoped;
  IDirect3DDevice8* device = nullptr;
  std::unique_ptr<TextureManager> textures = std::make_unique<TextureManager>();
};

TEST_F(TextureManagerTest, ProbesTheDeviceFormats) {
  Start(true);
  EXPECT_TRUE(textures->compressedAvailable());
  EXPECT_EQ(textures->compressedFormat(), D3DFMT_DXT5);
  EXPECT_EQ(textures->fallbackFormat(), D3DFMT_A1R5G5B5);
  EXPECT_EQ(textures->maxTextureSize(), 4096u);

  // Start overwrites `device` without releasing it, so the first one is released by hand. The
  // manager bound to it is replaced before Start replaces the Direct3D object.
  TearDown();
  textures = std::make_unique<TextureManager>();
  // The list decides here, so DXT is found although the flag is false. DXT3 is offered too, which
  // shows that DXT1 is preferred to it, and the missing A1R5G5B5 moves the fallback on to R5G6B5.
  Start(false, {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_DXT1, D3DFMT_DXT3});
  EXPECT_EQ(textures->compressedFormat(), D3DFMT_DXT1);  // DXT5 and DXT4 are missing
  EXPECT_EQ(textures->fallbackFormat(), D3DFMT_R5G6B5);
}

TEST_F(TextureManagerTest, ReuseSharesOneTexturePerNameAndFolder) {
  Start();
  const TextureRef first = Load("stone2.jpg", "Texture\\");
  const TextureRef again = Load("stone2.jpg", "Texture\\");
  EXPECT_EQ(first.index, 0);
  EXPECT_EQ(again.index, 0);
  EXPECT_EQ(CreatedTextures(), 1);
  EXPECT_STREQ(again.name, "");
  EXPECT_STREQ(again.folder, "stone2.jpg");  // the file name travels in the second text

  // Reuse needs the same name and folder and has to be asked for. The five loads therefore give
  // the indices 0, 0, 1, 2 and 3: four entries and four textures.
  EXPECT_EQ(Load("stone2.jpg", "Texture\\", false).index, 1);
  EXPECT_EQ(Load("stone2.jpg", "Digits\\").index, 2);
  EXPECT_EQ(Load("Stone2.jpg", "Texture\\").index, 3);  // names compare with case
  EXPECT_EQ(textures->count(), 4);
  EXPECT_EQ(CreatedTextures(), 4);
}

TEST_F(TextureManagerTest, PicturesWithoutAlphaAreCompressed) {
  struct Case {
    const char* name;
    int bits;
    D3DFORMAT format;
  };
  // The bytes are a TGA picture in every case, so the name matters as well as the depth: dno.jpg
  // and vod1.tga hold the same 24-bit picture, yet only the first is compressed. The 32-bit ones
  // keep their alpha uncompressed.
  const Case withDxt[] = {
      {"dno.jpg", 24, D3DFMT_DXT5},      {"Bubbles.BMP", 24, D3DFMT_DXT5},  {"vod1.tga", 24, D3DFMT_X8R8G8B8},
      {"fish.TGA", 32, D3DFMT_A8R8G8B8}, {"glow.dds", 32, D3DFMT_A8R8G8B8}, {"", 24, D3DFMT_DXT5},
  };
  Start(true);
  for (const Case& c : withDxt) {
    // Without reuse each case creates its own texture.
    const TextureRef ref = Load(c.name, "Texture\\", false, SolidTga(8, 8, 0x80FFFFFF, c.bits));
    EXPECT_EQ(FormatOf(ref), c.format) << c.name;
  }

  TearDown();
  textures = std::make_unique<TextureManager>();
  Start(false);
  EXPECT_FALSE(textures->compressedAvailable());
  EXPECT_EQ(FormatOf(Load("dno.jpg", "Texture\\")), D3DFMT_X8R8G8B8);
  EXPECT_EQ(FormatOf(Load("fish.tga", "Texture\\", true, SolidTga(8, 8, 0x80FFFFFF, 32))), D3DFMT_A8R8G8B8);
}

TEST_F(TextureManagerTest, ARefusedPictureIsRetriedSmallIn16Bits) {
  Start();
  // Refuses whatever is wider than 256, so the 512 x 512 picture fails at full size and succeeds
  // once reduced.
  recording().textureAnswer = [](UINT width, UINT, D3DFORMAT) {
    return width > 256 ? D3DERR_OUTOFVIDEOMEMORY : D3D_OK;
  };
  const TextureRef ref = Load("tank.jpg", "Texture\\", true, SolidTga(512, 512, 0xFF102030));
  EXPECT_TRUE(textures->Entry(ref.index).loaded);
  // 0x35545844 is DXT5 and 0x19 is A1R5G5B5, the two formats found by probing. Other attempts may
  // be logged as well, and the order is not checked.
  EXPECT_THAT(CallsFrom(recording().Log(), "CreateTexture"),
              testing::IsSupersetOf(
                  {"CreateTexture(512, 512, 0, 0, 0x35545844, 1)", "CreateTexture(256, 256, 0, 0, 0x19, 1)"}));
}

TEST_F(TextureManagerTest, AFailedPictureWarnsAndLeavesAnEntryWithoutTexture) {
  struct Case {
    const char* name;
    HRESULT refusal;  // what the device answers to every texture, D3D_OK for none
    std::vector<BYTE> file;
    const char* box;
  };
  // The three ways to fail are data that cannot be decoded, too little video memory, which has a
  // message of its own, and any other refusal. The messages are compared letter for letter,
  // spelling included.
  const Case cases[] = {
      {"broken.jpg",
       D3D_OK,
       {0xFF, 0xD8, 0xFF, 0x00, 0x01},
       "[Warning!] Texture broken.jpg not loaded. There why some objects will be white color.\n"},
      {"big.jpg", D3DERR_OUTOFVIDEOMEMORY, SolidTga(8, 8, 0xFF000000),
       "[Warning!] Not enought video memory to load big.jpg. There why some objects will be white color.\n"},
      {"odd.jpg", D3DERR_NOTAVAILABLE, SolidTga(8, 8, 0xFF000000),
       "[Warning!] Texture odd.jpg not loaded. There why some objects will be white color.\n"},
  };
  Start();
  for (const Case& c : cases) {
    // The answer refers to this pass's case and is set anew in each pass.
    recording().textureAnswer = [&](UINT, UINT, D3DFORMAT) { return c.refusal; };
    testing::internal::CaptureStderr();
    const TextureRef ref = Load(c.name, "Texture\\", true, c.file);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.box);
    // A failed load still takes the next place in the table, which stays marked as in use.
    ASSERT_EQ(ref.index, textures->count() - 1);
    EXPECT_EQ(textures->Entry(ref.index).texture, nullptr);
    EXPECT_FALSE(textures->Entry(ref.index).loaded);
    EXPECT_TRUE(textures->Entry(ref.index).inUse);

    // Binding it leaves the stage empty.
    recording().Log().Clear();
    textures->BindTexture(0, ref);
    EXPECT_THAT(recording().Log().Texts(), testing::ElementsAre("SetTexture(0, null)"));
  }
}

TEST_F(TextureManagerTest, BindingSetsKnownEntriesOnStagesZeroToSeven) {
  Start();
  const TextureRef ref = Load("stone2.jpg", "Texture\\");
  // A default reference means no texture: on a valid stage it clears the stage, on stage 8 it is
  // ignored.
  TextureRef none;
  TextureRef beyond = ref;
  // The three bad indices differ: 1000 is the first past the whole table, 1 is inside it but past
  // the single entry, and -2 is negative without meaning no texture.
  beyond.index = 1000;
  TextureRef notYet = ref;
  notYet.index = 1;
  TextureRef negative = ref;
  negative.index = -2;
  recording().Log().Clear();

  textures->BindTexture(7, ref);
  textures->BindTexture(1, none);
  textures->BindTexture(8, ref);
  textures->BindTexture(8, none);
  textures->BindTexture(0, beyond);
  textures->BindTexture(0, notYet);
  textures->BindTexture(0, negative);
  // Only the first two reach the device; the others leave the stages alone.
  EXPECT_THAT(recording().Log().Texts(), testing::ElementsAre("SetTexture(7, texture#1)", "SetTexture(1, null)"));
}

TEST_F(TextureManagerTest, TheTableHoldsAThousandEntries) {
  Start();
  const std::vector<BYTE> pixel = SolidTga(1, 1, 0xFFFFFFFF);
  // Reuse is off, or all the loads would share entry 0 and the table would never fill.
  for (int i = 0; i < TextureManager::kMaxTextures; ++i) {
    ASSERT_EQ(textures->LoadTextureFromMemory(pixel.data(), UINT(pixel.size()), "dot.bmp", "", false).index, i);
  }
  // The load after the thousandth adds nothing and returns -1, but the reference still carries the
  // file name.
  const TextureRef refused = textures->LoadTextureFromMemory(pixel.data(), UINT(pixel.size()), "dot.bmp", "", false);
  EXPECT_EQ(refused.index, -1);
  EXPECT_STREQ(refused.folder, "dot.bmp");
  EXPECT_EQ(textures->count(), 1000);
  // Reuse still finds what is there.
  EXPECT_EQ(textures->LoadTextureFromMemory(pixel.data(), UINT(pixel.size()), "dot.bmp", "", true).index, 0);
}

TEST_F(TextureManagerTest, LongNamesAreCutAt127Characters) {
  Start();
  // The name has 154 characters, so the cut falls among the n's and the extension is lost.
  const std::string longName = std::string(150, 'n') + ".jpg";
  const std::string longFolder = std::string(300, 'f');
  const TextureRef ref = Load(longName.c_str(), longFolder.c_str());
  EXPECT_EQ(std::string(ref.folder), longName.substr(0, 127));
  EXPECT_EQ(std::string(textures->Entry(ref.index).name), longName.substr(0, 127));
  EXPECT_EQ(std::string(textures->Entry(ref.index).folder), longFolder.substr(0, 127));
  // The cut name is the name: one that differs only beyond it is the same.
  const std::string sameStart = std::string(150, 'n') + ".bmp";
  EXPECT_EQ(Load(sameStart.c_str(), longFolder.c_str()).index, ref.index);
}

TEST_F(TextureManagerTest, ReleasingFreesEveryTextureButKeepsTheEntries) {
  Start();
  const TextureRef a = Load("a.jpg", "");
  Load("b.jpg", "");
  IDirect3DTexture8* texture = textures->Entry(a.index).texture;
  // This extra reference keeps the texture alive past the release. Dropping it then leaves 0,
  // which proves that the manager gave up its own.
  texture->AddRef();
  textures->ReleaseAllTextures();
  EXPECT_EQ(texture->Release(), 0u);
  EXPECT_EQ(textures->count(), 2);
  EXPECT_EQ(textures->Entry(1).texture, nullptr);
  EXPECT_FALSE(textures->Entry(1).loaded);
  textures->ReleaseAllTextures();  // twice is harmless
}

TEST(TextureManager, WithoutADeviceNothingHappens) {
  auto textures = std::make_unique<TextureManager>();
  const std::vector<BYTE> file = SolidTga(2, 2, 0xFFFFFFFF);
  const TextureRef ref = textures->LoadTextureFromMemory(file.data(), UINT(file.size()), "Screen", "", false);
  // With no device the load adds no entry, yet the name is still returned in the second text.
  EXPECT_EQ(ref.index, -1);
  EXPECT_STREQ(ref.folder, "Screen");
  EXPECT_EQ(textures->count(), 0);
  textures->BindTexture(0, ref);
  textures->InitTextureDevice(nullptr, nullptr, D3DFMT_X8R8G8B8, 0);
  EXPECT_EQ(textures->device(), nullptr);
}

}  // namespace
