// rarpack: makes RAR 2.0 archives and lists, tests and extracts them
// through the program's own reader.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "media/media_archive.h"
#include "tools/rarpack/archive_listing.h"
#include "tools/rarpack/archive_writer.h"
#include "tools/rarpack/file_tree.h"

namespace {

using namespace rarpack;

// Keep this in step with the options Add parses and the argument counts main accepts.
constexpr const char* kUsage =
    "usage: rarpack a [--store] [--store-file NAME]... [--solid] [--time SECONDS] [-C DIR] ARCHIVE PATH...\n"
    "       rarpack l ARCHIVE\n"
    "       rarpack t ARCHIVE\n"
    "       rarpack x ARCHIVE NAME [OUTFILE]\n"
    "\n"
    "  a  adds files and folders under their paths relative to DIR (default: .)\n"
    "     --store   store instead of compressing\n"
    "     --store-file NAME\n"
    "               store the entry NAME (as stored: backslashes) and compress the rest\n"
    "     --solid   one decompression state through all entries\n"
    "     --time    every entry gets this time (seconds since 1970); the\n"
    "               variable SOURCE_DATE_EPOCH does the same\n"
    "  l  lists name, unpacked size, packed size, CRC-32 and method per entry\n"
    "  t  extracts every entry and checks it\n"
    "  x  extracts one entry to OUTFILE or standard output\n";

// Returns 2, so that scripts can tell a wrong command line from a failed operation, which returns
// 1.
int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

bool ReadFile(const char* path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // An empty file counts as read and leaves bytes empty; only a failed open or a read error gives
  // false.
  return !in.bad();
}

bool WriteFile(const char* path, const void* data, std::size_t size) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  // fclose comes first in the condition so that the file is closed even after a short write. Its
  // result counts too, since buffered data may fail to reach the disk only at this point.
  return std::fclose(f) == 0 && ok;
}

// The blob borrows the vector's memory: bytes must outlive it and must not be resized while it is
// in use.
ResourceBlob BlobOf(const std::vector<std::uint8_t>& bytes) {
  ResourceBlob blob;
  blob.data = bytes.data();
  blob.size = static_cast<DWORD>(bytes.size());
  return blob;
}

int Add(int argc, char** argv) {
  ArchiveOptions options;
  std::vector<std::string> storedNames;
  std::string base = ".";
  std::optional<long long> fixedTime;
  // Read before the options, so that --time on the command line overrides the environment.
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) fixedTime = std::atoll(epoch);
  int i = 2;
  // Options end at the first argument without a leading dash. One that needs a value but comes
  // last fails its i + 1 < argc test and ends in the usage text.
  for (; i < argc && argv[i][0] == '-'; ++i) {
    if (std::strcmp(argv[i], "--store") == 0) {
      options.store = true;
    } else if (std::strcmp(argv[i], "--store-file") == 0 && i + 1 < argc) {
      storedNames.push_back(argv[++i]);
    } else if (std::strcmp(argv[i], "--solid") == 0) {
      options.solid = true;
    } else if (std::strcmp(argv[i], "--time") == 0 && i + 1 < argc) {
      fixedTime = std::atoll(argv[++i]);
    } else if (std::strcmp(argv[i], "-C") == 0 && i + 1 < argc) {
      base = argv[++i];
    } else {
      return Usage();
    }
  }
  // At least the archive name and one path must be left.
  if (argc - i < 2) return Usage();
  const char* archivePath = argv[i++];
  std::vector<ArchiveEntry> entries;
  for (; i < argc; ++i) {
    std::string error;
    // All paths are collected before anything is written, so a bad path leaves an existing archive
    // untouched.
    if (!CollectEntries(base, argv[i], fixedTime, entries, error)) {
      std::fprintf(stderr, "rarpack: %s\n", error.c_str());
      return 1;
    }
  }
  // Names are compared exactly, in the form the archive stores them, and a match marks just that
  // entry while the others follow the general options.
  for (ArchiveEntry& e : entries)
    for (const std::string& name : storedNames)
      if (e.name == name) e.store = true;
  const std::vector<std::uint8_t> archive = WriteArchive(entries, options);
  if (!WriteFile(archivePath, archive.data(), archive.size())) {
    std::fprintf(stderr, "rarpack: %s: cannot be written\n", archivePath);
    return 1;
  }
  return 0;
}

