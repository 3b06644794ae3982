// Extraction speed against zlib's inflate of the same files, and
// rarpack's archive size against gzip -9, on a mixed corpus of a few MB
// and on the contents of the program's media archives.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "media/media_archive.h"
#include "media/rar/archive_format.h"
#include "tests/media_archive/sample_data.h"
#include "tools/rarpack/archive_listing.h"
#include "tools/rarpack/archive_writer.h"

namespace {

using namespace sample_data;

// A picture of smooth shading with a little grain, 24-bit, as a raw TGA body.
Bytes Picture(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
  Random r(seed);
  Bytes b;
  b.reserve(width * height * 3);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      // One grain value serves all three channels of a pixel, so the noise shifts brightness and
      // leaves the hue gradient smooth.
      const std::uint32_t g = r.Below(6);
      // The mask lets bright pixels wrap instead of clamping: at x = 511 of 512 the ramp gives
      // 254, and a grain of 3 makes 257, stored as 1.
      b.push_back(static_cast<std::uint8_t>((x * 255 / width + g) & 0xFF));
      b.push_back(static_cast<std::uint8_t>(((x + y) * 127 / (width + height) + 60 + g) & 0xFF));
      b.push_back(static_cast<std::uint8_t>((y * 200 / height + 30 + g) & 0xFF));
    }
  }
  return b;
}

// Files in unpacked form; totalBytes is the sum of their data sizes and must grow with each push,
// since the throughput figures are computed from it.
struct Corpus {
  std::vector<rarpack::ArchiveEntry> files;
  std::size_t totalBytes = 0;
};

// Built on the first call and kept for the rest of the run. The per-entry benchmarks address these
// files by position, so the order of the add calls fixes what each argument means.
const Corpus& TheCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    auto add = [&](const char* name, Bytes data) {
      rarpack::ArchiveEntry e;
      e.name = name;
      e.data = std::move(data);
      // The size is taken before the entry is moved into the list, which would leave e.data
      // emptied.
      c.totalBytes += e.data.size();
      c.files.push_back(std::move(e));
    };
    add("Text\\story.txt", Text(1200000, 1));
    // If this file can't be opened, the iterators yield no bytes and an empty entry is added, so
    // the later entries keep their indices.
    std::ifstream program(SAMPLE_PROGRAM, std::ios::binary);
    add("Program\\rarpack", Bytes(std::istreambuf_iterator<char>(program), std::istreambuf_iterator<char>()));
    add("Texture\\shading.tga", Picture(512, 512, 2));
    add("Texture\\noise.jpg", Noise(150000, 3));
    add("Sound\\stereo16.wav", Pcm(200000, 4, true, 4));
    add("Sound\\mono8.wav", Pcm(300000, 1, false, 5));
    add("Meshes\\model.emd", Repeats(500000, 3000, 6));
    return c;
  }();
  return corpus;
}

// The program's own archives, when the build has made them.
const Corpus& MediaCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    for (const char* id : {"452", "453"}) {
      std::ifstream in(std::string(MEDIA_ARCHIVE_DIR) + "/" + id + ".rar", std::ios::binary);
      const Bytes archive{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      std::vector<rarpack::ListedEntry> listed;
      // An archive that can't be listed is passed over. When neither can, the corpus stays empty,
      // which the benchmarks check before timing.
      if (!rarpack::ListArchive(archive, listed)) continue;
      ResourceBlob blob{archive.data(), static_cast<DWORD>(archive.size()), 0};
      for (const rarpack::ListedEntry& l : listed) {
        BYTE* data;
        DWORD size;
        // Empty entries are dropped before extraction is tried; a result of 1 is success, and then
        // data is a heap buffer to be released here with free.
        if (l.unpackedSize == 0 || ExtractFile(&data, &size, l.name.c_str(), blob) != 1) continue;
        rarpack::ArchiveEntry e;
        e.name = l.name;
        e.data.assign(data, data + size);
        // Keeps the storing choice of the original archive when these files are packed again.
        e.store = l.method == rar::kMethodStored;
        std::free(data);
        c.totalBytes += e.data.size();
        c.files.push_back(std::move(e));
      }
    }
    return c;
  }();
  return corpus;
}

const Corpus& CorpusFor(const benchmark::State& state) { return state.range(0) == 0 ? TheCorpus() : MediaCorpus(); }

// Packs a corpus once and keeps the result, keyed by the corpus's address. That works because both
// corpora are statics that never move, and references into a std::map survive later insertions.
// Callers fetch the archive before their timed loop, so packing isn't counted as extraction.
const Bytes& ArchiveOf(const Corpus& corpus) {
  static std::map<const Corpus*, Bytes> archives;
  auto it = archives.find(&corpus);
  if (it == archives.end()) it = archives.emplace(&corpus, rarpack::WriteArchive(corpus.files, {})).first;
  return it->second;
}

