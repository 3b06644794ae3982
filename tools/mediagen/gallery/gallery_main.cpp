// mediagen_gallery MEDIA_DIR OUT_DIR: pictures of the generated media drawn
// by the program's own renderer (the OpenGL device, the model loader and
// drawer, the aquarium's device state and camera), for a person to look at:
// every model from the camera and from the side, the whole aquarium, every
// texture and glyph, and one contact sheet of them all.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/vector_math.h"
#include "graphics/aquarium_device_state.h"
#include "graphics/vertex_buffer_pool.h"
#include "media/media_archive.h"
#include "media/media_names.h"
#include "media/texture_manager.h"
#include "models/emd_model.h"
#include "paths/camera.h"
#include "paths/track_set.h"
#include "platform/d3d8/frame_capture.h"
#include "platform/d3d8/gl/gl_direct3d.h"
#include "scene/map_file.h"
#include "tools/mediagen/gallery/picture_files.h"
#include "tools/mediagen/image/image.h"
#include "tools/mediagen/image/stroke_font.h"

namespace {

using mediagen::Image;

constexpr UINT kWidth = 1024, kHeight = 768;
constexpr float kRadians = 0.017453292f;

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keeps a whole archive in memory and extracts entries from it by name. blob_ points into bytes_,
// so bytes_ must not change after construction and the object must stay where it was built.
class Archive {
 public:
  explicit Archive(const std::string& path) : bytes_(ReadFile(path)) {
    blob_.data = reinterpret_cast<const BYTE*>(bytes_.data());
    blob_.size = static_cast<DWORD>(bytes_.size());
  }
  bool Extract(const std::string& name, BYTE** data, DWORD* size) {
    return ExtractFile(data, size, name.c_str(), blob_, "oceloft") == 1;
  }
  // Copies an entry into a vector, which then owns the bytes, and releases the extracted block. A
  // failed extraction gives an empty vector; data starts as null, so the free does nothing if no
  // block was handed over.
  std::vector<std::uint8_t> Bytes(const std::string& name) {
    BYTE* data = nullptr;
    DWORD size = 0;
    std::vector<std::uint8_t> out;
    if (Extract(name, &data, &size)) out.assign(data, data + size);
    std::free(data);
    return out;
  }

 private:
  std::string bytes_;
  ResourceBlob blob_{};
};

// Holds the device, the loaded media and the pictures taken so far. The calls must come in the
// order Open, Load, Run, Textures, ContactSheet: loading hands the shared managers work that needs
// their device, Run draws what Load read, Textures decodes the names Load gathered, and the
// contact sheet is laid out from the shots and textures the two steps before it collected.
struct Gallery {
  std::string out;
  IDirect3D8* d3d = nullptr;
  IDirect3DDevice8* device = nullptr;
  // The second archive supplies the map, the tracks, the meshes with their animations, and the
  // textures; the first is read for the digit glyphs alone.
  Archive media452, media453;
  MapFile map;
  // One model for each entry of map.types, in the same order, so a single index serves both lists.
  // Run and Draw rely on the last being the tank and the one before it the starfish.
  std::vector<EmdModel*> models;
  TrackSet* tracks = new TrackSet();
  struct Shot {
    std::string title;
    Image picture;
  };
  std::vector<Shot> shots, textures;
  // Gathered by Load with repeats, since several materials may name the same file; Textures drops
  // the repeats.
  std::vector<std::string> textureNames;

  Gallery(const std::string& mediaDir, std::string outDir)
      : out(std::move(outDir)), media452(mediaDir + "/archives/452.rar"), media453(mediaDir + "/archives/453.rar") {}

