/*
 * Synthesises tones as Ogg Vorbis or WAV bytes, and captures and measures the 16-bit PCM that
 * SDL's disk driver writes. WavTone makes raw samples and hands them to Wav for the header, while
 * OggTone runs the whole encoder itself. For playback, CaptureOutput has to run before SDL's audio
 * starts; WaitForSound then polls the growing file, ReadPcm loads it and Left cuts out a window
 * for Frequency and Rms. The helpers on integer samples take interleaved stereo and look at the
 * left channel alone, so frame f sits at index f * 2.
 */
#include "audio/sound_fixtures.h"

#include <vorbis/vorbisenc.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace fixtures {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Copies the page at once, because its header and body point into libogg's own storage, which
// later calls on the stream reuse.
void Append(std::vector<std::uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Writes the lowest byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

std::vector<std::uint8_t> OggTone(double frequency, double seconds, int rate, int channels, double amplitude) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.5f) != 0) throw std::runtime_error("vorbis_encode_init_vbr");
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  ogg_packet header, headerComment, headerCode;
  // A Vorbis decoder needs these three packets, in this order, before any audio packet.
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  std::vector<std::uint8_t> out;
  // Flushing the headers out here makes the audio start on a fresh page, as Vorbis in Ogg
  // requires.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);

  const long frames = std::lround(seconds * rate);
  long done = 0;
  bool finished = false;
  while (!finished) {
    // Feeds at most 1024 frames a turn: 2500 frames go in as 1024, 1024 and 452, and the next turn
    // gets 0, which takes the end-of-stream branch.
    const long n = std::min<long>(1024, frames - done);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (long i = 0; i < n; ++i) {
        // The phase comes from the absolute frame number, so the wave runs on without a jump
        // between blocks.
        const double v = amplitude * std::sin(2 * kPi * frequency * static_cast<double>(done + i) / rate);
        for (int c = 0; c < channels; ++c) buffer[c][i] = static_cast<float>(v);
      }
      done += n;
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    } else {
      // A count of zero tells the encoder that the input is over. It then marks its last packet,
      // and the page carrying that mark is what sets finished; without this call the loop would
      // not end.
      vorbis_analysis_wrote(&dsp, 0);
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      // No packet is asked for here, since the bitrate engine collects the block and hands out the
      // packets below.
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          Append(out, page);
          if (ogg_page_eos(&page)) finished = true;
        }
      }
    }
  }
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

std::vector<std::uint8_t> Wav(int rate, int channels, int bits, const std::vector<std::uint8_t>& samples) {
  std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F'};
  // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of format chunk and 8 of
  // data header make 36. With 16 sample bytes the field holds 52 and the file is 60 bytes long.
  Put32(out, static_cast<std::uint32_t>(36 + samples.size()));
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<std::uint16_t>(channels));
  Put32(out, static_cast<std::uint32_t>(rate));
  // Bytes per second, then bytes per frame: 22050 Hz stereo at 16 bits gives 88200 and 4.
  Put32(out, static_cast<std::uint32_t>(rate * channels * bits / 8));
  Put16(out, static_cast<std::uint16_t>(channels * bits / 8));
  Put16(out, static_cast<std::uint16_t>(bits));
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, static_cast<std::uint32_t>(samples.size()));
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

std::vector<std::uint8_t> WavTone(double frequency, double seconds, int rate, int channels, int bits,
                                  double amplitude) {
  std::vector<std::uint8_t> samples;
  const long frames = std::lround(seconds * rate);
  for (long i = 0; i < frames; ++i) {
    const double v = amplitude * std::sin(2 * kPi * frequency * static_cast<double>(i) / rate);
    for (int c = 0; c < channels; ++c) {
      if (bits == 8) {
        // Unsigned 8-bit samples rest at 128, so an amplitude of 0.8 swings between 26 and 230.
        samples.push_back(static_cast<std::uint8_t>(std::lround(128 + v * 127)));
      } else {
        Put16(samples, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))));
      }
    }
  }
  return Wav(rate, channels, bits, samples);
}

