/*
 * Plays Ogg Vorbis from a block of memory through vorbisfile callbacks that share one read
 * position, and turns WAV bytes into floats all at once. A stream must come from Open; Read then
 * drains pending_, has Refill decode the next chunk when that runs dry, and copies the frames or
 * sends them through the resampler. Frames a call has no room for wait in pending_ for the next,
 * unless Rewind drops them.
 */
#include "platform/audio/sources.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace {

using Memory = VorbisStreamSource::Memory;

size_t ReadMemory(void* to, size_t size, size_t count, void* source) {
  Memory& memory = *static_cast<Memory*>(source);
  if (size == 0) return 0;
  // Whole items only, as fread counts them: with 10 bytes left and items of 4, two are copied and
  // the position moves by 8. Dividing what is left avoids a size * count that could overflow.
  const std::size_t items = std::min(count, (memory.size - memory.position) / size);
  std::memcpy(to, memory.data + memory.position, items * size);
  memory.position += items * size;
  return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  Memory& memory = *static_cast<Memory*>(source);
  const ogg_int64_t base = whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? static_cast<ogg_int64_t>(memory.position)
                                                : static_cast<ogg_int64_t>(memory.size);
  const ogg_int64_t target = base + offset;
  // The end itself is a valid target, since vorbisfile seeks there to learn the length. A refused
  // seek leaves the position as it was.
  if (target < 0 || target > static_cast<ogg_int64_t>(memory.size)) return -1;
  memory.position = static_cast<std::size_t>(target);
  return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<Memory*>(source)->position); }

}  // namespace

VorbisStreamSource::VorbisStreamSource(const std::uint8_t* data, std::size_t size, std::uint32_t deviceRate)
    : memory_{data, size, 0}, file_(std::make_unique<OggVorbis_File>()), deviceRate_(deviceRate) {}

std::unique_ptr<VorbisStreamSource> VorbisStreamSource::Open(const std::uint8_t* data, std::size_t size,
                                                             std::uint32_t deviceRate) {
  // TellMemory reports the position as a long, so a larger size could not be told.
  if (data == nullptr || size == 0 || size > static_cast<std::size_t>(LONG_MAX)) return nullptr;
  std::unique_ptr<VorbisStreamSource> source(new VorbisStreamSource(data, size, deviceRate));
  const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
  if (ov_open_callbacks(&source->memory_, source->file_.get(), nullptr, 0, callbacks) != 0) return nullptr;
  // Set before the checks below, so that a source refused there is still cleared by its
  // destructor.
  source->opened_ = true;
  const vorbis_info* info = ov_info(source->file_.get(), -1);
  if (info == nullptr || info->rate <= 0 || info->channels <= 0) return nullptr;
  return source;
}

VorbisStreamSource::~VorbisStreamSource() {
  if (opened_) ov_clear(file_.get());
}

void VorbisStreamSource::Rewind() {
  // The raw seek is the fallback when the exact one fails. link_ stays, so the resampler keeps its
  // step until Refill meets another link.
  if (ov_pcm_seek(file_.get(), 0) != 0) ov_raw_seek(file_.get(), 0);
  resampler_.Reset();
  pendingPos_ = pendingCount_ = 0;
}

bool VorbisStreamSource::Refill() {
  for (;;) {
    float** planes = nullptr;
    int link = 0;
    const long got = ov_read_float(file_.get(), &planes, kChunkFrames, &link);
    if (got == OV_HOLE) continue;  // a damaged page skipped: decoding goes on after it
    if (got <= 0) return false;
    const vorbis_info* info = ov_info(file_.get(), link);
    if (info == nullptr || info->channels <= 0 || info->rate <= 0) return false;
    // link_ starts at -1, so the first chunk configures the resampler before Read asks Converts().
    if (link != link_) {
      // A chained stream may change its rate from one link to the next.
      resampler_.Configure(static_cast<std::uint32_t>(info->rate), deviceRate_);
      link_ = link;
    }
    // A mono stream plays on both sides; beyond two channels only the first
    // two are heard.
    const float* left = planes[0];
    const float* right = info->channels == 1 ? planes[0] : planes[1];
    for (long i = 0; i < got; ++i) {
      pending_[i * 2] = left[i];
      pending_[i * 2 + 1] = right[i];
    }
    pendingPos_ = 0;
    pendingCount_ = static_cast<std::size_t>(got);
    return true;
  }
}

std::size_t VorbisStreamSource::Read(float* out, std::size_t frames) {
  std::size_t written = 0;
  while (written < frames) {
    if (pendingPos_ == pendingCount_ && !Refill()) break;
    const float* from = pending_ + pendingPos_ * 2;
    const std::size_t available = pendingCount_ - pendingPos_;
    if (!resampler_.Converts()) {
      const std::size_t n = std::min(available, frames - written);
      std::memcpy(out + written * 2, from, n * 2 * sizeof(float));
      pendingPos_ += n;
      written += n;
    } else {
      std::size_t consumed = 0;
      // When out is full, the input Process did not consume stays in pending_; when the input runs
      // out first, the loop refills.
      written += resampler_.Process(from, available, &consumed, out + written * 2, frames - written);
      pendingPos_ += consumed;
    }
  }
  return written;
}

std::uint64_t ConvertedFrames(const WavInfo& wav, std::uint32_t deviceRate) {
  if (wav.sampleRate == deviceRate) return wav.frameCount;
  // The 2 extra frames keep this from falling below ResampleWhole's rounded count: 3 frames from
  // 8000 to 44100 Hz come to 16.54, so 18 here and 17 there.
  return static_cast<std::uint64_t>(wav.frameCount) * deviceRate / wav.sampleRate + 2;
}

std::vector<float> ConvertWav(const WavInfo& wav, std::uint32_t deviceRate) {
  std::vector<float> stereo(wav.frameCount * 2);
  const std::size_t values = wav.frameCount * wav.channels;
  std::vector<float> source(values);
  for (std::size_t i = 0; i < values; ++i) {
    if (wav.bitsPerSample == 8) {
      // Unsigned bytes centre on 128: 0 becomes -1, 128 becomes 0 and 255 about 0.992.
      source[i] = (static_cast<float>(wav.frames[i]) - 128.0f) / 128.0f;
    } else {
      const auto v = static_cast<std::int16_t>(wav.frames[i * 2] | wav.frames[i * 2 + 1] << 8);
      source[i] = static_cast<float>(v) / 32768.0f;
    }
  }
  for (std::size_t f = 0; f < wav.frameCount; ++f) {
    stereo[f * 2] = source[f * wav.channels];
    // The last channel of the frame: the second for stereo, the same sample again for mono.
    stereo[f * 2 + 1] = source[f * wav.channels + wav.channels - 1];
  }
  if (wav.sampleRate == deviceRate || wav.frameCount == 0) return stereo;
  return ResampleWhole(stereo, wav.sampleRate, deviceRate);
}
