// How fast the Direct3D stand-in's Present lets frames go out, for the
// whole process. By default a device presents at the display's pace: the
// swap waits for the monitor's refresh where the GL driver honours a swap
// interval; where it does not, Present sleeps until the next refresh of
// the monitor its window is on (60 Hz when the rate is unknown), and on a
// software renderer (llvmpipe, softpipe) it keeps to 30 frames a second.
#pragma once

namespace d3d8 {

constexpr long kDisplayPace = -1;

// kDisplayPace, 0 for no pacing at all (no swap interval either), or at
// most that many frames a second.
void SetFrameRateLimit(long framesPerSecond);
long FrameRateLimit();

}  // namespace d3d8
