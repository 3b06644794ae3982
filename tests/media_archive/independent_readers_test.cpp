// rarpack's archives through its command line and through independent
// RAR readers (lsar and unar, bsdtar, 7z), which must all accept them and
// agree on every byte.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/media_archive/sample_data.h"
#include "tools/rarpack/archive_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace sample_data;

// Runs the command through the shell with both output streams discarded and gives its exit status.
// A shell that did not exit normally gives -1, which matches neither the 0 nor the 1 the tests
// expect.
int Shell(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Collects standard output by byte count, so zero bytes survive. The exit status is not looked at,
// and a command that cannot be started gives an empty string; callers judge the text alone.
std::string Output(const std::string& command) {
  std::string out;
  if (std::FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

// Asks the shell itself, so the lookup uses the same PATH as the commands run later through Shell.
bool Have(const char* tool) { return Shell(std::string("command -v ") + tool) == 0; }

// The readers every check needs, with the Debian package of each
// (scripts/setup.sh installs them all).
struct Reader {
  const char* tool;
  // Used for the skip message alone; the lookup goes by tool.
  const char* package;
};
constexpr Reader kReaders[] = {
    {"lsar", "unar"}, {"unar", "unar"}, {"bsdtar", "libarchive-tools"}, {"7z", "p7zip-full"}};

// A file that cannot be opened reads as no bytes, so an entry that has contents but was not
// extracted shows up as a mismatch.
Bytes Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the parent folders first, because entry names such as Data/Deeper/noise.bin are passed in
// whole. The temporary stream closes at the end of the statement, so the file is complete before a
// command reads it.
void Write(const fs::path& p, const Bytes& b) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Gives each test its own temporary folder with the sample tree under src. files_ stays in memory
// as the truth that extracted files are compared with.
class IndependentReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "rarpack-test-XXXXXX").string();
    // mkdtemp fills in the X's in place, so it needs a writable string and returns a pointer into
    // it; dir_ takes its own copy.
    char* made = mkdtemp(templ.data());
    ASSERT_NE(made, nullptr);
    dir_ = made;
    files_ = {
        {"Data/Map.emp", Text(30000, 1)},
        {"Data/one.bin", Bytes(1, 0x5A)},
        {"Data/empty.txt", {}},
        {"Data/Deeper/noise.bin", Noise(20000, 2)},
        {"Meshes/Seastar.ESA", Concat({Text(600000, 3), Repeats(800000, 40000, 4), Noise(100000, 5)})},
        {"Meshes/repeats.bin", Repeats(200000, 700, 6)},
        {"Meshes/far.bin", FarCopies()},
        {"Sound/mono8.raw", Pcm(60000, 1, false, 7)},
        {"Sound/stereo8.raw", Pcm(40000, 2, false, 8)},
        {"Sound/three.raw", Pcm(30000, 3, false, 9)},
        {"Sound/stereo16.raw", Pcm(30000, 4, true, 10)},
        {"Texture/mixed.tga", Concat({Text(80000, 11), Pcm(40000, 2, true, 12), Text(50000, 13), Noise(9000, 14)})},
    };
    for (const auto& [name, data] : files_) Write(dir_ / "src" / name, data);
    // files_ can only describe files, so the folder without contents is made separately and
    // CheckArchive looks for it by hand.
    fs::create_directories(dir_ / "src" / "Empty");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The options go into the shell command as they are, so the caller does any quoting. With -C the
  // names are given relative to src. The path is returned even when packing failed; the failure is
  // already recorded.
  std::string Pack(const char* name, const char* options) {
    const std::string archive = (dir_ / name).string();
    EXPECT_EQ(Shell(std::string(RARPACK_PATH) + " a " + options + " -C " + (dir_ / "src").string() + " " + archive +
                    " Data Meshes Sound Texture Empty"),
              0)
        << name;
    return archive;
  }

  // Every check that applies to one archive.
  void CheckArchive(const std::string& archive, bool solid) {
    EXPECT_EQ(Shell(std::string(RARPACK_PATH) + " t " + archive), 0) << archive;
    EXPECT_EQ(Shell("lsar -t " + archive), 0) << archive;
    {
      // Named after the archive, for example out-solid.rar, so that several archives checked in
      // one test do not share extracted files.
      const fs::path out = dir_ / ("out-" + fs::path(archive).filename().string());
      // -D keeps unar from adding a folder of its own, so out / name is the right path. A failed
      // assertion leaves CheckArchive only; the calling test goes on with its next archive.
      ASSERT_EQ(Shell("unar -q -f -D -o " + out.string() + " " + archive), 0) << archive;
      for (const auto& [name, data] : files_) {
        EXPECT_TRUE(Read(out / name) == data) << archive << ": " << name;
      }
      EXPECT_TRUE(fs::is_directory(out / "Empty"));
    }
    // This bsdtar lists solid archives only up to their second packed entry.
    if (!solid) {
      EXPECT_EQ(Shell("bsdtar -tvf " + archive), 0) << archive;
    }
    {
      // 7z is judged by its listing and not by its exit status: it must name the format, report no
      // error and show a known entry.
      const std::string listing = Output("7z l " + archive);
      EXPECT_NE(listing.find("Type = Rar"), std::string::npos) << archive;
      EXPECT_EQ(listing.find("ERROR"), std::string::npos) << archive;
      EXPECT_NE(listing.find("Seastar.ESA"), std::string::npos) << archive;
    }
  }

  fs::path dir_;
  std::map<std::string, Bytes> files_;
};

TEST_F(IndependentReaders, AcceptCompressedStoredAndSolidArchives) {
  for (const Reader& reader : kReaders)
    if (!Have(reader.tool)) GTEST_SKIP() << reader.tool << " is missing (Debian package " << reader.package << ")";
  CheckArchive(Pack("stored.rar", "--store"), false);
  // The noise does not shrink, so it is stored without being asked to be;
  // in the solid archive it stands before the stream.
  for (const char* solid : {"", "--solid"}) {
    const std::string archive = Pack(*solid ? "solid.rar" : "normal.rar", solid);
    const std::string listing = Output(std::string(RARPACK_PATH) + " l " + archive);
    EXPECT_NE(listing.find("Data\\Deeper\\noise.bin\t20000\t20000\t"), std::string::npos) << listing;
    CheckArchive(archive, *solid != 0);
  }
  // One entry stored among compressed ones, also within a solid archive.
  for (const char* solid : {"", "--solid "}) {
    const std::string archive = Pack(*solid ? "solid-stored-file.rar" : "stored-file.rar",
                                     (std::string(solid) + "--store-file 'Meshes\\repeats.bin'").c_str());
    const std::string listing = Output(std::string(RARPACK_PATH) + " l " + archive);
    EXPECT_NE(listing.find("Meshes\\repeats.bin\t200000\t200000\t"), std::string::npos) << listing;
    CheckArchive(archive, *solid != 0);
  }
}

// Solid streams that hold empty entries, packed in the order given rather
// than the order rarpack's archives use (empty files before the stream):
// the packer's promise is that any entry comes back, wherever it stands.
TEST_F(IndependentReaders, ReadEmptyEntriesInsideASolidStream) {
  const Bytes text = Text(9000, 30);
  const struct {
    const char* name;
    std::vector<Bytes> contents;
    // unar loses a solid stream at an empty entry inside it (whatever that
    // entry's data), which is why rarpack puts empty files before the stream.
    bool unarFollows;
  } streams[] = {
      {"empty-then-byte.rar", {{}, {0x8d}}, true},  // the fuzzer's input 0x8d
      {"empty-between.rar", {text, {}, Bytes(1, 0x5A), {}, text}, false},
  };
  for (const auto& stream : streams) {
    std::vector<rarpack::ArchiveEntry> entries;
    // All entries are made before packing starts, because each PackedEntry keeps a pointer into
    // this vector and growing it could move them.
    for (std::size_t i = 0; i < stream.contents.size(); ++i) {
      entries.push_back({"e" + std::to_string(i) + ".bin", false, stream.contents[i], 0, false});
    }
    rarpack::PackSettings settings;
    settings.solid = true;
    // One packer serves the whole stream, so that later entries can build on the data of earlier
    // ones.
    rarpack::Rar20Packer packer(settings);
    std::vector<rarpack::PackedEntry> packed;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const Bytes& data = entries[i].data;
      // The first entry starts the stream and gets no solid flag; those after it continue it, so
      // the call and the header flag both follow i > 0.
      rarpack::PackedEntry p{&entries[i], packer.Pack(data.data(), static_cast<std::uint32_t>(data.size()), i > 0),
                             rar::kMethodNormal, static_cast<std::uint16_t>(i > 0 ? rar::kEntrySolid : 0)};
      packed.push_back(std::move(p));
    }
    const fs::path archive = dir_ / stream.name;
    Write(archive, rarpack::WritePackedArchive(packed, true));
    EXPECT_EQ(Shell(std::string(RARPACK_PATH) + " t " + archive.string()), 0) << stream.name;
    if (!Have("unar")) {
      // A missing unar is a failure here, not a skip, and the loop goes on so that rarpack still
      // tests the next stream.
      ADD_FAILURE() << "unar is missing (Debian package unar)";
      continue;
    }
    if (!stream.unarFollows) continue;
    const fs::path out = dir_ / ("out-" + std::string(stream.name));
    ASSERT_EQ(Shell("unar -q -f -D -o " + out.string() + " " + archive.string()), 0) << stream.name;
    for (const rarpack::ArchiveEntry& e : entries)
      EXPECT_TRUE(Read(out / e.name) == e.data) << stream.name << ": " << e.name;
  }
}