Bytes Deflate(const Bytes& in, bool gzipWrapper) {
  z_stream z{};
  // Window bits 15 give a zlib stream, the form uncompress expects; 31 is 15 + 16, the same 32 KB
  // window in a gzip wrapper. Both use level 9.
  deflateInit2(&z, 9, Z_DEFLATED, gzipWrapper ? 31 : 15, 9, Z_DEFAULT_STRATEGY);
  // deflateBound needs the initialised stream and gives the worst-case size, so a single deflate
  // call with Z_FINISH can complete the output.
  Bytes out(deflateBound(&z, in.size()) + 32);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Argument 0: the mixed corpus; 1: the contents of the media archives.
void BM_ExtractFile(benchmark::State& state) {
  const Corpus& corpus = CorpusFor(state);
  if (corpus.files.empty()) return state.SkipWithError("the media archives have not been built");
  const Bytes& archive = ArchiveOf(corpus);
  ResourceBlob blob{archive.data(), static_cast<DWORD>(archive.size()), 0};
  for (auto _ : state) {
    for (const auto& f : corpus.files) {
      BYTE* data;
      DWORD size;
      if (ExtractFile(&data, &size, f.name.c_str(), blob) != 1) state.SkipWithError("extraction failed");
      benchmark::DoNotOptimize(data);
      // Freeing is inside the timed loop, as it is in the zlib benchmarks, so both sides pay for
      // allocating their output.
      std::free(data);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.totalBytes));
}
BENCHMARK(BM_ExtractFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate(benchmark::State& state) {
  const Corpus& corpus = CorpusFor(state);
  if (corpus.files.empty()) return state.SkipWithError("the media archives have not been built");
  std::vector<Bytes> packed;
  // Packed ahead of the timed loop, with the zlib wrapper.
  for (const auto& f : corpus.files) packed.push_back(Deflate(f.data, false));
  for (auto _ : state) {
    for (std::size_t i = 0; i < packed.size(); ++i) {
      // uncompress reads size as the room available and overwrites it with the length produced, so
      // it is set afresh for each call.
      uLongf size = static_cast<uLongf>(corpus.files[i].data.size());
      // The extra byte keeps the request above zero for an empty file.
      Bytef* out = static_cast<Bytef*>(std::malloc(size + 1));
      uncompress(out, &size, packed[i].data(), static_cast<uLong>(packed[i].size()));
      benchmark::DoNotOptimize(out);
      std::free(out);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.totalBytes));
}
BENCHMARK(BM_ZlibInflate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One entry of the mixed corpus alone (argument: its index), to see which
// kinds of content hold the whole figure back; the counters give the
// entry's packed size and whether it was stored.
void BM_ExtractEntry(benchmark::State& state) {
  const rarpack::ArchiveEntry& f = TheCorpus().files[static_cast<std::size_t>(state.range(0))];
  // An archive of this entry alone, so the time includes no other files and listed[0] describes
  // this one.
  const Bytes archive = rarpack::WriteArchive({f}, {});
  std::vector<rarpack::ListedEntry> listed;
  rarpack::ListArchive(archive, listed);
  ResourceBlob blob{archive.data(), static_cast<DWORD>(archive.size()), 0};
  for (auto _ : state) {
    BYTE* data;
    DWORD size;
    if (ExtractFile(&data, &size, f.name.c_str(), blob) != 1) state.SkipWithError("extraction failed");
    benchmark::DoNotOptimize(data);
    std::free(data);
  }
  state.SetLabel(f.name);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.data.size()));
  state.counters["packed_bytes"] = listed.empty() ? 0.0 : static_cast<double>(listed[0].packedSize);
  state.counters["stored"] = !listed.empty() && listed[0].method == rar::kMethodStored ? 1.0 : 0.0;
  // Size of the same data under zlib at level 9, to set beside packed_bytes; worked out after the
  // loop, so it isn't timed.
  state.counters["deflate_bytes"] = static_cast<double>(Deflate(f.data, false).size());
}
// The range includes both ends: 0 is the text, 6 the model. The index isn't checked, so it must
// follow the number of files TheCorpus adds.
BENCHMARK(BM_ExtractEntry)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

void BM_ZlibInflateEntry(benchmark::State& state) {
  const rarpack::ArchiveEntry& f = TheCorpus().files[static_cast<std::size_t>(state.range(0))];
  const Bytes packed = Deflate(f.data, false);
  for (auto _ : state) {
    uLongf size = static_cast<uLongf>(f.data.size());
    Bytef* out = static_cast<Bytef*>(std::malloc(size + 1));
    uncompress(out, &size, packed.data(), static_cast<uLong>(packed.size()));
    benchmark::DoNotOptimize(out);
    std::free(out);
  }
  state.SetLabel(f.name);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.data.size()));
}
BENCHMARK(BM_ZlibInflateEntry)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// Packing speed, and the sizes: the archive against the sum of the
// gzip -9 sizes of the same files (goal: 0.85 or less).
void BM_RarpackArchive(benchmark::State& state) {
  const Corpus& corpus = CorpusFor(state);
  if (corpus.files.empty()) return state.SkipWithError("the media archives have not been built");
  std::size_t archiveSize = 0;
  for (auto _ : state) archiveSize = rarpack::WriteArchive(corpus.files, {}).size();
  std::size_t gzipSize = 0;
  // A gzip file normally also holds its name and a closing zero byte, which Deflate doesn't write:
  // Sound\mono8.wav adds 15 + 1 = 16 bytes.
  for (const auto& f : corpus.files) gzipSize += Deflate(f.data, true).size() + f.name.size() + 1;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.totalBytes));
  state.counters["archive_bytes"] = static_cast<double>(archiveSize);
  state.counters["gzip9_bytes"] = static_cast<double>(gzipSize);
  // Below 1 the archive is the smaller: 850,000 bytes against 1,000,000 gives 0.85.
  state.counters["ratio_vs_gzip9"] = static_cast<double>(archiveSize) / static_cast<double>(gzipSize);
}
BENCHMARK(BM_RarpackArchive)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
