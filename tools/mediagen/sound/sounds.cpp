#include "tools/mediagen/sound/sounds.h"

#include <future>

namespace mediagen {

bool WriteSounds(const Output& out) {
  MusicTracks music = ComposeMusic();
  auto intro = std::async(std::launch::async, [&] { return EncodeVorbis(music.intro, 0.3f, 475); });
  const std::vector<std::uint8_t> loop = EncodeVorbis(music.loop, 0.3f, 468);
  bool ok = out.WriteBytes("sound/bubbling.wav", EncodeWav8(MakeBubbling(), kBubbleRate));
  ok = out.WriteBytes("sound/music_intro.ogg", intro.get()) && ok;
  return out.WriteBytes("sound/music_loop.ogg", loop) && ok;
}

}  // namespace mediagen
