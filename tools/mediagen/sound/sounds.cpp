#include "tools/mediagen/sound/sounds.h"

#include <future>

namespace mediagen {

bool WriteSounds(const Output& out) {
  auto intro = std::async(std::launch::async, [] { return EncodeVorbis(ComposeIntro(), 0.3f, 475); });
  auto loop = std::async(std::launch::async, [] { return EncodeVorbis(ComposeLoop(), 0.3f, 468); });
  bool ok = out.WriteBytes("sound/bubbling.wav", EncodeWav8(MakeBubbling(), kBubbleRate));
  ok = out.WriteBytes("sound/music_intro.ogg", intro.get()) && ok;
  return out.WriteBytes("sound/music_loop.ogg", loop.get()) && ok;
}

}  // namespace mediagen
