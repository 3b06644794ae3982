// Extracting entries from archives in memory: names, kinds of entries,
// and archives that are damaged in every way a blob can be.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "media/crc32.h"
#include "media/media_archive.h"
#include "media/rar/archive_format.h"
#include "platform/resources/resources.h"
#include "tests/media_archive/sample_data.h"
#include "tools/rarpack/archive_writer.h"

namespace {

using namespace sample_data;
using rarpack::ArchiveEntry;

// Owns the buffer that ExtractFile hands out and frees it. A copy would free it a second time, so
// Extract passes the object on in a unique_ptr. The result starts at -1, which is neither of the
// answers 0 and 1 that the tests expect.
struct Extracted {
  int result = -1;
  BYTE* data = nullptr;
  DWORD size = 0;
  Bytes Contents() const { return data != nullptr ? Bytes(data, data + size) : Bytes(); }
  ~Extracted() { std::free(data); }
};

std::unique_ptr<Extracted> Extract(const Bytes& archive, const char* name) {
  // The blob only points into `archive`, which therefore has to outlive the call.
  ResourceBlob blob{archive.data(), static_cast<DWORD>(archive.size()), 0};
  auto e = std::make_unique<Extracted>();
  e->result = ExtractFile(&e->data, &e->size, name, blob, "password");
  return e;
}

ArchiveEntry File(const char* name, Bytes data) {
  ArchiveEntry e;
  e.name = name;
  e.data = std::move(data);
  return e;
}
ArchiveEntry Folder(const char* name) {
  ArchiveEntry e;
  e.name = name;
  e.directory = true;
  return e;
}

Bytes Archive(std::vector<ArchiveEntry> entries, bool solid = false, bool store = false) {
  rarpack::ArchiveOptions options;
  options.solid = solid;
  options.store = store;
  return rarpack::WriteArchive(entries, options);
}

// Offset of the first entry header (the main header is the only block before it).
constexpr std::size_t kFirstEntry = rar::kMarkerSize + rar::kMainHeaderSize;

// Overwrites four bytes, lowest first: 20001 is 0x4E21 and becomes 21 4E 00 00. The caller makes
// sure that at + 3 is still inside the buffer.
void Store32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(ArchiveNamesEqual, SeparatorsAndCaseDoNotMatter) {
  struct Case {
    const char* wanted;
    const char* stored;
    bool equal;
  };
  // Slash, backslash and underscore all count as the same character, on either side, but a dot
  // does not. Lengths must agree, so a missing last letter or a trailing space makes the names
  // differ.
  const Case cases[] = {
      {"Data/Map.emp", "Data\\Map.emp", true},
      {"DATA\\map.EMP", "Data\\Map.emp", true},
      {"Data_Map.emp", "Data\\Map.emp", true},
      {"Data/Map.emp", "Data_Map.emp", true},
      {"Digits\\digit_0.JPG", "Digits\\digit_0.jpg", true},
      {"Texture\\", "Texture/", true},
      {"", "", true},
      {"Data/Map.em", "Data\\Map.emp", false},
      {"Data/Map.emp", "Data\\Map.em", false},
      {"Data.Map.emp", "Data\\Map.emp", false},
      {"Data/Map.emp ", "Data\\Map.emp", false},
      {"\xe4", "\xc4", false},  // only a to z change case
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArchiveNamesEqual(c.wanted, c.stored), c.equal) << c.wanted << " / " << c.stored;
  }
}

// The folded CRC takes 64, then 16 bytes a step and finishes the rest by
// table: lengths around each of those steps, at every alignment, against
// the polynomial worked bit by bit.
TEST(Crc32, AgreesWithTheBitwiseCrcAtEveryLengthAndAlignment) {
  const char check[] = "123456789";
  EXPECT_EQ(Crc32(check, 9), 0xCBF43926u);
  EXPECT_EQ(Crc32(check, 0), 0u);
  const Bytes data = Noise(1200, 9);
  // The reference: the register starts with all bits set, takes each byte at its low end, shifts
  // right eight times and is inverted at the end. For no bytes at all that gives 0, the value
  // expected of Crc32 above.
  auto bitwise = [](const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
      c ^= p[i];
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ ((c & 1) ? 0xEDB88320u : 0u);
    }
    return ~c;
  };
  // Sixteen consecutive start addresses cover every remainder modulo 16, wherever the vector's
  // memory happens to begin.
  for (std::size_t offset = 0; offset < 16; ++offset) {
    for (std::size_t n : {1, 15, 16, 17, 31, 32, 63, 64, 65, 79, 80, 81, 127, 128, 129, 143, 200, 1000, 1184}) {
      // The furthest reach is 15 + 1184 = 1199 of the 1200 bytes, so none of the present lengths
      // is skipped; this guards against a longer one being added without enlarging `data`.
      if (offset + n > data.size()) continue;
      EXPECT_EQ(Crc32(data.data() + offset, n), bitwise(data.data() + offset, n)) << offset << " + " << n;
    }
  }
}

