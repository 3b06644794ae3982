#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/registry/registry_document.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* kOurs = "HKEY_CURRENT_USER\\Software\\Brindlework\\Oceloft";

// A file another tool wrote: the export header, CRLF line ends, our key
// among others, strings, binary values continued over lines, comments.
const std::string kForeignFile =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; written by hand\r\n"
    "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"
    "\"Wallpaper\"=\"C:\\\\pics\\\\sea.bmp\"\r\n"
    "\"Blob\"=hex:01,02,03,\\\r\n"
    "  04,05\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Brindlework\\Oceloft]\r\n"
    "\"ShowFPS\"=dword:00000002\r\n"
    "\"Name\"=\"kept\"\r\n"
    "@=\"default\"\r\n"
    "\"Big\"=hex(b):01,00,00,00,00,00,00,00\r\n"
    "\r\n"
    "[-HKEY_CURRENT_USER\\Software\\Gone]\r\n";

TEST(RegistryDocument, KeepsWhatItDoesNotReadByteForByte) {
  for (const char* header : {"Windows Registry Editor Version 5.00", "REGEDIT4"}) {
    std::string text = kForeignFile;
    text.replace(0, RegistryDocument::kHeader.size(), header);
    RegistryDocument document = RegistryDocument::Parse(text);
    EXPECT_EQ(document.Serialize(), text) << header;
    EXPECT_EQ(document.FindDword(kOurs, "showfps"), 2u);
    EXPECT_FALSE(document.FindDword(kOurs, "Name"));  // a string is no DWORD
    EXPECT_TRUE(document.HasKey("hkey_current_user\\control panel\\desktop"));

    // Our saves change our lines and add our values; the rest stays.
    document.SetDword(kOurs, "ShowFPS", 1);
    document.SetDword(kOurs, "Music", 2);
    document.SetDword(kOurs, "Name", 5);  // the string of that name becomes the DWORD
    std::string expected = text;
    expected.replace(expected.find("\"ShowFPS\"=dword:00000002"), 24, "\"ShowFPS\"=dword:00000001");
    expected.replace(expected.find("\"Name\"=\"kept\""), 13, "\"Name\"=dword:00000005");
    expected.insert(expected.find("\r\n\r\n[-HKEY") + 2, "\"Music\"=dword:00000002\r\n");
    EXPECT_EQ(document.Serialize(), expected) << header;
  }
}

TEST(RegistryDocument, SkipsTheLinesItCannotParseAndReadsTheRest) {
  const char* damaged[] = {
      "\"A\"=dword:",           // no digits
      "\"A\"=dword:123456789",  // more than 32 bits
      "\"A\"=dword:0000000g",
      "\"A=dword:00000001",       // unterminated name
      "\"A\\x\"=dword:00000001",  // unknown escape
      "[K",
      "[K]]",
      "[]",
      "garbage",
      "\"A\"=dword:00000001 trailing",
      "\xff\x01 binary",
  };
  for (const char* line : damaged) {
    const std::string text = std::string(line) + "\n[K]\n\"Good\"=dword:0000002a\n" + line + "\n";
    std::vector<std::size_t> skipped;
    const RegistryDocument document = RegistryDocument::Parse(text, &skipped);
    EXPECT_EQ(document.FindDword("k", "GOOD"), 42u) << line;
    // The line stands twice: before the key and inside it.
    EXPECT_EQ(skipped, (std::vector<std::size_t>{1, 4})) << line;
    EXPECT_EQ(document.Serialize(), std::string(RegistryDocument::kHeader) + "\n\n" + text) << line;
  }
  // A value before any key belongs to none.
  std::vector<std::size_t> skipped;
  EXPECT_FALSE(RegistryDocument::Parse("\"A\"=dword:00000001\n[K]\n", &skipped).FindDword("K", "A"));
  EXPECT_EQ(skipped, std::vector<std::size_t>{1});
  // Of two values of the same name (in any case), the later counts.
  EXPECT_EQ(RegistryDocument::Parse("[K]\n\"a\"=dword:1\n[k]\n\"A\"=dword:2\n").FindDword("K", "a"), 2u);
}

TEST(RegistryDocument, HundredThousandValuesAreFoundByName) {
  std::string text = "REGEDIT4\n\n[K]\n";
  for (int i = 0; i < 100000; ++i) text += "\"V" + std::to_string(i) + "\"=dword:" + std::to_string(i % 10) + "\n";
  const RegistryDocument document = RegistryDocument::Parse(text);
  EXPECT_EQ(document.FindDword("K", "v99999"), 9u);
  EXPECT_EQ(document.FindDword("K", "V12345"), 5u);
  EXPECT_EQ(document.Serialize(), text);
}

class RegistryTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    std::filesystem::create_directories(Folder());
  }
  std::filesystem::path Folder() const { return config_.path() / "oceloft"; }
  std::string File() const { return (Folder() / "registry.reg").string(); }
  HKEY Open(const char* subKey, DWORD access, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key,
                              disposition),
              ERROR_SUCCESS);
    return key;
  }
  static LONG Set(HKEY key, const char* name, DWORD value) {
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
  }
  static LONG Query(HKEY key, const char* name, DWORD& value) {
    DWORD type = 0, size = 4;
    value = 0;
    return RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  }
  // The names in the folder besides the settings file itself, sorted, so
  // that a failure says what was left.
  std::vector<std::string> Others() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
      if (entry.path().filename() != "registry.reg") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  TempDir config_;
};

TEST_F(RegistryTest, ValuesRoundTripWithoutRegardToCase) {
  std::filesystem::remove(Folder());
  DWORD disposition = 0;
  HKEY writer = Open("Software\\Test", KEY_WRITE, &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  const DWORD seven = 7;
  EXPECT_EQ(Set(writer, "Seven", 7), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(writer, "Bad", 0, 1, reinterpret_cast<const BYTE*>(&seven), 4), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueExA(writer, "Bad", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seven), 2),
            ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(std::filesystem::exists(File()));  // nothing written before flush or close
  EXPECT_EQ(RegCloseKey(writer), ERROR_SUCCESS);
  EXPECT_EQ(ReadWholeFile(File()),
            "Windows Registry Editor Version 5.00\n\n"
            "[HKEY_CURRENT_USER\\Software\\Test]\n\"Seven\"=dword:00000007\n");

  HKEY reader = Open("SOFTWARE\\test", KEY_READ, &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  DWORD value = 0, type = 0, size = 4;
  EXPECT_EQ(RegQueryValueExA(reader, "SEVEN", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 7u);
  EXPECT_EQ(type, REG_DWORD);
  size = 2;
  EXPECT_EQ(RegQueryValueExA(reader, "Seven", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(Query(reader, "Eight", value), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Set(reader, "Seven", 7), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCloseKey(reader), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, SavesKeepOtherKeysAndWhatOthersWroteMeanwhile) {
  WriteWholeFile(File(), kForeignFile);
  HKEY writer = Open("Software\\Brindlework\\Oceloft", KEY_WRITE);
  EXPECT_EQ(Set(writer, "ShowFPS", 1), ERROR_SUCCESS);
  EXPECT_EQ(RegFlushKey(writer), ERROR_SUCCESS);
  // Someone else changed the file meanwhile: their change survives ours.
  WriteWholeFile(File(), ReadWholeFile(File()) + "\r\n[HKEY_CURRENT_USER\\Third]\r\n\"B\"=dword:00000003\r\n");
  EXPECT_EQ(Set(writer, "ShowFPS", 2), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(writer), ERROR_SUCCESS);
  EXPECT_EQ(ReadWholeFile(File()), kForeignFile + "\r\n[HKEY_CURRENT_USER\\Third]\r\n\"B\"=dword:00000003\r\n");
  EXPECT_EQ(Others(), std::vector<std::string>{});  // no temporary file is left beside it
}

// Whatever stands at the file's place, reading gives absent values at
// once, and a save leaves it alone when it is not a regular file we read.
TEST_F(RegistryTest, AnythingButASmallRegularFileReadsAsAbsentValues) {
  const struct {
    const char* name;
    void (*make)(const std::string& file);
  } places[] = {
      {"a folder", [](const std::string& f) { std::filesystem::create_directory(f); }},
      {"a FIFO", [](const std::string& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [](const std::string& f) { std::filesystem::create_symlink("/dev/zero", f); }},
      {"a link to nowhere", [](const std::string& f) { std::filesystem::create_symlink("/nonexistent/x", f); }},
      {"a file of 9 MiB",
       [](const std::string& f) {
         WriteWholeFile(f, "[HKEY_CURRENT_USER\\Software\\Test]\n\"A\"=dword:00000001\n" + std::string(9 << 20, ';'));
       }},
      {"an unreadable file",
       [](const std::string& f) {
         WriteWholeFile(f, "[HKEY_CURRENT_USER\\Software\\Test]\n\"A\"=dword:00000001\n");
         chmod(f.c_str(), 0);
       }},
  };
  for (const auto& place : places) {
    std::filesystem::remove_all(File());
    place.make(File());
    if (std::string(place.name) == "an unreadable file" && access(File().c_str(), R_OK) == 0)
      continue;  // root reads it
    HKEY key = Open("Software\\Test", KEY_READ | KEY_WRITE);
    DWORD value = 0;
    EXPECT_EQ(Query(key, "A", value), ERROR_FILE_NOT_FOUND) << place.name;
    EXPECT_EQ(Set(key, "A", 2), ERROR_SUCCESS);
    const bool replaceable = std::string(place.name) == "a link to nowhere";
    EXPECT_EQ(RegCloseKey(key), replaceable ? ERROR_SUCCESS : ERROR_WRITE_FAULT) << place.name;
    if (!replaceable) {
      EXPECT_EQ(Others(), std::vector<std::string>{}) << place.name;
    }
  }
}

TEST_F(RegistryTest, ASaveRemovesTheTemporaryFilesOfSavesThatWereKilled) {
  // Ours, and those of earlier builds (mkstemp's six characters, with a
  // capital or a digit among them).
  for (const char* stray :
       {"registry.reg.saving-4194304-0", "registry.reg.saving-1-17", "registry.reg.a1B2c3", "registry.reg.ZZZZZZ"})
    WriteWholeFile((Folder() / stray).string(), "[K");
  // Names a person or another program may have chosen: left alone.
  const std::vector<std::string> kept = {
      "registry.reg.backup",       "registry.reg.saving-",     "registry.reg.saving-12",
      "registry.reg.saving-1-2-3", "registry.reg.saving-12-x", "registry.reg.saving-12-3~",
      "registry.reg.a1B2c",        "registry.reg.a1B2c3.old",  "registry.reg-saving-1-2",
  };
  for (const std::string& name : kept) WriteWholeFile((Folder() / name).string(), "not ours");
  HKEY key = Open("Software\\Test", KEY_WRITE);
  Set(key, "A", 1);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  std::vector<std::string> sorted = kept;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(Others(), sorted);
}

// A save killed just after it created its temporary file leaves that name
// behind, whatever name it was: every name a save creates must be one the
// next save removes. A thousand saves see most of the names the writer can
// choose (a chooser that sometimes picks a name the clean-up misses fails
// here, where a kill would have to land on that moment to show it).
TEST_F(RegistryTest, EveryNameASaveCreatesIsOneTheNextSaveRemoves) {
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, Folder().c_str(), IN_CREATE), 0);
  std::set<std::string> created;
  auto collect = [&] {
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && std::string(event->name) != "registry.reg") created.insert(event->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  };
  constexpr int kSaves = 1000;
  for (int i = 0; i < kSaves; ++i) {
    HKEY key = Open("Software\\Test", KEY_WRITE);
    Set(key, "A", static_cast<DWORD>(i));
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    collect();
  }
  close(watch);
  ASSERT_GE(created.size(), static_cast<std::size_t>(kSaves));  // not one name used again and again
  for (const std::string& name : created) WriteWholeFile((Folder() / name).string(), "[K");
  HKEY key = Open("Software\\Test", KEY_WRITE);
  Set(key, "A", 1);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(Others(), std::vector<std::string>{});
}

// Saves killed at random moments leave the old or the new file, never a
// damaged one, and the next save leaves no temporary file behind. Each
// save writes one number into every value; a file whose values disagree
// (or that lost the other key) is damaged.
TEST_F(RegistryTest, SavesKilledAtAnyMomentLeaveAWholeFileAndNoStrays) {
  WriteWholeFile(File(), kForeignFile);
  // OCELOFT_KILLED_SAVES=1000 for the long form (docs/reliability.md).
  const char* asked = std::getenv("OCELOFT_KILLED_SAVES");
  const int kKills = asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : 60;
  constexpr int kValues = 16;
  std::mt19937 random(1234);
  int damaged = 0, straysBeforeNextSave = 0;
  for (int round = 0; round < kKills; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      for (DWORD round = 1;; ++round) {
        HKEY key = nullptr;
        RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Brindlework\\Oceloft", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr);
        for (int v = 0; v < kValues; ++v) {
          const DWORD value = round;
          RegSetValueExA(key, ("V" + std::to_string(v)).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                         4);
        }
        RegCloseKey(key);
        if (round == 1 && write(ready[1], "x", 1) != 1) _exit(1);
      }
    }
    close(ready[1]);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);  // one whole save done
    close(ready[0]);
    // Then a moment anywhere within the next few saves.
    volatile std::uint32_t sink = 0;
    for (std::uint32_t spin = random() % 3000000; spin > 0; --spin) sink = sink + 1;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    const RegistryDocument document = RegistryDocument::Parse(ReadWholeFile(File()));
    const auto first = document.FindDword(kOurs, "V0");
    bool whole = first.has_value() &&
                 document.FindDword("HKEY_CURRENT_USER\\Control Panel\\Desktop", "x") == std::nullopt &&
                 document.HasKey("HKEY_CURRENT_USER\\Control Panel\\Desktop");
    for (int v = 1; v < kValues && whole; ++v) whole = document.FindDword(kOurs, "V" + std::to_string(v)) == first;
    damaged += !whole;
    straysBeforeNextSave += static_cast<int>(Others().size());
  }
  HKEY key = Open("Software\\Brindlework\\Oceloft", KEY_WRITE);
  Set(key, "V0", 0);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(damaged, 0);
  EXPECT_EQ(Others(), std::vector<std::string>{})
      << straysBeforeNextSave << " temporary files were left by the killed saves";
  RecordProperty("killed_saves", kKills);
  RecordProperty("strays_before_next_save", straysBeforeNextSave);
}

}  // namespace
