#include "media/media_archive.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "media/crc32.h"
#include "media/rar/archive_format.h"
#include "media/rar/rar20_unpacker.h"

namespace {

using namespace rar;

// The fields of a block header the reader uses.
struct BlockHeader {
  DWORD start = 0;         // blob offset of the block
  std::uint64_t next = 0;  // blob offset of the block after it
  BYTE type = 0;
  WORD flags = 0;
  WORD headerSize = 0;
  DWORD packedSize = 0;
  DWORD unpackedSize = 0;
  DWORD fileCrc = 0;
  BYTE unpackVersion = 0;
  BYTE method = 0;
  char name[kMaxNameLength + 1] = {};
};

// The most bytes a sound packed stream of `packedSize` bytes decodes to:
// every code takes at least one bit of it and yields at most 260 bytes.
// An entry that claims more is damaged. Decoding it anyway would go on
// past the end of its data over stale bits (up to a buffer's length of
// them, megabytes of output from a few hundred bytes) only for the CRC
// to fail.
std::uint64_t MostUnpackedBytes(std::uint64_t packedSize) { return packedSize * 8 * 260; }

// Walks the blocks of one archive.
class BlockScanner {
 public:
  explicit BlockScanner(ResourceBlob& blob) : blob_(blob) {}

  // The marker and the main header. Leaves the position at the first block.
  bool OpenArchive() {
    BYTE marker[kMarkerSize];
    if (!blob_.Read(marker, kMarkerSize) || std::memcmp(marker, kMarker, kMarkerSize) != 0) return false;
    BYTE main[kMainHeaderSize];
    if (!blob_.Read(main, kMainHeaderSize)) return false;
    archiveFlags_ = LoadLe16(main + offset::kFlags);
    blob_.position = kMarkerSize + LoadLe16(main + offset::kHeaderSize);
    return true;
  }

  bool solid() const { return (archiveFlags_ & kArchiveSolid) != 0; }

  // The next entry block, skipping blocks of other kinds. False at the end
  // of the blob, at a sub-block and at a header that cannot be right.
  bool NextEntry(BlockHeader& h) {
    for (;;) {
      h.start = blob_.position;
      BYTE raw[kEntryHeaderSize];
      if (!blob_.Read(raw, kEntryHeaderSize)) return false;
      h.type = raw[offset::kType];
      h.flags = LoadLe16(raw + offset::kFlags);
      h.headerSize = LoadLe16(raw + offset::kHeaderSize);
      h.packedSize = LoadLe32(raw + offset::kPackedSize);
      if (h.headerSize < kMinBlockHeaderSize) return false;
      h.next = static_cast<std::uint64_t>(h.start) + h.headerSize;
      if (h.flags & kBlockHasData) h.next += h.packedSize;

      if (h.type == kSubBlock) return false;
      if (h.type != kEntryBlock) {
        if (h.next > blob_.size) return false;
        blob_.position = static_cast<DWORD>(h.next);
        continue;
      }
      h.unpackedSize = LoadLe32(raw + offset::kUnpackedSize);
      h.fileCrc = LoadLe32(raw + offset::kFileCrc);
      h.unpackVersion = raw[offset::kUnpackVersion];
      h.method = raw[offset::kMethod];
      const DWORD nameSize = LoadLe16(raw + offset::kNameSize);
      const DWORD kept = nameSize < kMaxNameLength ? nameSize : kMaxNameLength;
      if (kept > 0 && !blob_.Read(h.name, kept)) return false;
      h.name[kept] = '\0';
      return true;
    }
  }

 private:
  ResourceBlob& blob_;
  WORD archiveFlags_ = 0;
};

// The decoder's window, one per thread and kept from one extraction to the
// next until ReleaseExtractionWindow: a new 1 MiB window each time cost more than extracting a small
// entry (the pages are mapped, faulted in and unmapped again). What an
// earlier extraction left in it is never read: a stream reads only what it
// has written itself, and zeros before that.
thread_local std::unique_ptr<BYTE[]> t_window;

BYTE* ThreadWindow() {
  if (!t_window) t_window.reset(new (std::nothrow) BYTE[kWindowSize]);
  return t_window.get();
}

// One extraction: finds the wanted entry, passing the entries before it
// through the decoder when the archive is solid.
class Extraction {
 public:
  Extraction(ResourceBlob& blob, const char* name) : blob_(blob), scanner_(blob) {
    std::strncpy(wanted_, name != nullptr ? name : "", kMaxNameLength);
  }
  ~Extraction() { std::free(output_); }