class MediaArchive : public ::testing::Test {
 protected:
  const Bytes map = Text(20000, 1);
  const Bytes loader = Noise(100563, 2);
  const Bytes clownfish = Concat({Pcm(200000, 2, false, 3), Repeats(900000, 5000, 4)});
  // Has to stay below the three contents: members are initialised in the order of declaration, and
  // this one is built from them.
  const Bytes archive = Archive({Folder("Data"), File("Data\\Map.emp", map), Folder("Notification"),
                                 File("Notification\\Loader.jpg", loader), Folder("Texture"),
                                 File("Texture\\clownfish.tga", clownfish)});
};

TEST_F(MediaArchive, FindsEntriesByTheNamesTheProgramAsksFor) {
  struct Case {
    const char* name;
    const Bytes* contents;
  };
  const Case cases[] = {
      {"Data/Map.emp", &map},
      {"data_map.EMP", &map},
      {"Notification\\Loader.jpg", &loader},
      {"texture/Clownfish.TGA", &clownfish},
  };
  for (const Case& c : cases) {
    const auto e = Extract(archive, c.name);
    EXPECT_EQ(e->result, 1) << c.name;
    EXPECT_EQ(e->size, c.contents->size()) << c.name;
    EXPECT_TRUE(e->Contents() == *c.contents) << c.name;
    ReleaseExtractionWindow();  // the next one makes a window of its own
  }
}

TEST_F(MediaArchive, LoaderPictureIsStoredAndComesBackByteIdentical) {
  const Bytes stored = Archive({File("Notification\\Loader.jpg", loader)}, false, true);
  // kFirstEntry is the picture's own header only because no folder is packed before it.
  EXPECT_EQ(stored[kFirstEntry + rar::offset::kMethod], rar::kMethodStored);
  const auto e = Extract(stored, "Notification\\Loader.jpg");
  ASSERT_EQ(e->result, 1);
  EXPECT_EQ(e->size, 100563u);
  EXPECT_TRUE(e->Contents() == loader);
}

// A folder counts as found: result 1 with a buffer that is empty but not null, and which still has
// to be freed. A missing name gives 0 and null instead.
TEST_F(MediaArchive, DirectoryEntryGivesAnEmptyBuffer) {
  const auto e = Extract(archive, "Data");
  EXPECT_EQ(e->result, 1);
  EXPECT_NE(e->data, nullptr);
  EXPECT_EQ(e->size, 0u);
}

TEST_F(MediaArchive, MissingNamesAndBlobsThatAreNoArchiveGiveNothing) {
  const Bytes junk = Text(500, 9);
  // Ends exactly where the main header would begin.
  const Bytes markerOnly(rar::kMarker, rar::kMarker + rar::kMarkerSize);
  struct Case {
    const char* what;
    const Bytes* blob;
    const char* name;
  };
  const Bytes empty;
  const Case cases[] = {
      {"name not in the archive", &archive, "Data/Missing.emp"},
      {"empty blob", &empty, "Data/Map.emp"},
      {"not an archive", &junk, "Data/Map.emp"},
      {"marker without main header", &markerOnly, "Data/Map.emp"},
  };
  for (const Case& c : cases) {
    const auto e = Extract(*c.blob, c.name);
    EXPECT_EQ(e->result, 0) << c.what;
    EXPECT_EQ(e->data, nullptr) << c.what;
    EXPECT_EQ(e->size, 0u) << c.what;
  }
  ResourceBlob none;
  // Both outputs start out nonzero, so the checks below show that a failed extraction clears them
  // rather than leaving them alone. The pointer is never followed unless that fails.
  BYTE* data = reinterpret_cast<BYTE*>(1);
  DWORD size = 1;
  EXPECT_EQ(ExtractFile(&data, &size, "Data/Map.emp", none), 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0u);
}