  bool Open() {
    d3d = d3d8::CreateGlDirect3D();
    if (!d3d) return false;
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = kWidth;
    p.BackBufferHeight = kHeight;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24X8;
    if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device) != D3D_OK)
      return false;
    // The vertex buffer pool and the texture manager are globals, so they are given this device
    // here, before Load creates any model or texture.
    g_vertexBufferPool.BindDevice(device, 0);
    g_textureManager.InitTextureDevice(d3d, device, D3DFMT_X8R8G8B8, 0);
    ApplyAquariumDeviceState(device, CameraProjectionMatrix());
    return true;
  }

  bool Load() {
    std::vector<std::uint8_t> bytes = media453.Bytes(media_names::kMap);
    if (!ReadMapFile(bytes.data(), bytes.size(), map)) return false;
    bytes = media453.Bytes(media_names::kTracks);
    if (tracks->LoadTracks(nullptr, bytes.data(), bytes.size()) != S_OK) return false;
    for (const MapTypeRecord& type : map.types) {
      auto* m = new EmdModel();
      BYTE* data = nullptr;
      DWORD size = 0;
      // A mesh that cannot be extracted is passed over, yet its model is still added below, which
      // keeps models in step with map.types.
      if (media453.Extract(media_names::kMeshFolder + type.meshName, &data, &size)) m->LoadMesh(nullptr, data, size);
      // The names, before loading the textures puts the manager's records
      // in their place.
      for (const EmdMaterial& mat : m->materials)
        for (const TextureRef* ref : {&mat.texture, &mat.secondTexture})
          if (ref->name[0]) textureNames.push_back(std::string(media_names::kTextureFolder) + ref->name);
      // The model asks for each texture by name through this callback, so it needs no knowledge of
      // the archive. The return value tells it whether the entry was found.
      m->LoadModelTextures([this](const char* name, void** d, std::size_t* s) {
        BYTE* bytes = nullptr;
        DWORD count = 0;
        const bool found = media453.Extract(name, &bytes, &count);
        *d = bytes;
        *s = count;
        return found;
      });
      if (media453.Extract(media_names::kMeshFolder + type.animName, &data, &size))
        m->LoadAnimation(nullptr, data, size);
      models.push_back(m);
    }
    return true;
  }

  // Starts a picture: clears colour and depth, opens the scene and sets the lighting and texture
  // states the models are drawn with. It leaves the view alone, so the caller chooses the camera
  // separately, and it must be paired with End, which closes the scene.
  void Begin(D3DCOLOR clear) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0);
    device->BeginScene();
    // The scene pass's states.
    device->SetRenderState(D3DRS_AMBIENT, 0xFFC3C3C3);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  }

  // Places, poses and draws one model between Begin and End. Placement and pose are stored in the
  // shared model object, so each call sets all of them afresh and nothing carries over from the
  // picture before.
  void Draw(std::size_t type, Vec3 at, float height, float yawDeg, float pitchDeg, float animTime, bool swimmer) {
    EmdModel& m = *models[type];
    bool tank = type + 1 == models.size();
    // For the tank the second texture stage doubles its product. The plain modulate is put back
    // after drawing, as the starfish is drawn straight after the tank in the same scene.
    if (tank) device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
    m.FitToHeight(height);
    m.SetPosition(at.x, at.y, at.z);
    m.rotationOrder = 5;
    // OnPath gives a climbing fish a positive pitch; the sign is turned here for the model's third
    // angle.
    m.SetRotationAngles(0, yawDeg, -pitchDeg);
    m.SetAnimationTime(animTime);
    // The advance is zero, so no elapsed time is added to the moment asked for and the pictures do
    // not depend on how fast they are drawn.
    m.AdvanceAnimation(0);
    m.alphaRef = map.types[type].alphaRef;
    if (swimmer) device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    m.DrawModel(device);
    // Specular light is switched off after each model, so it reaches only those drawn as swimmers.
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
  }

  // Finishes a picture: closes the scene, presents it, reads the pixels back, writes them as a PNG
  // and keeps a copy for the contact sheet. If the read-back fails there is neither a file nor a
  // shot, and the run goes on.
  void End(const std::string& name, const std::string& title) {
    device->EndScene();
    device->Present(nullptr, nullptr, 0, nullptr);
    std::vector<std::uint8_t> rgb;
    UINT w = 0, h = 0;
    if (!d3d8::ReadBackBuffer(device, &rgb, &w, &h)) return;
    d3d8::WritePng((out + "/" + name + ".png").c_str(), rgb.data(), w, h);
    shots.push_back({title, mediagen::FromRgb(rgb, w, h)});
  }

  // A world point `depth` units along the camera's view.
  static Vec3 Ahead(float depth) {
    // The direction is +x tipped 6 degrees down. A depth of 42 gives a point about 41.8 along x
    // from the eye and 4.4 below it.
    return {kCameraEye.x + depth * std::cos(6 * kRadians), kCameraEye.y - depth * std::sin(6 * kRadians), kCameraEye.z};
  }

  void LookFrom(Vec3 eye, Vec3 at) {
    Matrix4 view;
    LookAtMatrix(view, eye, at, {0, 1, 0});
    device->SetTransform(D3DTS_VIEW, &view);
  }

  // Where a fish is a fraction f of the way round its path, and its heading.
  void OnPath(int pathIndex, float f, Vec3& at, float& yaw, float& pitch) {
    // The path is a chain of cubic Bezier segments that share their end points, so segment seg
    // uses the four points from 3 * seg on. The whole part of s picks the segment and the rest the
    // place in it, with the curve parameter running from 1 down to 0. With 4 segments and f = 0.3,
    // s is 1.2, seg is 1, t is 0.8 and q is points[3].
    const TrackPath& path = tracks->paths[pathIndex];
    float s = f * path.segmentCount;
    // At f = 1 the whole part equals segmentCount; the limit keeps to the last segment, where t
    // becomes 0.
    int seg = std::min(path.segmentCount - 1, static_cast<int>(s));
    float t = 1 - (s - seg);
    const TrackPoint* q = &path.points[3 * seg];
    auto point = [&](float u) { return BezierPoint(u, q[0].position, q[1].position, q[2].position, q[3].position); };
    at = point(t);
    // The heading comes from two samples close on either side, held within 0..1 so that both stay
    // on this segment. As t falls along the path, a lies ahead and b behind, so a minus b points
    // the way the fish swims.
    Vec3 a = point(std::max(0.0f, t - 0.02f)), b = point(std::min(1.0f, t + 0.02f));
    Vec3 d{a.x - b.x, a.y - b.y, a.z - b.z};
    yaw = std::atan2(d.z, d.x) / kRadians;
    pitch = std::atan2(d.y, std::hypot(d.x, d.z)) / kRadians;
  }

  // Takes every rendered picture, in the order the contact sheet shows them. Each one sets its
  // camera, then calls Begin, Draw for one or more models, and End.
  void Run() {
    // Fish share one index between types and instances. The last two do not: the types end with
    // the starfish and then the tank, while the instances hold the tank at 11 and the starfish at
    // 12. At least two types are needed, as the subtraction is unsigned.
    const std::size_t fishCount = models.size() - 2, star = models.size() - 2, tank = models.size() - 1;
    const MapInstanceRecord& tankPlace = map.instances[11];
    const MapInstanceRecord& starPlace = map.instances[12];
    // The whole aquarium at three moments.
    for (int moment = 0; moment < 3; ++moment) {
      SetCameraView(device);
      Begin(0xFF003700);
      for (std::size_t i = 0; i < fishCount; ++i) {
        Vec3 at;
        float yaw, pitch;
        // Each fish is 0.09 of a path further on than the one before, and each moment adds 0.23.
        // fmod brings the sum back below 1: fish 7 at moment 2 gives 1.09, which becomes 0.09.
        OnPath(map.instances[i].pathIndex, std::fmod(0.23f * moment + 0.09f * i, 1.0f), at, yaw, pitch);
        Draw(i, at, map.instances[i].size * 1.1f, yaw, pitch, 700.0f * moment + 190.0f * i, true);
      }
      Draw(tank, tankPlace.position, tankPlace.size * 1.1f, 0, 0, 3000.0f * moment, false);
      Draw(star, starPlace.position, starPlace.size * 1.1f, 0, 0, 20000.0f * moment, false);
      End("aquarium_" + std::to_string(moment + 1), "the aquarium");
    }
    // Each fish close up: three-quarter view from the camera, and its side.
    for (std::size_t i = 0; i < fishCount; ++i) {
      // The name up to its first dot; without a dot, find returns npos and the whole name is kept.
      const std::string name = map.types[i].meshName.substr(0, map.types[i].meshName.find('.'));
      for (int view = 0; view < 2; ++view) {
        SetCameraView(device);
        Begin(0xFF1E3C5A);
        Draw(i, Ahead(42), 16, view == 0 ? 125.0f : 90.0f, view == 0 ? 8.0f : 0.0f, 900, true);
        End("fish_" + name + (view == 0 ? "_camera" : "_side"), name);
      }
    }
    // The starfish from the camera and from above.
    SetCameraView(device);
    Begin(0xFF1E3C5A);
    Draw(star, Ahead(40), 4, 20, 0, 5000, false);
    End("starfish_camera", "starfish");
    Vec3 c = Ahead(40);
    // The eye stands 0.01 off the vertical through the target. Looking exactly along the up vector
    // (0, 1, 0) would leave the view matrix without a sideways axis.
    LookFrom({c.x - 0.01f, c.y + 40, c.z}, c);
    Begin(0xFF1E3C5A);
    Draw(star, c, 4, 20, 0, 30000, false);
    End("starfish_above", "starfish from above");
    // The tank alone from the camera, and from its left side, outside the
    // wall (whose inner face alone is drawn).
    SetCameraView(device);
    Begin(0xFF003700);
    Draw(tank, tankPlace.position, tankPlace.size * 1.1f, 0, 0, 0, false);
    End("tank_camera", "tank");
    Vec3 t = tankPlace.position;
    LookFrom({t.x - 40, t.y + 60, t.z + 480}, {t.x, t.y - 40, t.z});
    Begin(0xFF003700);
    Draw(tank, tankPlace.position, tankPlace.size * 1.1f, 0, 0, 4000, false);
    End("tank_side", "tank from the side");
    SetCameraView(device);
  }

  // Decodes each distinct texture, writes it with its alpha and keeps it for the contact sheet,
  // then adds the glyphs, which get no files of their own. A texture that cannot be decoded is
  // reported and passed over.
  void Textures() {
    std::vector<std::string> names = {"Texture\\Bubbles.jpg"};
    names.insert(names.end(), textureNames.begin(), textureNames.end());
    // Repeats are blanked rather than erased, so the first use of each name keeps its place and
    // the loop below skips the blanks.
    for (std::size_t i = 0; i < names.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (names[i] == names[j]) names[i].clear();
    std::filesystem::create_directories(out + "/textures");
    for (const std::string& n : names) {
      if (n.empty()) continue;
      Image img;
      if (!mediagen::DecodePicture(media453.Bytes(n), img)) {
        std::fprintf(stderr, "mediagen_gallery: %s cannot be decoded\n", n.c_str());
        continue;
      }
      // Drops the folder, so "Texture\\Bubbles.jpg" is written as Bubbles.jpg.png. A name without
      // a backslash stays whole, because npos + 1 wraps to 0.
      std::string file = n.substr(n.find('\\') + 1);
      mediagen::WritePng(img, out + "/textures/" + file + ".png", true);
      textures.push_back({file, img});
    }
    const char* glyphs[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ddot", "dot", "A", "M", "P"};
    for (const char* g : glyphs) {
      Image img;
      if (mediagen::DecodePicture(media452.Bytes(std::string("Digits\\digit_") + g + ".jpg"), img))
        textures.push_back({std::string("digit_") + g, img});
    }
  }

  void ContactSheet() {
    // Renders in rows of four, then the textures and glyphs in rows of ten.
    const int cw = 320, ch = 240, tw = 128;
    // Adding one less than the row length rounds up, so a part-filled row still gets its height:
    // 29 shots need 8 rows.
    int renderRows = static_cast<int>((shots.size() + 3) / 4);
    int texRows = static_cast<int>((textures.size() + 9) / 10);
    Image sheet(4 * cw + 50, renderRows * (ch + 24) + texRows * (tw + 24) + 20, mediagen::Hex(0x101820));
    for (std::size_t i = 0; i < shots.size(); ++i) {
      // Shot 5 falls in column 1 of row 1, at x = 340 and y = 274.
      int x = 10 + static_cast<int>(i % 4) * (cw + 10), y = 10 + static_cast<int>(i / 4) * (ch + 24);
      Image thumb = shots[i].picture.Resized(cw, ch);
      for (int py = 0; py < ch; ++py)
        for (int px = 0; px < cw; ++px) sheet.At(x + px, y + py) = thumb.At(px, py);
    }
    int top = 10 + renderRows * (ch + 24);
    for (std::size_t i = 0; i < textures.size(); ++i) {
      int x = 10 + static_cast<int>(i % 10) * (tw + 5), y = top + static_cast<int>(i / 10) * (tw + 24);
      Image thumb = textures[i].picture.Resized(tw, tw);
      for (int py = 0; py < tw; ++py)
        for (int px = 0; px < tw; ++px) {
          // Transparent parts over a checker, so alpha shows.
          bool light = ((px / 8) + (py / 8)) % 2 == 0;
          mediagen::Rgba back = light ? mediagen::Hex(0x505860) : mediagen::Hex(0x383E44);
          const mediagen::Rgba& p = thumb.At(px, py);
          // The picture's alpha serves as the mixing weight, and its own alpha is replaced by 1 so
          // that the sheet stays opaque.
          sheet.At(x + px, y + py) = mediagen::MixColour(back, {p.r, p.g, p.b, 1}, p.a);
        }
    }
    mediagen::WriteJpeg(sheet, out + "/contact_sheet.jpg", 88);
  }
};

}  // namespace

// Returns 2 for wrong arguments, 1 when the device or the media fail, and 0 otherwise, even if
// single textures could not be decoded.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mediagen_gallery MEDIA_DIR OUT_DIR\n");
    return 2;
  }
  std::filesystem::create_directories(argv[2]);
  Gallery g(argv[1], argv[2]);
  if (!g.Open()) {
    std::fprintf(stderr, "mediagen_gallery: no OpenGL device\n");
    return 1;
  }
  if (!g.Load()) {
    std::fprintf(stderr, "mediagen_gallery: the media in %s cannot be read\n", argv[1]);
    return 1;
  }
  g.Run();
  g.Textures();
  g.ContactSheet();
  std::printf("mediagen_gallery: %zu renders, %zu pictures in %s\n", g.shots.size(), g.textures.size(), argv[2]);
  return 0;
}
