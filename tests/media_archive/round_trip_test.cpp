// Contents of many shapes through rarpack's packer and back through the
// decoder, entry by entry and as solid streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/rar/rar20_unpacker.h"
#include "tests/media_archive/sample_data.h"
#include "tools/rarpack/rar20_packer.h"

namespace {

using namespace sample_data;
using rar::Rar20Unpacker;

// entries[i] and packedSizes[i] belong to input entry i. counts is read once, after the last
// entry, from the one unpacker that decoded them all.
struct Decoded {
  std::vector<Bytes> entries;
  std::vector<std::size_t> packedSizes;
  Rar20Unpacker::Counts counts;
};

// Packs the entries (as one solid stream or each afresh) and decodes them
// the way the archive reader does.
Decoded RoundTrip(const std::vector<Bytes>& entries, bool solid, rarpack::PackSettings settings = {}) {
  settings.solid = solid;
  rarpack::Rar20Packer packer(settings);
  Rar20Unpacker unpacker;
  // One window serves the whole run, since a continued entry may copy from bytes that earlier
  // entries left in it.
  std::vector<BYTE> window(rar::kWindowSize);
  Decoded d;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Bytes& e = entries[i];
    // The first entry starts the stream even in a solid run. Packer and unpacker must get the same
    // answer for each entry, or one would keep state that the other had dropped.
    const bool continues = solid && i > 0;
    const Bytes packed = packer.Pack(e.data(), static_cast<std::uint32_t>(e.size()), continues);
    d.packedSizes.push_back(packed.size());
    // The blob points into packed, which therefore has to stay alive until Unpack returns.
    ResourceBlob blob{packed.data(), static_cast<DWORD>(packed.size()), 0};
    rar::PackedInput input(blob, blob.size);
    Bytes out(e.size());
    DWORD size = 0;
    unpacker.Unpack({&input, static_cast<DWORD>(e.size()), window.data(), out.data(), &size}, continues);
    // Cutting the buffer to the reported size makes a short decode show as a size mismatch: 90
    // bytes reported for a 100-byte entry leave 90, not 100 with a zeroed tail.
    out.resize(size);
    d.entries.push_back(std::move(out));
  }
  d.counts = unpacker.counts();
  return d;
}

struct Shape {
  const char* name;
  Bytes data;
};

// Other tests pick shapes by place: index 7 must stay the one over the window and the last one the
// drifting mixture. The sound test finds its shapes by "mono", "stereo" or "channels" in the name.
std::vector<Shape> Shapes() {
  return {
      {"empty", {}},
      {"one byte", {0x41}},
      {"one byte repeated", Bytes(100000, 0x61)},
      {"noise", Noise(100000, 1)},
      {"text", Text(200000, 2)},
      {"long repeats", Repeats(300000, 1000, 3)},
      {"length bonuses", FarCopies()},
      {"over the window", Concat({Text(250000, 5), Noise(250000, 6), Repeats(1700000, 70000, 7)})},
      {"8-bit mono", Pcm(120000, 1, false, 8)},
      {"8-bit stereo", Pcm(60000, 2, false, 9)},
      {"three channels", Pcm(40000, 3, false, 10)},
      {"16-bit stereo", Pcm(30000, 4, true, 11)},
      {"drifting statistics", Concat({Text(150000, 12), Noise(60000, 13), Text(150000, 14), Pcm(50000, 2, true, 15),
                                      Repeats(100000, 300, 16), Text(100000, 17)})},
  };
}

TEST(RoundTrip, EveryShapeComesBackIntact) {
  for (const Shape& s : Shapes()) {
    const Decoded d = RoundTrip({s.data}, false);
    ASSERT_EQ(d.entries[0].size(), s.data.size()) << s.name;
    EXPECT_TRUE(d.entries[0] == s.data) << s.name;
  }
}