TEST_F(MediaArchive, DamagedEntriesAreRefused) {
  const Bytes one = Archive({File("Data\\Map.emp", map)});
  const std::size_t h = kFirstEntry;
  struct Case {
    const char* what;
    void (*damage)(Bytes&, std::size_t);
  };
  // The lambdas capture nothing, so that they convert to plain function pointers, and get the
  // header's offset as an argument. In the packed byte case 12 is the length of "Data\Map.emp",
  // which puts the flipped bit 40 bytes into the packed data. The sizes 20001 and 19999 lie one to
  // either side of the true 20000.
  const Case cases[] = {
      {"file CRC", [](Bytes& b, std::size_t h) { b[h + rar::offset::kFileCrc] ^= 1; }},
      {"packed byte", [](Bytes& b, std::size_t h) { b[h + rar::kEntryHeaderSize + 12 + 40] ^= 0x10; }},
      {"unpacked size larger", [](Bytes& b, std::size_t h) { Store32(b, h + rar::offset::kUnpackedSize, 20001); }},
      {"unpacked size smaller", [](Bytes& b, std::size_t h) { Store32(b, h + rar::offset::kUnpackedSize, 19999); }},
      {"unpacked size beyond reach",
       [](Bytes& b, std::size_t h) { Store32(b, h + rar::offset::kUnpackedSize, 0xFFFFFFF0u); }},
      {"encrypted", [](Bytes& b, std::size_t h) { b[h + rar::offset::kFlags] |= rar::kEntryEncrypted; }},
      {"unknown version", [](Bytes& b, std::size_t h) { b[h + rar::offset::kUnpackVersion] = 29; }},
      {"header size below 7", [](Bytes& b, std::size_t h) { b[h + rar::offset::kHeaderSize] = 6, b[h + 6] = 0; }},
      {"truncated", [](Bytes& b, std::size_t) { b.resize(b.size() - 3); }},
  };
  // The undamaged archive must work first; otherwise every refusal below could have a cause other
  // than the damage.
  ASSERT_EQ(Extract(one, "Data/Map.emp")->result, 1);
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one damage from adding to the next.
    Bytes damaged = one;
    c.damage(damaged, h);
    const auto e = Extract(damaged, "Data/Map.emp");
    EXPECT_EQ(e->result, 0) << c.what;
    EXPECT_EQ(e->data, nullptr) << c.what;
  }
}

// A header with more than the name in it (here ten bytes of an extra
// field) still has its packed data right after the whole header; and a
// name longer than the reader keeps is matched on what it keeps.
TEST_F(MediaArchive, PackedDataFollowTheWholeHeader) {
  // 7 + 290 + 4 = 301 characters, against 12 for the short name.
  const std::string longName = "Meshes\\" + std::string(290, 'n') + ".ESA";
  for (const std::string& name : {std::string("Data\\Map.emp"), longName}) {
    Bytes a = Archive({File(name.c_str(), map), File("Data\\After.txt", Text(3000, 5))});
    const std::size_t h = kFirstEntry;
    const std::size_t end = h + rar::kEntryHeaderSize + name.size();
    // The extra bytes go between the end of the name and the packed data, so a reader that took
    // the data to start right after the name would begin ten bytes too early.
    a.insert(a.begin() + static_cast<std::ptrdiff_t>(end), 10, 0xEE);
    const std::uint16_t size = static_cast<std::uint16_t>(rar::kEntryHeaderSize + name.size() + 10);
    // Both bytes of the size are written, low one first, because the long name pushes it past 255.
    // No other header field is adjusted, and extraction is still expected to succeed.
    a[h + rar::offset::kHeaderSize] = static_cast<std::uint8_t>(size);
    a[h + rar::offset::kHeaderSize + 1] = static_cast<std::uint8_t>(size >> 8);
    const auto e = Extract(a, name.c_str());
    EXPECT_EQ(e->result, 1) << name.size();
    EXPECT_TRUE(e->Contents() == map) << name.size();
    // Reached only if the reader steps over the first entry by its enlarged header size; with the
    // old size it would look for the next header ten bytes short.
    EXPECT_EQ(Extract(a, "Data/After.txt")->result, 1) << name.size();
  }
}