// Fills both outputs and reports its own errors, so callers only have to return; bytes stays with
// the caller because Test extracts from it afterwards.
bool Open(const char* path, std::vector<std::uint8_t>& bytes, std::vector<ListedEntry>& entries) {
  if (!ReadFile(path, bytes)) {
    std::fprintf(stderr, "rarpack: %s: cannot be read\n", path);
    return false;
  }
  if (!ListArchive(bytes, entries)) {
    std::fprintf(stderr, "rarpack: %s: not an archive\n", path);
    return false;
  }
  return true;
}

int List(const char* path) {
  std::vector<std::uint8_t> bytes;
  std::vector<ListedEntry> entries;
  if (!Open(path, bytes, entries)) return 1;
  for (const ListedEntry& e : entries) {
    std::printf("%s\t%u\t%u\t%08X\t0x%02X\n", e.name.c_str(), e.unpackedSize, e.packedSize, e.fileCrc, e.method);
  }
  return 0;
}

int Test(const char* path) {
  std::vector<std::uint8_t> bytes;
  std::vector<ListedEntry> entries;
  if (!Open(path, bytes, entries)) return 1;
  ResourceBlob blob = BlobOf(bytes);
  int failures = 0;
  for (const ListedEntry& e : entries) {
    BYTE* data;
    DWORD size;
    // Only a result of 1 is success, and size is looked at only then. The unpacked size must also
    // agree with the one listed in the header.
    const bool ok = ExtractFile(&data, &size, e.name.c_str(), blob) == 1 && size == e.unpackedSize;
    std::free(data);
    if (!e.headerCrcGood) std::fprintf(stderr, "rarpack: %s: header CRC does not match\n", e.name.c_str());
    if (!ok) std::fprintf(stderr, "rarpack: %s: failed\n", e.name.c_str());
    // An entry with both faults counts once, and the loop goes on so that one run reports every
    // bad entry.
    if (!ok || !e.headerCrcGood) ++failures;
  }
  return failures == 0 ? 0 : 1;
}

int Extract(const char* path, const char* name, const char* outPath) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFile(path, bytes)) {
    std::fprintf(stderr, "rarpack: %s: cannot be read\n", path);
    return 1;
  }
  ResourceBlob blob = BlobOf(bytes);
  BYTE* data;
  DWORD size;
  // The entry is looked up by name straight from the archive bytes, without listing them first.
  if (ExtractFile(&data, &size, name, blob) != 1) {
    std::fprintf(stderr, "rarpack: %s: cannot be extracted\n", name);
    return 1;
  }
  bool ok;
  if (outPath != nullptr) {
    ok = WriteFile(outPath, data, size);
  } else {
    // Flushing here makes an error on standard output show up in the exit code instead of being
    // lost at program end.
    ok = std::fwrite(data, 1, size, stdout) == size && std::fflush(stdout) == 0;
  }
  // The extracted buffer belongs to this function and is released with free whether or not the
  // write worked.
  std::free(data);
  if (!ok) {
    std::fprintf(stderr, "rarpack: %s: cannot be written\n", outPath != nullptr ? outPath : "standard output");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Every command needs at least one argument after its name, so argv[1] and argv[2] exist below.
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  if (command == "a") return Add(argc, argv);
  if (command == "l" && argc == 3) return List(argv[2]);
  if (command == "t" && argc == 3) return Test(argv[2]);
  // Without OUTFILE a null path is passed, which sends the data to standard output.
  if (command == "x" && (argc == 4 || argc == 5)) return Extract(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
  return Usage();
}
