#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/registry/registry_document.h"
#include "support/temp_dir.h"

namespace {

TEST(RegistryDocument, AcceptsTheExportSyntaxAndRefusesAnythingElse) {
  const auto good = RegistryDocument::Parse(
      "; saved settings\r\n"
      "[HKEY_CURRENT_USER\\Software\\A]\r\n"
      "\"One\"=dword:00000001\r\n"
      "\"Quote\\\"and\\\\slash\"=dword:FFFFFFFF\r\n"
      "\r\n"
      "[hkey_current_user\\software\\a]\n"
      "\"one\"=dword:2\n");
  ASSERT_TRUE(good);
  ASSERT_EQ(good->keys().size(), 1u);  // the same key twice, in other case
  const RegistryKeyRecord& key = good->keys()[0];
  EXPECT_EQ(key.path, "HKEY_CURRENT_USER\\Software\\A");
  ASSERT_EQ(key.values.size(), 2u);
  EXPECT_EQ(key.values[0].name, "One");
  EXPECT_EQ(key.values[0].data, 2u);
  EXPECT_EQ(key.values[1].name, "Quote\"and\\slash");
  EXPECT_EQ(key.values[1].data, 0xFFFFFFFFu);
  EXPECT_EQ(RegistryDocument::Parse(good->Serialize())->Serialize(), good->Serialize());

  const char* damaged[] = {
      "\"Orphan\"=dword:00000001\n",                 // a value before any key
      "[K]\n\"A\"=dword:\n",                         // no digits
      "[K]\n\"A\"=dword:123456789\n",                // more than 32 bits
      "[K]\n\"A\"=dword:0000000g\n",
      "[K]\n\"A\"=hex:01,02\n",                      // not a DWORD
      "[K]\n\"A\"=\"text\"\n",
      "[K]\n\"A=dword:00000001\n",                   // unterminated name
      "[K]\n\"A\\x\"=dword:00000001\n",              // unknown escape
      "[K\n",
      "[-K]\n",
      "[K]]\n",
      "[]\n",
      "garbage\n",
      "[K]\n\"A\"=dword:00000001 trailing\n",
  };
  for (const char* text : damaged) EXPECT_FALSE(RegistryDocument::Parse(text)) << text;
}

class RegistryTest : public testing::Test {
 protected:
  void SetUp() override { setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1); }
  std::string File() const { return config_.File("oceloft/registry.reg"); }
  HKEY Open(const char* subKey, DWORD access, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key,
                              disposition),
              ERROR_SUCCESS);
    return key;
  }
  TempDir config_;
};

TEST_F(RegistryTest, ValuesRoundTripWithoutRegardToCase) {
  DWORD disposition = 0;
  HKEY writer = Open("Software\\Test", KEY_WRITE, &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  const DWORD seven = 7;
  EXPECT_EQ(RegSetValueExA(writer, "Seven", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seven), 4), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(writer, "Bad", 0, 1, reinterpret_cast<const BYTE*>(&seven), 4), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueExA(writer, "Bad", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seven), 2),
            ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(std::filesystem::exists(File()));  // nothing written before flush or close
  EXPECT_EQ(RegCloseKey(writer), ERROR_SUCCESS);

  HKEY reader = Open("SOFTWARE\\test", KEY_READ, &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  DWORD value = 0, type = 0, size = 4;
  EXPECT_EQ(RegQueryValueExA(reader, "SEVEN", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 7u);
  EXPECT_EQ(type, REG_DWORD);
  size = 2;
  EXPECT_EQ(RegQueryValueExA(reader, "Seven", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(RegQueryValueExA(reader, "Eight", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegSetValueExA(reader, "Seven", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seven), 4),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCloseKey(reader), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, FlushReplacesTheFileAtomicallyAndKeepsOtherKeys) {
  std::filesystem::create_directories(config_.path() / "oceloft");
  WriteWholeFile(File(), "[HKEY_CURRENT_USER\\Other]\n\"Kept\"=dword:0000000b\n");
  HKEY writer = Open("Software\\Test", KEY_WRITE);
  const DWORD one = 1;
  RegSetValueExA(writer, "A", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
  EXPECT_EQ(RegFlushKey(writer), ERROR_SUCCESS);
  // Someone else changed the file meanwhile: their change survives ours.
  WriteWholeFile(File(), ReadWholeFile(File()) + "\n[HKEY_CURRENT_USER\\Third]\n\"B\"=dword:00000003\n");
  const DWORD two = 2;
  RegSetValueExA(writer, "A", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4);
  RegCloseKey(writer);
  EXPECT_EQ(ReadWholeFile(File()),
            "[HKEY_CURRENT_USER\\Other]\n\"Kept\"=dword:0000000b\n\n"
            "[HKEY_CURRENT_USER\\Software\\Test]\n\"A\"=dword:00000002\n\n"
            "[HKEY_CURRENT_USER\\Third]\n\"B\"=dword:00000003\n");
  // No temporary file is left beside it.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(config_.path() / "oceloft")) ++entries;
  EXPECT_EQ(entries, 1);
}

}  // namespace