TEST(SolidArchive, EveryEntryComesBackWhereverItStands) {
  const std::vector<Bytes> contents = {Text(30000, 1), Pcm(20000, 4, true, 2), Text(30000, 3), Noise(2000, 4),
                                       Bytes(1, 0x42)};
  std::vector<ArchiveEntry> entries = {Folder("Meshes")};
  const char* names[] = {"Meshes\\a.emd", "Meshes\\b.wav", "Meshes\\c.emd", "Meshes\\d.bin", "Meshes\\e.txt"};
  for (std::size_t i = 0; i < contents.size(); ++i) entries.push_back(File(names[i], contents[i]));
  const Bytes a = Archive(entries, true);
  // The main header follows the marker directly. This makes sure that the archive is solid,
  // without which the loop below would prove nothing about solid streams.
  EXPECT_TRUE(rar::LoadLe16(a.data() + rar::kMarkerSize + rar::offset::kFlags) & rar::kArchiveSolid);
  // Goes from the last entry to the first (4, 3, 2, 1, 0), so each request lies before the
  // previous one in the stream and cannot be met by simply decoding onwards. The decrement sits in
  // the condition because an unsigned index never drops below zero.
  for (std::size_t i = contents.size(); i-- > 0;) {
    const auto e = Extract(a, names[i]);
    EXPECT_EQ(e->result, 1) << names[i];
    EXPECT_TRUE(e->Contents() == contents[i]) << names[i];
  }
  EXPECT_EQ(Extract(a, "Meshes")->result, 1);
}

// Cut or garbled blobs never make the reader read out of bounds (the
// sanitizers check that) and never pass off wrong contents as right.
TEST(DamagedBlobs, AnswerNothingOrTheTruth) {
  const Bytes first = Text(4000, 7), second = Pcm(3000, 2, false, 8);
  for (bool solid : {false, true}) {
    const Bytes a = Archive({File("a.txt", first), Folder("f"), File("f\\b.raw", second)}, solid);
    // A damaged blob may still yield an entry, as when the damage lies elsewhere, but then the
    // contents must be exact. On any other answer the data pointer, deliberately not initialised
    // here, must have been set to null.
    auto check = [&](const Bytes& blob, const char* name, const Bytes& truth) {
      auto copy = std::make_unique<BYTE[]>(blob.size() + 1);  // exactly the blob, for the sanitizers
      if (!blob.empty()) std::memcpy(copy.get(), blob.data(), blob.size());
      ResourceBlob b{copy.get(), static_cast<DWORD>(blob.size()), 0};
      BYTE* data;
      DWORD size;
      if (ExtractFile(&data, &size, name, b) == 1) {
        EXPECT_TRUE(Bytes(data, data + size) == truth) << name;
        std::free(data);
      } else {
        EXPECT_EQ(data, nullptr);
      }
    };
    // Cuts at every length up to 64 bytes and then ever more sparsely: at n = 6400 the step is
    // 101. That keeps the early headers fully covered without a run for each byte. The uncut
    // archive itself is not among them.
    for (std::size_t n = 0; n < a.size(); n += 1 + n / 64) check(Bytes(a.begin(), a.begin() + n), "f\\b.raw", second);
    Random r(solid ? 11 : 12);
    for (int round = 0; round < 300; ++round) {
      Bytes g = a;
      // Flips one to four bits, by round: round 0 flips one, round 3 four, round 4 one again. Two
      // flips may hit the same bit and cancel out, which is harmless since the true contents are
      // an accepted answer.
      for (int k = 0; k < 1 + round % 4; ++k) g[r.Below(static_cast<std::uint32_t>(g.size()))] ^= 1 << r.Below(8);
      check(g, "a.txt", first);
      check(g, "f\\b.raw", second);
    }
  }
}

}  // namespace

namespace {

TEST(LoadResourceBlob, FindsMediaDataByIdAndNothingElse) {
  static const BYTE bytes[] = {1, 2, 3, 4, 5};
  // Id 468 exists, but under another type, so asking for it below shows that the type has to match
  // as well as the id; 453 is not there at all.
  static const EmbeddedResource entries[] = {
      {"MediaData", 0, 452, bytes, bytes + 5},
      {"SOUND", 0, 468, bytes, bytes + 2},
  };
  static const EmbeddedResourceTable table{entries, 2};
  SetResourceTableForTesting(&table);
  ResourceBlob blob;
  // A leftover position, to show that loading sets it back to 0.
  blob.position = 9;
  LoadResourceBlob(blob, 452);
  EXPECT_EQ(blob.data, bytes);
  EXPECT_EQ(blob.size, 5u);
  EXPECT_EQ(blob.position, 0u);
  for (UINT id : {453u, 468u}) {
    // The same blob is used again while it still holds the five bytes found above, so the null and
    // zero show that a failed lookup empties it.
    LoadResourceBlob(blob, id);
    EXPECT_EQ(blob.data, nullptr) << id;
    EXPECT_EQ(blob.size, 0u) << id;
  }
  // The table is set for the whole process, so it is taken away again before other tests run.
  SetResourceTableForTesting(nullptr);
}

}  // namespace
