/*
 * Builds the tank and each fish species in memory, draws them with the preview renderer and writes
 * the pictures as PNG files into one directory. The tank is drawn from the default camera and from
 * above, and its textures are written beside it. Each species then gets a sheet of four cells and
 * its own texture. The result of each write is gathered into one flag, so a failed picture does
 * not stop the later ones.
 */
#include "tools/mediagen/gallery.h"

#include <cstdio>
#include <filesystem>

#include "tools/mediagen/creatures/fish.h"
#include "tools/mediagen/image/image.h"
#include "tools/mediagen/render/preview_renderer.h"
#include "tools/mediagen/tank/tank.h"
#include "tools/mediagen/tank/tank_layout.h"

namespace mediagen {

bool WriteGallery(const std::string& dir) {
  std::filesystem::create_directories(dir);
  bool ok = true;
  {
    TankAssets tank = BuildTank();
    PreviewRenderer r(800, 600, Hex(0x003700));
    for (const NamedImage& t : tank.textures) r.AddTexture(t.name, &t.image);
    r.Draw(tank.model, 0, {Tank().box.Centre(), 0, 0, 0}, PreviewCamera{}, 150, false);
    // The write stands before `&& ok` so that it still runs after an earlier failure; the other
    // way round, the short circuit would skip it.
    ok = WritePng(r.image(), dir + "/tank_camera.png") && ok;
    PreviewCamera above;
    above.eye = {-120, 700, -155};
    above.pitchDeg = -89.9f;
    PreviewRenderer top(800, 600, Hex(0x003700));
    for (const NamedImage& t : tank.textures) top.AddTexture(t.name, &t.image);
    top.Draw(tank.model, 0, {Tank().box.Centre(), 0, 0, 0}, above, 150, false);
    ok = WritePng(top.image(), dir + "/tank_above.png") && ok;
    std::printf("tank: %zu objects, %zu positions, %zu materials, %zu bones\n", tank.model.objects.size(),
                tank.model.PositionCount(), tank.model.materials.size(), tank.model.bones.size());
    for (const NamedImage& t : tank.textures) ok = WritePng(t.image, dir + "/tex_" + t.name + ".png") && ok;
  }
  for (const FishSpecies& s : AllFishSpecies()) {
    FishAssets fish = BuildFish(s);
    std::string tex = s.name + ".tga";
    PreviewCamera cam;
    cam.eye = {0, 0, -40};
    cam.yawDeg = 90;
    cam.pitchDeg = 0;
    Image sheet(1024, 512, {0.1f, 0.25f, 0.35f, 1});
    const float times[4] = {0, 660, 1320, 1980};
    for (int i = 0; i < 4; ++i) {
      PreviewRenderer r(512, 256, {0.1f, 0.25f, 0.35f, 1});
      r.AddTexture(tex, &fish.texture);
      r.Draw(fish.model, times[i], {{0, 0, 0}, 12, i == 3 ? 180.0f : 0.0f, 0}, cam, 50, true);
      if (i == 2) {
        PreviewCamera top = cam;
        top.eye = {0, 40, -0.01f};
        top.pitchDeg = -90;
        PreviewRenderer t(512, 256, {0.1f, 0.25f, 0.35f, 1});
        t.AddTexture(tex, &fish.texture);
        t.Draw(fish.model, times[i], {{0, 0, 0}, 12, 0, 0}, top, 50, true);
        // The third cell shows the fish from above, so the side view just drawn into r is
        // replaced.
        r = t;
      }
      // Cell i goes to column i % 2 and row i / 2: cell 3 starts at (512, 256) and ends at the
      // sheet's corner.
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x) sheet.At((i % 2) * 512 + x, (i / 2) * 256 + y) = r.image().At(x, y);
    }
    ok = WritePng(sheet, dir + "/fish_" + s.name + ".png") && ok;
    ok = WritePng(fish.texture, dir + "/texture_" + s.name + ".png", true) && ok;
    std::printf("%s: %zu positions, %zu bones\n", s.name.c_str(), fish.model.PositionCount(), fish.model.bones.size());
  }
  return ok;
}

}  // namespace mediagen