std::vector<float> Left(const std::vector<std::int16_t>& stereo, std::size_t first, std::size_t count) {
  std::vector<float> out;
  // Stops at the end of the recording, so the window can come back shorter than count, or empty.
  for (std::size_t f = first; f < first + count && f * 2 < stereo.size(); ++f) {
    out.push_back(static_cast<float>(stereo[f * 2]) / 32768.0f);
  }
  return out;
}

double Frequency(const std::vector<float>& samples, int rate) {
  int crossings = 0;
  std::size_t firstCrossing = 0;
  std::size_t lastCrossing = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    // Counts upward crossings only, which gives one per cycle of a plain tone.
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      if (crossings == 0) firstCrossing = i;
      lastCrossing = i;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  // The crossings enclose one cycle fewer than their number. With 441 of them 100 samples apart at
  // 44100 Hz, 440 * 44100 / 44000 gives 441 Hz.
  return static_cast<double>(crossings - 1) * rate / static_cast<double>(lastCrossing - firstCrossing);
}

double Rms(const std::vector<float>& samples) {
  double sum = 0;
  for (float v : samples) sum += static_cast<double>(v) * v;
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

std::size_t FirstSound(const std::vector<std::int16_t>& stereo, int threshold) {
  for (std::size_t f = 0; f * 2 < stereo.size(); ++f) {
    // The sample is widened to int first, so -32768 has a valid absolute value.
    if (std::abs(stereo[f * 2]) > threshold) return f;
  }
  return stereo.size() / 2;
}

std::size_t LongestQuiet(const std::vector<std::int16_t>& stereo, std::size_t first, std::size_t last, int threshold) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (std::size_t f = first; f < last && f * 2 < stereo.size(); ++f) {
    // One loud frame ends the run. A tone also dips within the threshold around its zero
    // crossings, so short runs are normal in unbroken sound.
    run = std::abs(stereo[f * 2]) <= threshold ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

void CaptureOutput(const std::string& file) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
}

std::vector<std::int16_t> ReadPcm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An odd last byte is dropped, and a file that can't be opened gives an empty result.
  std::vector<std::int16_t> out(bytes.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Each byte passes through an unsigned type, because a signed char of 0xFF would spread its
    // sign over the high byte.
    out[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i * 2]) |
                                       static_cast<std::uint8_t>(bytes[i * 2 + 1]) << 8);
  }
  return out;
}

bool WaitForSound(const std::string& path, std::size_t frames) {
  // The file grows while it is read (as fast as the mixer goes): each look
  // reads only the whole frames written since the last one, never "to the
  // end", which a fast writer can keep ahead of.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  std::uintmax_t consumed = 0;
  std::size_t audible = 0;  // frames from the first audible one on
  bool heard = false;
  std::vector<char> chunk;
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A file that does not exist yet sets error and is simply looked for again after the pause.
    if (!error && size / 4 > consumed / 4) {
      chunk.resize(static_cast<std::size_t>((size / 4 - consumed / 4) * 4));
      std::ifstream in(path, std::ios::binary);
      in.seekg(static_cast<std::streamoff>(consumed));
      in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      // Trimming a short read to whole 4-byte frames keeps consumed on a frame boundary, so left
      // and right can't swap on the next look.
      chunk.resize(static_cast<std::size_t>(in.gcount()) / 4 * 4);
      consumed += chunk.size();
      for (std::size_t at = 0; at < chunk.size(); at += 4) {
        const auto left = static_cast<std::int16_t>(static_cast<std::uint8_t>(chunk[at]) |
                                                    static_cast<std::uint8_t>(chunk[at + 1]) << 8);
        heard = heard || std::abs(left) > 200;  // FirstSound's threshold
        if (heard) ++audible;
      }
      if (audible >= frames) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TempFolder::TempFolder() {
  // mkdtemp replaces the X characters in this buffer, so afterwards the string holds the real
  // folder name.
  std::string pattern = (std::filesystem::temp_directory_path() / "oceloft-sound-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::Entries(const std::string& prefix) const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

}  // namespace fixtures
