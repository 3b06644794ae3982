#include "tools/mediagen/media_tree.h"

#include <cstdio>
#include <future>

#include "paths/track_writer.h"
#include "tools/mediagen/core/output.h"
#include "tools/mediagen/creatures/fish.h"
#include "tools/mediagen/creatures/starfish.h"
#include "tools/mediagen/mesh/model_export.h"
#include "tools/mediagen/pictures/pictures.h"
#include "tools/mediagen/render/aquarium_view.h"
#include "tools/mediagen/render/preview_renderer.h"
#include "tools/mediagen/sound/sounds.h"
#include "tools/mediagen/tank/tank.h"
#include "tools/mediagen/world/aquarium_map.h"
#include "tools/mediagen/world/fish_paths.h"

namespace mediagen {

namespace {

bool WriteModel(const Output& out, const std::string& name, const Model& model) {
  bool ok = out.WriteBytes("453/Meshes/" + name + ".EMD", ExportMesh(model));
  return out.WriteBytes("453/Meshes/" + name + ".ESA", ExportAnimation(model)) && ok;
}

bool WriteTexture(const Output& out, const std::string& name, const Image& image) {
  std::string path = out.Path("453/Texture/" + name);
  bool tga = name.size() > 4 && name.compare(name.size() - 4, 4, ".tga") == 0;
  return tga ? WriteTga(image, path) : WriteJpeg(image, path, 90);
}

bool WriteOverlayPictures(const Output& out) {
  bool ok = WriteJpeg(MakeBubbleSprite(), out.Path("453/Texture/Bubbles.jpg"), 92);
  for (const GlyphFile& g : kGlyphFiles)
    ok = WriteJpeg(MakeClockGlyph(g.character), out.Path(std::string("452/Digits/") + g.fileName), 94) && ok;
  return ok;
}

// A fish from the side on a transparent background, for the icon and the
// About box.
Image Portrait(const FishAssets& fish, const std::string& texture) {
  PreviewRenderer r(512, 320, {0, 0, 0, 1});
  r.AddTexture(texture, &fish.texture);
  PreviewCamera side;
  side.eye = {0, 0, -60};
  side.yawDeg = 90;
  side.pitchDeg = 0;
  r.Draw(fish.model, 0, {{0, 0, 0}, 16, 0, 0}, side, 50, true);
  return r.Cutout();
}

}  // namespace

bool GenerateMediaTree(const std::string& outDir) {
  Output out(outDir);
  // The big pieces are independent: build them side by side.
  const auto& species = AllFishSpecies();
  std::vector<std::future<FishAssets>> fishJobs;
  for (const FishSpecies& s : species) fishJobs.push_back(std::async(std::launch::async, [&s] { return BuildFish(s); }));
  auto tankJob = std::async(std::launch::async, BuildTank);
  auto soundJob = std::async(std::launch::async, [&out] { return WriteSounds(out); });
  StarfishAssets starfish = BuildStarfish();
  std::vector<TrackPath> paths = MakeFishPaths();
  bool ok = WriteOverlayPictures(out);

  std::vector<FishAssets> fish;
  for (auto& job : fishJobs) fish.push_back(job.get());
  MapModels models;
  std::vector<std::string> fishTextures;
  for (std::size_t i = 0; i < species.size(); ++i) {
    V3 lo, hi;
    fish[i].model.Bounds(lo, hi);
    models.fishNames.push_back(species[i].name);
    // The body runs one model unit from nose to tail root.
    models.fishSizes.push_back(FishMapSize(species[i].length, hi.y - lo.y));
    fishTextures.push_back(species[i].name + ".tga");
    ok = WriteModel(out, species[i].name, fish[i].model) && ok;
    ok = WriteTexture(out, fishTextures.back(), fish[i].texture) && ok;
  }
  {
    V3 lo, hi;
    starfish.model.Bounds(lo, hi);
    // About 24 units across on the sand.
    models.starfishSize = (hi.y - lo.y) * 24 / (hi.x - lo.x) / 1.1f;
    ok = WriteModel(out, kStarfishName, starfish.model) && ok;
    ok = WriteTexture(out, std::string(kStarfishName) + ".jpg", starfish.texture) && ok;
  }
  TankAssets tank = tankJob.get();
  ok = WriteModel(out, "Tank", tank.model) && ok;
  for (const NamedImage& t : tank.textures) ok = WriteTexture(out, t.name, t.image) && ok;

  std::vector<V3> starts;
  for (const TrackPath& p : paths) starts.push_back({p.points[0].position.x, p.points[0].position.y, p.points[0].position.z});
  MapFile map = MakeAquariumMap(models, starts);
  ok = out.WriteBytes("453/Data/Cam_Tracks.evd", WriteTracks(paths)) && ok;
  ok = out.WriteBytes("453/Data/Map.emp", WriteMapFile(map)) && ok;

  // The pictures that show the aquarium are renders of it.
  AquariumParts parts{&tank, &fish, &fishTextures, &starfish, &paths, &map};
  Image scene = RenderAquarium(parts, 1024, 768, 0.15f);
  ok = WriteJpeg(MakeLoadingPicture(scene), out.Path("452/Notification/Loader.jpg"), 90) && ok;
  Image small = RenderAquarium(parts, 600, 460, 0.55f);
  ok = WriteBmp(MakePreviewBitmap(small), out.Path("bitmaps/preview.bmp")) && ok;
  ok = WriteBmp(MakeDialogBitmap(RenderAquarium(parts, 760, 576, 0.8f)), out.Path("bitmaps/dialog.bmp")) && ok;
  Image portrait = Portrait(fish[0], fishTextures[0]);
  ok = WriteBmp(MakeAboutBitmap(portrait), out.Path("bitmaps/about.bmp")) && ok;
  ok = WriteIcon({MakeIconPicture(portrait, 48), MakeIconPicture(portrait, 32), MakeIconPicture(portrait, 16)},
                 out.Path("icon/oceloft.ico")) && ok;

  ok = soundJob.get() && ok;
  if (!ok) std::fprintf(stderr, "mediagen: could not write the media below %s\n", outDir.c_str());
  return ok;
}

}  // namespace mediagen
