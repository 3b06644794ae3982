#include "tools/rarpack/archive_writer.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <thread>

#include "media/crc32.h"
#include "media/rar/archive_format.h"
#include "media/rar/rar20_format.h"
#include "tools/rarpack/huffman_code.h"

namespace rarpack {

using namespace rar;

namespace {

constexpr std::uint32_t kAttributeDirectory = 0x10;
constexpr std::uint32_t kAttributeArchive = 0x20;

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Fills in the header CRC: the low 16 bits of the CRC-32 of the header
// from its type byte on.
void SealHeader(std::vector<std::uint8_t>& out, std::size_t start) {
  const std::uint32_t crc = Crc32(out.data() + start + 2, out.size() - start - 2);
  out[start] = static_cast<std::uint8_t>(crc);
  out[start + 1] = static_cast<std::uint8_t>(crc >> 8);
}

// The smallest announced dictionary (64 KiB << n) that covers the
// distances used, with the margin the packer keeps inside the window.
std::uint16_t DictionaryFor(std::uint32_t longestDistance) {
  for (std::uint32_t n = 0; n < 4; ++n) {
    if (longestDistance + 0x1000 <= (0x10000u << n)) return DictionaryBits(n);
  }
  return DictionaryBits(4);
}

// Whether packing the entry on its own leaves it smaller than it is. The
// trial is spared where coding every byte as a literal by one table of
// the byte counts, with room for the table set, already saves: the
// packer's choice never costs more than that.
bool ShrinksAlone(const ArchiveEntry& e, Rar20Packer& trial) {
  std::uint32_t counts[256] = {};
  for (std::uint8_t b : e.data) ++counts[b];
  std::uint8_t lengths[256];
  BuildCodeLengths(counts, 256, kMaxCodeLength, lengths);
  constexpr std::uint64_t kTableSetBytes = 400;
  if (CodedBits(counts, lengths, 256) / 8 + kTableSetBytes < e.data.size()) return true;
  return trial.Pack(e.data.data(), static_cast<std::uint32_t>(e.data.size()), false).size() < e.data.size();
}

struct FreshPacking {
  std::vector<std::uint8_t> bytes;
  std::uint32_t longestDistance = 0;
};

// An entry packed afresh with each of the segment sizes, a thread each,
// and the smallest kept.
FreshPacking PackAfresh(const ArchiveEntry& e, const PackSettings& settings, std::vector<std::uint32_t> sizes) {
  if (sizes.empty()) sizes.push_back(settings.segmentSize);
  std::vector<FreshPacking> tries(sizes.size());
  auto pack = [&](std::size_t i) {
    PackSettings s = settings;
    s.segmentSize = sizes[i];
    Rar20Packer packer(s);
    tries[i].bytes = packer.Pack(e.data.data(), static_cast<std::uint32_t>(e.data.size()), false);
    tries[i].longestDistance = packer.longestDistance();
  };
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < sizes.size(); ++i) threads.emplace_back(pack, i);
  pack(0);
  for (std::thread& t : threads) t.join();
  return std::move(*std::min_element(tries.begin(), tries.end(), [](const FreshPacking& a, const FreshPacking& b) {
    return a.bytes.size() < b.bytes.size();
  }));
}

}  // namespace

