/*
 * Turns interleaved stereo floats into a complete Ogg Vorbis stream in memory. The samples pass
 * through libvorbis in chunks and come out as packets, which libogg gathers into pages that are
 * appended to the result. The three header packets go first, and the page that carries the
 * end-of-stream mark ends the loop.
 */
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>

#include "tools/mediagen/sound/sounds.h"

namespace mediagen {

namespace {

void Append(std::vector<std::uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<std::uint8_t> EncodeVorbis(const Stereo& music, float quality, int serial) {
  std::vector<std::uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Refused settings give an empty result; only vi exists at this point, so only vi is cleared.
  if (vorbis_encode_init_vbr(&vi, 2, kMusicRate, quality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", "Oceloft");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // A fixed serial number: the stream's bytes depend on nothing else.
  ogg_stream_init(&os, serial);

  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  // Flushing forces the headers out at once, so that the audio begins on a fresh page, as Vorbis
  // in Ogg requires.
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) Append(out, page);

  const std::size_t frames = music.frames();
  const std::size_t chunk = 4096;
  std::size_t done = 0;
  bool eos = false;
  while (!eos) {
    // 10000 frames go in as 4096, 4096 and 1808; the next pass finds 0 and announces the end.
    std::size_t n = std::min(chunk, frames - done);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (std::size_t i = 0; i < n; ++i) {
        buffer[0][i] = music.samples[2 * (done + i)];
        buffer[1][i] = music.samples[2 * (done + i) + 1];
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    } else {
      vorbis_analysis_wrote(&vd, 0);  // the end of the stream
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) {
          Append(out, page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
    if (n == 0 && !eos) {
      // Everything has been handed over; flush what is left.
      while (ogg_stream_flush(&os, &page) != 0) {
        Append(out, page);
        if (ogg_page_eos(&page)) eos = true;
      }
      eos = true;
    }
  }
  // Torn down in reverse: the block before the state it belongs to, and vi last because the state
  // refers to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace mediagen