TEST(RoundTrip, SoundIsCodedInAudioBlocksOfItsChannelCount) {
  for (const Shape& s : Shapes()) {
    const std::string name = s.name;
    if (name.find("mono") == std::string::npos && name.find("stereo") == std::string::npos &&
        name.find("channels") == std::string::npos) {
      continue;
    }
    const Decoded withAudio = RoundTrip({s.data}, false);
    rarpack::PackSettings lzOnly;
    lzOnly.tryAudio = false;
    const Decoded withoutAudio = RoundTrip({s.data}, false, lzOnly);
    EXPECT_GT(withAudio.counts.audioSets, 0u) << name;
    // Whole-number form of "more than a tenth smaller": if packing without audio takes 100000
    // bytes, packing with it must stay below 90000.
    EXPECT_LT(withAudio.packedSizes[0] * 10, withoutAudio.packedSizes[0] * 9) << name;
  }
}

TEST(RoundTrip, TablesChangeInMidStreamAndAreDifferenceCoded) {
  const Shape drifting = Shapes().back();
  const Decoded d = RoundTrip({drifting.data}, false);
  ASSERT_TRUE(d.entries[0] == drifting.data);
  EXPECT_GE(d.counts.tableSets, 4u);
  EXPECT_GE(d.counts.audioSets, 1u);
  EXPECT_GE(d.counts.differenceSets, 1u);
}

TEST(RoundTrip, LargeEntriesFlushTheWindowOnTheWay) {
  // The shape holds 250000 + 250000 + 1700000 = 2200000 bytes.
  const Shape big = Shapes()[7];
  const Decoded d = RoundTrip({big.data}, false);
  ASSERT_TRUE(d.entries[0] == big.data);
  EXPECT_GE(d.counts.flushes, 3u);  // two on the way, one at the end
}

TEST(RoundTrip, SolidStreamCarriesStateFromEntryToEntry) {
  const Bytes text = Text(50000, 21);
  // The text stands at 0, 2 and 5. Entry 1 is 20000 frames of one 16-bit voice, 40000 bytes, so in
  // the solid run the second text begins 90000 bytes after the first.
  const std::vector<Bytes> entries = {text, Pcm(20000, 2, true, 22), text, Bytes(1, 7), Noise(3000, 23), text};
  const Decoded solid = RoundTrip(entries, true);
  const Decoded separate = RoundTrip(entries, false);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_TRUE(solid.entries[i] == entries[i]) << "entry " << i;
  }
  // The repeated text costs next to nothing when the stream goes on.
  EXPECT_LT(solid.packedSizes[2] * 20, separate.packedSizes[2]);
}

// Each entry begins with the switch to its own tables, decoded by the
// entry before's, so the channel count changes at the first code.
TEST(RoundTrip, SolidStreamChangesTheChannelCountFromEntryToEntry) {
  const std::vector<Bytes> entries = {Pcm(20000, 2, false, 26), Pcm(15000, 3, false, 27), Pcm(10000, 4, true, 28),
                                      Pcm(30000, 1, false, 29), Pcm(15000, 3, false, 30), Pcm(20000, 2, false, 31)};
  const Decoded d = RoundTrip(entries, true);
  EXPECT_GE(d.counts.audioSets, entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_TRUE(d.entries[i] == entries[i]) << "entry " << i;
}

TEST(RoundTrip, EmptyEntriesKeepTheSolidStreamGoing) {
  // An empty entry starts a stream with tables the next entry switches
  // from, and one in mid-stream leaves the state as it was.
  const Bytes text = Text(9000, 24);
  const struct {
    const char* name;
    std::vector<Bytes> entries;
  } streams[] = {
      {"empty, then one byte (fuzz input 0x8d)", {{}, {0x8d}}},
      {"empty, then text", {{}, text}},
      {"empty between non-empty ones", {text, {}, Pcm(5000, 2, false, 25), {}, {}, text}},
      {"only empty entries", {{}, {}, {}}},
  };
  for (const auto& stream : streams) {
    // The unsolid pass starts every entry afresh, so there an empty entry has to be a whole stream
    // by itself.
    for (const bool solid : {true, false}) {
      const Decoded d = RoundTrip(stream.entries, solid);
      for (std::size_t i = 0; i < stream.entries.size(); ++i) {
        EXPECT_TRUE(d.entries[i] == stream.entries[i]) << stream.name << (solid ? ", solid" : "") << ", entry " << i;
      }
    }
  }
}

}  // namespace