std::vector<std::uint8_t> WriteArchive(const std::vector<ArchiveEntry>& entries, const ArchiveOptions& options) {
  PackSettings settings = options.pack;
  settings.solid = options.solid;
  Rar20Packer packer(settings);

  // Some readers follow a solid stream part by part and lose it at an
  // entry without packed data, and readers differ on whether stored bytes
  // join the stream's window; so in a solid archive the folders, empty
  // files and stored files all come before the stream begins.
  //
  // A file that packing would not make smaller is stored. Outside a solid
  // stream that is known once it is packed (below); in a solid archive it
  // must be known before the stream begins, where stored entries stand, so
  // the file is packed alone first. Matches it might have found in the
  // entries before it in the stream are given up with it.
  std::vector<const ArchiveEntry*> order;
  std::vector<bool> stored;
  std::unique_ptr<Rar20Packer> trial;
  for (const ArchiveEntry& e : entries) {
    order.push_back(&e);
    bool store = e.directory || e.data.empty() || e.store || options.store;
    if (options.solid && !store) {
      if (!trial) trial = std::make_unique<Rar20Packer>(options.pack);
      store = !ShrinksAlone(e, *trial);
    }
    stored.push_back(store);
  }
  auto storedEntry = [&](const ArchiveEntry* e) { return stored[static_cast<std::size_t>(e - entries.data())]; };
  if (options.solid) std::stable_partition(order.begin(), order.end(), storedEntry);

  std::vector<PackedEntry> packed;
  bool streamStarted = false;
  std::uint32_t solidDistance = 0;
  for (const ArchiveEntry* entry : order) {
    const ArchiveEntry& e = *entry;
    PackedEntry p{&e, {}, kMethodStored, 0};
    if (e.directory) {
      p.flags = kEntryDirectory;
    } else if (storedEntry(entry)) {
      p.packed = e.data;
    } else {
      const bool continues = options.solid && streamStarted;
      p.method = kMethodNormal;
      if (continues) p.flags |= kEntrySolid;
      streamStarted = true;
      if (options.solid) {
        p.packed = packer.Pack(e.data.data(), static_cast<std::uint32_t>(e.data.size()), continues);
        solidDistance = packer.longestDistance();
      } else {
        FreshPacking fresh = PackAfresh(e, settings, options.segmentSizes);
        p.packed = std::move(fresh.bytes);
        p.flags |= DictionaryFor(fresh.longestDistance);
        // Outside a solid stream nothing depends on this entry's coding,
        // so data that do not shrink are better stored.
        if (p.packed.size() >= e.data.size()) {
          p.packed = e.data;
          p.method = kMethodStored;
          p.flags = 0;
        }
      }
    }
    // Readers that follow a solid stream entry by entry lose it at an
    // entry without the flag, so every entry after the stream's start
    // carries it, folders and stored entries too.
    if (options.solid && streamStarted && p.method == kMethodStored) p.flags |= kEntrySolid;
    packed.push_back(std::move(p));
  }
  if (options.solid) {
    for (PackedEntry& p : packed) {
      if (p.method != kMethodStored) p.flags |= DictionaryFor(solidDistance);
    }
  }

  return WritePackedArchive(packed, options.solid);
}

std::vector<std::uint8_t> WritePackedArchive(const std::vector<PackedEntry>& packed, bool solid) {
  std::vector<std::uint8_t> out(kMarker, kMarker + kMarkerSize);
  const std::size_t main = out.size();
  Put16(out, 0);
  out.push_back(kMainBlock);
  Put16(out, solid ? kArchiveSolid : 0);
  Put16(out, kMainHeaderSize);
  Put16(out, 0);
  Put32(out, 0);
  SealHeader(out, main);

  for (const PackedEntry& p : packed) {
    const ArchiveEntry& e = *p.entry;
    const std::size_t start = out.size();
    Put16(out, 0);
    out.push_back(kEntryBlock);
    Put16(out, p.flags | kBlockHasData);
    Put16(out, kEntryHeaderSize + static_cast<std::uint32_t>(e.name.size()));
    Put32(out, static_cast<std::uint32_t>(p.packed.size()));
    Put32(out, static_cast<std::uint32_t>(e.data.size()));
    out.push_back(kHostWin32);
    Put32(out, e.directory ? 0 : Crc32(e.data.data(), e.data.size()));
    Put32(out, e.dosTime);
    out.push_back(kMaxUnpackVersion);
    out.push_back(p.method);
    Put16(out, static_cast<std::uint32_t>(e.name.size()));
    Put32(out, e.directory ? kAttributeDirectory : kAttributeArchive);
    out.insert(out.end(), e.name.begin(), e.name.end());
    SealHeader(out, start);
    out.insert(out.end(), p.packed.begin(), p.packed.end());
  }
  return out;
}

std::uint32_t DosTime(std::int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr || tm.tm_year < 80) return (1u << 21) | (1u << 16);
  if (tm.tm_year > 80 + 127) tm.tm_year = 80 + 127;
  return static_cast<std::uint32_t>(tm.tm_year - 80) << 25 | static_cast<std::uint32_t>(tm.tm_mon + 1) << 21 |
         static_cast<std::uint32_t>(tm.tm_mday) << 16 | static_cast<std::uint32_t>(tm.tm_hour) << 11 |
         static_cast<std::uint32_t>(tm.tm_min) << 5 | static_cast<std::uint32_t>(tm.tm_sec / 2);
}

}  // namespace rarpack
