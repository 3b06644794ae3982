#include "media/rar/rar20_unpacker.h"

#include <cstring>
#include <utility>

#include "media/rar/audio_lanes.h"

namespace rar {

namespace {

// No single code produces more than kLongestMatch bytes (a length slot's
// 224 + 31 + 3 with both bonus bytes, or an old distance's 224 + 31 + 2
// with all three); flushing once less than kFlushMargin is left keeps
// unflushed bytes from being overwritten.
constexpr std::uint32_t kLongestMatch = 260;
constexpr std::uint32_t kFlushMargin = 270;

template <std::size_t N>
__attribute__((always_inline)) inline void CopyBlock(BYTE* to, const BYTE* from) {
  BYTE block[N];
  std::memcpy(block, from, N);
  std::memcpy(to, block, N);
}

// A match whose source and target both lie inside the window, copied so
// that it gives what a copy byte by byte gives. Blocks of N bytes may be
// taken while the distance is at least N: each then reads only bytes
// already final. The last block ends at the match's end, overlapping the
// one before, so that nothing past the match is written (the window
// ahead still holds what old distances may reach).
__attribute__((always_inline)) inline void CopyWithin(BYTE* to, std::uint32_t length, std::uint32_t distance) {
  const BYTE* from = to - distance;
  if (distance >= 8 && length >= 8) {
    std::uint32_t i = 0;
    if (distance >= 16) {
      for (; i + 16 < length; i += 16) CopyBlock<16>(to + i, from + i);
      if (length >= 16) {
        CopyBlock<16>(to + length - 16, from + length - 16);
        return;
      }
    }
    for (; i + 8 < length; i += 8) CopyBlock<8>(to + i, from + i);
    CopyBlock<8>(to + length - 8, from + length - 8);
  } else if (distance >= 8) {
    // 2 to 7 bytes that cannot overlap their source.
    if (length >= 4) {
      CopyBlock<4>(to, from);
      CopyBlock<4>(to + length - 4, from + length - 4);
    } else {
      to[0] = from[0];
      to[1] = from[1];
      to[length - 1] = from[length - 1];
    }
  } else if (distance == 1) {
    std::memset(to, from[0], length);
  } else {
    for (std::uint32_t i = 0; i < length; ++i) to[i] = from[i];
  }
}

}  // namespace

void Rar20Unpacker::Unpack(const UnpackJob& job, bool solid) {
  job_ = job;
  if (!solid) Reset();
  bits_.Start(*job.input);
  if (!solid) ReadTables();

  remaining_ = static_cast<std::int64_t>(job.unpackedSize) - 1;
  DecodeLoop();

  // One more code may follow the last byte: a table switch that sets up
  // the tables for the next solid entry.
  if (bits_.top >= bits_.address + 5) {
    if (audioBlock_) {
      if (audio_[currentChannel_].Decode(bits_) == kAudioTableSwitch) ReadTables();
    } else {
      if (literals_.Decode(bits_) == kLzTableSwitch) ReadTables();
    }
  }
  if (unpackPosition_ >= kWindowSize) {
    unpackPosition_ -= kWindowSize;
    wrapped_ = true;
  }
  Flush();
}

void Rar20Unpacker::Reset() {
  currentChannel_ = 0;
  audioState_ = AudioState{};
  for (std::uint32_t& d : oldDistances_) d = 0;
  oldDistanceIndex_ = 0;
  lastLength_ = lastDistance_ = 0;
  // The window counts as all zeros: until the stream has gone round it
  // once, reads of what it has not written yet give 0 (CopyMatch), so
  // nothing needs clearing.
  wrapped_ = false;
  std::memset(previousLengths_, 0, sizeof previousLengths_);
  unpackPosition_ = writePosition_ = 0;
}

void Rar20Unpacker::ReadTables() {
  if (bits_.address > BitInput::kTableStartLimit) bits_.Refill();
  const std::uint32_t head = bits_.Field();
  audioBlock_ = (head & kTableSetAudio) != 0;
  if ((head & kTableSetKeepPrevious) == 0) std::memset(previousLengths_, 0, sizeof previousLengths_);
  bits_.Skip(2);
  ++counts_.tableSets;
  if (head & kTableSetKeepPrevious) ++counts_.differenceSets;
  if (audioBlock_) ++counts_.audioSets;

  std::uint32_t size = kLzTableSetSize;
  if (audioBlock_) {
    channels_ = ((head >> 12) & 3) + 1;
    if (currentChannel_ >= channels_) currentChannel_ = 0;
    bits_.Skip(2);
    size = kAudioSymbols * channels_;
  }

  std::uint8_t bitLengthLengths[kBitLengthSymbols];
  for (std::uint8_t& len : bitLengthLengths) len = static_cast<std::uint8_t>(bits_.Read(4));
  bitLengths_.Build(bitLengthLengths, kBitLengthSymbols);

  std::uint8_t lengths[kMaxTableSetSize] = {};
  std::uint32_t i = 0;
  while (i < size) {
    if (bits_.address > BitInput::kTableCodeLimit) bits_.Refill();
    const std::uint32_t code = bitLengths_.Decode(bits_);
    if (code < 16) {
      lengths[i] = static_cast<std::uint8_t>((code + previousLengths_[i]) & 15);
      ++i;
    } else if (code == kRepeatPreviousLength) {
      std::uint32_t n = bits_.Read(2) + 3;
      const std::uint8_t value = i > 0 ? lengths[i - 1] : 0;
      while (n-- > 0 && i < size) lengths[i++] = value;
    } else {
      std::uint32_t n = code == kShortZeroRun ? bits_.Read(3) + 3 : bits_.Read(7) + 11;
      while (n-- > 0 && i < size) lengths[i++] = 0;
    }
  }

  if (audioBlock_) {
    for (std::uint32_t c = 0; c < channels_; ++c) audio_[c].Build(lengths + c * kAudioSymbols, kAudioSymbols);
  } else {
    literals_.Build(lengths, kLiteralLengthSymbols);
    distances_.Build(lengths + kLiteralLengthSymbols, kDistanceSymbols);
    repeatLengths_.Build(lengths + kLiteralLengthSymbols + kDistanceSymbols, kRepeatLengthSymbols);
  }
  std::memcpy(previousLengths_, lengths, sizeof previousLengths_);
}

void Rar20Unpacker::DecodeLoop() {
  BYTE* const window = job_.window;
  // The read position, the window position and the count left live in
  // locals through the loop and go back to the members around every call
  // that uses them.
  BitRegister in(bits_.Cursor());
  std::uint32_t pos = unpackPosition_;
  std::int64_t remaining = remaining_;
  // So are the members the loop reads on every step: the window's byte
  // stores could alias them, which would make the compiler reload them.
  std::uint32_t writePosition = writePosition_;
  bool audio = audioBlock_;
  std::uint32_t channel = currentChannel_;
  std::uint32_t channels = channels_;
  auto save = [&] {
    bits_.Resume(in.Cursor());
    unpackPosition_ = pos;
    remaining_ = remaining;
    currentChannel_ = channel;
  };
  auto load = [&] {
    in = BitRegister(bits_.Cursor());
    pos = unpackPosition_;
    remaining = remaining_;
    writePosition = writePosition_;
    audio = audioBlock_;
    channel = currentChannel_;
    channels = channels_;
  };

  while (remaining >= 0) {
    if (pos >= kWindowSize) {
      pos -= kWindowSize;
      wrapped_ = true;
    }
    if (in.Cursor().address > BitInput::kDecodeLoopLimit) {
      save();
      bits_.Refill();
      if (bits_.Overrun()) {
        remaining_ = -1;
        return;
      }
      load();
    }
    if (((writePosition - pos) & kWindowMask) < kFlushMargin && writePosition != pos) {
      save();
      Flush();
      load();
    }

    // The steps after this one need none of the checks above while they
    // start before fastEnd with the register's next byte within the input
    // limit (the read position is never past it): the window's end and
    // the flush margin are then more than a match away. Those steps cannot
    // wrap round the window either, so their positions only grow.
    const std::uint32_t room = writePosition == pos ? kWindowSize : (writePosition - pos) & kWindowMask;
    std::uint32_t fastEnd = pos + room - kFlushMargin;
    if (fastEnd > kWindowSize - kLongestMatch) fastEnd = kWindowSize - kLongestMatch;
    if (pos >= fastEnd) fastEnd = 0;
    auto more = [&] { return remaining >= 0 && pos < fastEnd && in.next <= BitInput::kDecodeLoopLimit; };

    if (audio) {
      // Every audio step writes one byte, so the count left and the
      // window's limit make one end position. A code takes 15 bits at
      // most: one refill serves three steps.
      AudioLanes state(audioState_);
      std::int32_t channelDelta = audioState_.channelDelta;
      const std::uint32_t start = pos;
      const std::int64_t before = remaining;
      const std::uint32_t end = remaining < std::int64_t{fastEnd} - pos
                                    ? pos + static_cast<std::uint32_t>(remaining) + 1
                                    : fastEnd;
      bool switched = false;
      // One step of channel c; false at a table switch, which ends the block.
      auto step = [&](std::uint32_t c) __attribute__((always_inline)) {
        const std::uint32_t s = audio_[c].Decode(in);
        if (s == kAudioTableSwitch) {
          switched = true;
          channel = c;
          remaining = before - (pos - start);
          save();
          ReadTables();
          load();
          return false;
        }
        window[pos++] = static_cast<BYTE>(state.Sample(c, s, channelDelta));
        return true;
      };
      // Rounds of the channels from the first, while a whole round ends
      // before `end`: each step's channel is then a constant, so are the
      // places of its table and its state, and the checks come once a
      // round. A round is long enough for both the channels and the
      // refills to come out even (three codes to a refill).
      auto rounds = [&]<std::uint32_t C, std::uint32_t... K>(std::integer_sequence<std::uint32_t, K...>)
          __attribute__((always_inline)) {
        constexpr std::uint32_t kSteps = sizeof...(K);
        while (pos + kSteps < end && in.next <= BitInput::kDecodeLoopLimit) {
          const bool whole = ((K % 3 == 0 ? (in.Refill(), step(K % C)) : step(K % C)) && ...);
          if (!whole) return false;
        }
        return true;
      };
      const std::uint32_t first = pos;
      bool going = true;
      if (channel == 0) {
        // One round kind only: a table switch inside it may change the count.
        switch (channels) {
          case 1: going = rounds.template operator()<1>(std::make_integer_sequence<std::uint32_t, 3>{}); break;
          case 2: going = rounds.template operator()<2>(std::make_integer_sequence<std::uint32_t, 6>{}); break;
          case 3: going = rounds.template operator()<3>(std::make_integer_sequence<std::uint32_t, 3>{}); break;
          default: going = rounds.template operator()<4>(std::make_integer_sequence<std::uint32_t, 12>{}); break;
        }
      }
      // The rest one step at a time, and at least one step when no round
      // could run: the checks before the block allow one.
      auto next = [&]() __attribute__((always_inline)) {
        if (!step(channel)) return false;
        if (++channel == channels) channel = 0;
        return pos < end && in.next <= BitInput::kDecodeLoopLimit;
      };
      if (going && (pos == first || (pos < end && in.next <= BitInput::kDecodeLoopLimit))) {
        do {
          in.Refill();
        } while (next() && next() && next());
      }
      if (!switched) remaining = before - (pos - start);
      state.StoreTo(audioState_);
      audioState_.channelDelta = channelDelta;
      continue;
    }

    // Every step ends with the register topped up and the next code's
    // quick entry looked up. The look-up reads the register as the step
    // left it, before the refill: 41 bits at least are still valid then,
    // and the refill's load and shifts stay off the chain from one
    // literal to the next.
    in.Refill();
    auto q = literals_.Peek(in.held);
    do {
      const std::uint32_t s = literals_.DecodeWith(q, in);
      if (s < 256) {
        window[pos++] = static_cast<BYTE>(s);
        --remaining;
        q = literals_.Peek(in.held);
        in.Refill();
        continue;  // to the loop's condition
      }
      std::uint32_t length, distance;
      if (s >= kFirstLengthSlot) {
        const std::uint32_t k = s - kFirstLengthSlot;
        length = kLengthBase[k] + 3u + in.ReadOrZero(kLengthBits[k]);
        const std::uint32_t d = distances_.Decode(in);
        distance = kDistanceBase[d] + 1 + in.ReadOrZero(kDistanceBits[d]);
        if (distance >= kBonusDistance3) ++length;
        if (distance >= kBonusDistance2) ++length;
      } else if (s == kLzTableSwitch) {
        save();
        ReadTables();
        load();
        break;
      } else if (s == kRepeatLastMatch) {
        length = lastLength_;
        distance = lastDistance_;
      } else if (s < kFirstShortDistance) {
        distance = oldDistances_[(oldDistanceIndex_ - (s - 256)) & 3];
        const std::uint32_t r = repeatLengths_.Decode(in);
        length = kLengthBase[r] + 2u + in.ReadOrZero(kLengthBits[r]);
        if (distance >= kBonusDistance3) ++length;
        if (distance >= kBonusDistance2) ++length;
        if (distance >= kBonusDistance1) ++length;
      } else {
        const std::uint32_t k = s - kFirstShortDistance;
        distance = kShortDistanceBase[k] + 1u + in.Read(kShortDistanceBits[k]);
        length = 2;
      }
      remaining -= length;
      if (distance <= pos && pos + length < kWindowSize) {
        // The common case, inline: neither end of the match crosses the
        // window's end, and its source was written by this stream.
        NoteMatch(length, distance);
        CopyWithin(window + pos, length, distance);
        pos += length;
      } else {
        pos = CopyMatch(pos, length, distance);
      }
      in.Refill();
      q = literals_.Peek(in.held);
    } while (more());
  }
  save();
}

void Rar20Unpacker::NoteMatch(std::uint32_t length, std::uint32_t distance) {
  oldDistances_[oldDistanceIndex_ & 3] = distance;
  ++oldDistanceIndex_;
  lastDistance_ = distance;
  lastLength_ = length;
}

std::uint32_t Rar20Unpacker::CopyMatch(std::uint32_t to, std::uint32_t length, std::uint32_t distance) {
  NoteMatch(length, distance);

  BYTE* const window = job_.window;
  std::uint32_t from = (to - distance) & kWindowMask;
  if (!wrapped_ && distance > to) {
    // The match reaches back before the stream's first byte, where the
    // window holds zeros.
    for (std::uint32_t i = 0; i < length; ++i) {
      window[to] = wrapped_ || from < to ? window[from] : 0;
      from = (from + 1) & kWindowMask;
      to = (to + 1) & kWindowMask;
      if (to == 0) wrapped_ = true;
    }
    return to;
  }
  // Away from the window's end no position needs masking, and the copy
  // can go by blocks as long as it gives what a copy byte by byte gives:
  // the source never overlaps the part of the target not yet written.
  if (to + length <= kWindowSize && from + length <= kWindowSize) {
    BYTE* const target = window + to;
    const BYTE* const source = window + from;
    if (distance >= length) {
      std::memmove(target, source, length);
    } else if (distance >= 8) {
      std::uint32_t i = 0;
      for (; i + 8 <= length; i += 8) std::memcpy(target + i, source + i, 8);
      for (; i < length; ++i) target[i] = source[i];
    } else {
      for (std::uint32_t i = 0; i < length; ++i) target[i] = source[i];
    }
    if (to + length == kWindowSize) wrapped_ = true;
    return (to + length) & kWindowMask;
  }
  for (std::uint32_t i = 0; i < length; ++i) {
    window[to] = window[from];
    to = (to + 1) & kWindowMask;
    from = (from + 1) & kWindowMask;
    if (to == 0) wrapped_ = true;
  }
  return to;
}

void Rar20Unpacker::Flush() {
  if (job_.output != nullptr) {
    const std::uint32_t from = writePosition_;
    const std::uint32_t to = unpackPosition_;
    const std::uint32_t first = to >= from ? to - from : kWindowSize - from;
    const std::uint32_t second = to >= from ? 0 : to;
    const std::uint64_t done = *job_.outputSize;
    if (done + first + second > job_.unpackedSize) {
      // More bytes than the entry holds: stop; the CRC check fails.
      remaining_ = -1;
    } else {
      ++counts_.flushes;
      std::memcpy(job_.output + done, job_.window + from, first);
      std::memcpy(job_.output + done + first, job_.window, second);
      *job_.outputSize += first + second;
    }
  }
  writePosition_ = unpackPosition_;
}

}  // namespace rar
