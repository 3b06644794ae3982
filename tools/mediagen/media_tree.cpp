/*
 * Builds the media and writes it below one output folder, answering whether the writes worked. The
 * fish, the tank and the sounds are made on their own threads while this thread makes the
 * starfish, the fish paths and the overlay pictures. The results are then joined: the models'
 * bounds give the sizes the map needs, the first points of the paths give its starts, and the
 * finished parts are rendered into the pictures that show the aquarium. A write that reports
 * failure does not stop the later ones.
 */
#include "tools/mediagen/media_tree.h"

#include <cstdio>
#include <future>
#include <iterator>
#include <string>

#include "media/media_names.h"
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

// Where an entry of archive 452 or 453 lies in the media tree.
std::string InArchive(const char* archive, std::string entry) {
  // Archive entries may separate folders with backslashes, while the tree on disk uses slashes:
  // entry A\B.jpg of archive 453 becomes 453/A/B.jpg.
  for (char& c : entry)
    if (c == '\\') c = '/';
  return std::string(archive) + "/" + entry;
}

// Writes the mesh and its animation under the same base name. The second write stands to the left
// of the && so that it runs even when the first has failed.
bool WriteModel(const Output& out, const std::string& name, const Model& model) {
  const std::string folder = InArchive("453", media_names::kMeshFolder);
  bool ok = out.WriteBytes(folder + name + ".EMD", ExportMesh(model));
  return out.WriteBytes(folder + name + ".ESA", ExportAnimation(model)) && ok;
}

bool WriteTexture(const Output& out, const std::string& name, const Image& image) {
  std::string path = out.Path(InArchive("453", media_names::kTextureFolder) + name);
  // The name's ending picks the format. The test is case-sensitive, and any name without a ".tga"
  // ending is written as JPEG.
  bool tga = name.size() > 4 && name.compare(name.size() - 4, 4, ".tga") == 0;
  return tga ? WriteTga(image, path) : WriteJpeg(image, path, 90);
}

bool WriteOverlayPictures(const Output& out) {
  bool ok = WriteJpeg(MakeBubbleSprite(),
                      out.Path(InArchive("453", media_names::kBubbleFolder) + media_names::kBubbleTexture), 92);
  // File i shows character i, so the two lists must be equally long. The 1 taken off is the
  // string's closing zero, which leaves 15 characters.
  static_assert(std::size(media_names::kGlyphFiles) == sizeof kGlyphCharacters - 1);
  for (std::size_t i = 0; i < std::size(media_names::kGlyphFiles); ++i) {
    const std::string entry = std::string(media_names::kGlyphFolder) + media_names::kGlyphFiles[i];
    ok = WriteJpeg(MakeClockGlyph(kGlyphCharacters[i]), out.Path(InArchive("452", entry.c_str())), 94) && ok;
  }
  return ok;
}

// A fish from the side on a transparent background, for the icon and the
// About box.
Image Portrait(const FishAssets& fish, const std::string& texture) {
  // The renderer is given the address of the fish's texture, so the fish must stay in place until
  // the drawing is done.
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
  // The futures stand in species order, so fish[i] later belongs to species[i] whichever job
  // finishes first. A job holds a reference to its species entry, and the list outlives the
  // futures.
  std::vector<std::future<FishAssets>> fishJobs;
  for (const FishSpecies& s : species)
    fishJobs.push_back(std::async(std::launch::async, [&s] { return BuildFish(s); }));
  auto tankJob = std::async(std::launch::async, BuildTank);
  // This job writes through the same Output that this thread uses meanwhile. The future is
  // declared after it, so even on an early exit the job is waited for before the Output goes away.
  auto soundJob = std::async(std::launch::async, [&out] { return WriteSounds(out); });
  StarfishAssets starfish = BuildStarfish();
  std::vector<TrackPath> paths = MakeFishPaths();
  bool ok = WriteOverlayPictures(out);

  std::vector<FishAssets> fish;
  // Waits for the jobs one by one; an exception thrown while building a fish comes out here.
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
    // The size below is the height that goes with a width of 24, divided by 1.1: a model 2 wide
    // and 0.5 high gives 0.5 * 24 / 2 / 1.1, about 5.5. The model must have some width, or this
    // divides by zero.
    starfish.model.Bounds(lo, hi);
    // About 24 units across on the sand.
    models.starfishSize = (hi.y - lo.y) * 24 / (hi.x - lo.x) / 1.1f;
    ok = WriteModel(out, kStarfishName, starfish.model) && ok;
    ok = WriteTexture(out, std::string(kStarfishName) + ".jpg", starfish.texture) && ok;
  }
  TankAssets tank = tankJob.get();
  ok = WriteModel(out, "Tank", tank.model) && ok;
  for (const NamedImage& t : tank.textures) ok = WriteTexture(out, t.name, t.image) && ok;

  // Takes the first point of each path, so a path must have at least one.
  std::vector<V3> starts;
  for (const TrackPath& p : paths)
    starts.push_back({p.points[0].position.x, p.points[0].position.y, p.points[0].position.z});
  MapFile map = MakeAquariumMap(models, starts);
  ok = out.WriteBytes(InArchive("453", media_names::kTracks), WriteTracks(paths)) && ok;
  ok = out.WriteBytes(InArchive("453", media_names::kMap), WriteMapFile(map)) && ok;

  // The pictures that show the aquarium are renders of it.
  AquariumParts parts{&tank, &fish, &fishTextures, &starfish, &paths, &map};
  // The parts are pointers to the locals above, which therefore have to stay alive and in place
  // through the three renders.
  Image scene = RenderAquarium(parts, 1024, 768, 0.15f);
  ok = WriteJpeg(MakeLoadingPicture(scene), out.Path(InArchive("452", media_names::kLoadingPicture)), 90) && ok;
  Image small = RenderAquarium(parts, 600, 460, 0.55f);
  ok = WriteBmp(MakePreviewBitmap(small), out.Path(media_names::kPreviewBitmap)) && ok;
  ok = WriteBmp(MakeDialogBitmap(RenderAquarium(parts, 760, 576, 0.8f)), out.Path(media_names::kDialogBitmap)) && ok;
  // The first species is the one shown in the About box and the icon.
  Image portrait = Portrait(fish[0], fishTextures[0]);
  ok = WriteBmp(MakeAboutBitmap(portrait), out.Path(media_names::kAboutBitmap)) && ok;
  std::vector<Image> iconSizes;
  for (const int n : {48, 32, 16}) iconSizes.push_back(MakeIconPicture(portrait, n));
  // This has to come before the 128-pixel picture is added, so that the icon file gets the 48, 32
  // and 16 pixel ones alone.
  ok = WriteIcon(iconSizes, out.Path(media_names::kIcon)) && ok;
  // The same pictures for the desktop's icon theme (the install puts them
  // under share/icons/hicolor), and a large one for menus and launchers.
  iconSizes.push_back(MakeIconPicture(portrait, 128));
  // Size and folder come from the picture itself, as in icon/48x48/oceloft.png.
  for (const Image& icon : iconSizes) {
    const std::string size = std::to_string(icon.width()) + "x" + std::to_string(icon.height());
    ok = WritePng(icon, out.Path("icon/" + size + "/oceloft.png"), true) && ok;
  }

  // get() stands first so that the sounds are waited for, and their result collected, even after
  // an earlier failure.
  ok = soundJob.get() && ok;
  if (!ok) std::fprintf(stderr, "mediagen: could not write the media below %s\n", outDir.c_str());
  return ok;
}

}  // namespace mediagen