  // Answers the extracted buffer (the caller takes it) or null.
  BYTE* Run(DWORD& size) {
    blob_.position = 0;
    if (!scanner_.OpenArchive()) return nullptr;
    window_ = ThreadWindow();
    unpacker_.reset(new (std::nothrow) Rar20Unpacker);
    if (window_ == nullptr || unpacker_ == nullptr) return nullptr;

    BlockHeader h;
    while (scanner_.NextEntry(h)) {
      const bool found = ArchiveNamesEqual(wanted_, h.name);
      if ((scanner_.solid() || found) && !Plausible(h)) return nullptr;
      if (found) {
        // One byte at least, so that an empty entry still gets a buffer. It
        // is handed out only when every byte has been written into it.
        output_ = static_cast<BYTE*>(std::malloc(h.unpackedSize > 0 ? h.unpackedSize : 1));
        if (output_ == nullptr) return nullptr;
        size_ = 0;
      }
      if ((scanner_.solid() || found) && !Process(h)) return nullptr;
      if (h.next > blob_.size) {
        if (!found) return nullptr;
      } else {
        blob_.position = static_cast<DWORD>(h.next);
      }
      if (found) {
        size = size_;
        BYTE* result = output_;
        output_ = nullptr;
        return result;
      }
    }
    return nullptr;
  }

 private:
  // Whether the entry can be processed at all. Sizes the packed data
  // cannot hold are refused before any allocation or decoding is spent
  // on them.
  bool Plausible(const BlockHeader& h) const {
    if (h.unpackVersion < kMinUnpackVersion || h.unpackVersion > kMaxUnpackVersion) return false;
    if (h.flags & kEntryEncrypted) return false;
    const std::uint64_t dataStart = DataStart(h);
    if (dataStart > blob_.size) return false;
    const std::uint64_t available = blob_.size - dataStart;
    const std::uint64_t packed = h.packedSize < available ? h.packedSize : available;
    return h.unpackedSize <= (h.method == kMethodStored ? packed : MostUnpackedBytes(packed));
  }

  // The packed data follow the whole header, whatever it holds besides
  // the name (comments, extra times, a salt).
  static std::uint64_t DataStart(const BlockHeader& h) { return static_cast<std::uint64_t>(h.start) + h.headerSize; }

  // Decodes or copies one plausible entry; the output only when it is the
  // wanted one.
  bool Process(const BlockHeader& h) {
    blob_.position = static_cast<DWORD>(DataStart(h));
    const bool stored = h.method == kMethodStored;
    PackedInput input(blob_, h.packedSize);
    if (stored) {
      if (output_ != nullptr) {
        size_ = input.Read(output_, h.unpackedSize < h.packedSize ? h.unpackedSize : h.packedSize);
      }
    } else {
      UnpackJob job;
      job.input = &input;
      job.unpackedSize = h.unpackedSize;
      job.window = window_;
      job.output = output_;
      job.outputSize = &size_;
      unpacker_->Unpack(job, (h.flags & kEntrySolid) != 0);
    }
    if (output_ == nullptr) return true;
    // A short output would leave part of the buffer unwritten; it is a
    // failure even if the CRC happened to agree.
    return size_ == h.unpackedSize && Crc32(output_, h.unpackedSize) == h.fileCrc;
  }

  ResourceBlob& blob_;
  BlockScanner scanner_;
  char wanted_[kMaxNameLength + 1] = {};
  BYTE* window_ = nullptr;  // the thread's, not owned
  std::unique_ptr<Rar20Unpacker> unpacker_;
  BYTE* output_ = nullptr;
  DWORD size_ = 0;
};

}  // namespace

void ReleaseExtractionWindow() { t_window.reset(); }

int ExtractFile(BYTE** outData, DWORD* outSize, const char* name, ResourceBlob& blob, const char* password) {
  (void)password;  // encrypted entries are refused, so the password is never needed
  DWORD size = 0;
  BYTE* data = Extraction(blob, name).Run(size);
  *outData = data;
  *outSize = data != nullptr ? size : 0;
  return data != nullptr ? 1 : 0;
}

bool ArchiveNamesEqual(const char* wanted, const char* stored) {
  constexpr std::size_t kBuffer = 512;
  auto fold = [](char c) -> char {
    if (c == '\\' || c == '/') return '_';
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    return c;
  };
  std::size_t i = 0;
  for (; i < kBuffer - 1; ++i) {
    const char a = fold(wanted[i]);
    const char b = fold(stored[i]);
    if (a != b) return false;
    if (a == '\0') return true;
  }
  return true;
}
