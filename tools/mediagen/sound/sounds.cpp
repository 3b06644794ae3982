/*
 * Composes the music, encodes its two tracks at the same time, one on a second thread, and writes
 * them and the bubbling, going on to later files after a failed write.
 */
#include "tools/mediagen/sound/sounds.h"

#include <future>

#include "media/media_names.h"

namespace mediagen {

bool WriteSounds(const Output& out) {
  MusicTracks music = ComposeMusic();
  auto intro = std::async(std::launch::async, [&] { return EncodeVorbis(music.intro, 0.3f, 475); });
  const std::vector<std::uint8_t> loop = EncodeVorbis(music.loop, 0.3f, 468);
  bool ok = out.WriteBytes(media_names::kBubblingSound, EncodeWav8(MakeBubbling(), kBubbleRate));
  ok = out.WriteBytes(media_names::kMusicIntro, intro.get()) && ok;
  return out.WriteBytes(media_names::kMusicLoop, loop) && ok;
}

}  // namespace mediagen
