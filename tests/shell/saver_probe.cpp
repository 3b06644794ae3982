// `oceloft` with the recording Direct3D object in place of the OpenGL one:
// the same windows, messages and orderly end, without pictures. The
// end-to-end scripts drive it on Xvfb where a check needs no rendering.
#include "platform/d3d8/recording/recording_device.h"
#include "shell/entry_point.h"
#include "shell/screen_saver_base.h"

namespace {

// Only the framework: the scene needs media a probe does not carry.
class ProbeSaver : public ScreenSaverBase {};

ProbeSaver g_probe;

}  // namespace

int main(int argc, char** argv) {
  d3d8::ScopedRecordingDirect3D direct3d;
  return RunSaverProcess(g_probe, argc, argv);
}