TEST_F(IndependentReaders, CommandLineListsAndExtracts) {
  const std::string archive = Pack("a.rar", "");
  const std::string listing = Output(std::string(RARPACK_PATH) + " l " + archive);
  EXPECT_NE(listing.find("Data\\Map.emp\t30000\t"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Data\\empty.txt\t0\t0\t00000000\t0x30"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Empty\t0\t0\t00000000\t0x30"), std::string::npos) << listing;

  const fs::path out = dir_ / "map.out";
  // The entry was packed as Data/Map.emp and is asked for in different case.
  EXPECT_EQ(Shell(std::string(RARPACK_PATH) + " x " + archive + " data/map.EMP " + out.string()), 0);
  EXPECT_TRUE(Read(out) == files_["Data/Map.emp"]);
  // With no output path the entry goes to standard output; 0x5A is the single byte of one.bin.
  EXPECT_EQ(Output(std::string(RARPACK_PATH) + " x " + archive + " Data/one.bin"), "\x5A");
  EXPECT_EQ(Shell(std::string(RARPACK_PATH) + " x " + archive + " Data/none.bin"), 1);

  // A damaged entry makes the test fail and is named.
  Bytes bytes = Read(archive);
  // Inverting all eight bits changes the byte whatever its value was.
  bytes[bytes.size() - 40] ^= 0xFF;
  Write(dir_ / "bad.rar", bytes);
  EXPECT_EQ(Shell(std::string(RARPACK_PATH) + " t " + (dir_ / "bad.rar").string()), 1);
}

}  // namespace
