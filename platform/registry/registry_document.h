// The registry file's contents in memory: keys in file order, each with its
// DWORD values in file order. The text form is the registry's export
// syntax, restricted to what the saver stores:
//
//     [HKEY_CURRENT_USER\Software\Brindlework\Oceloft]
//     "ShowFPS"=dword:00000002
//
// Blank lines and lines starting with ';' are ignored. Key paths and value
// names compare without regard to case and keep the spelling they were
// first written with. Any other line makes the whole text unreadable:
// a damaged file must read as absent values rather than half of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/win32.h"

struct RegistryValue {
  std::string name;
  DWORD data = 0;
};

struct RegistryKeyRecord {
  std::string path;
  std::vector<RegistryValue> values;
};

class RegistryDocument {
 public:
  // Null when the text is not a registry file of the form above.
  static std::optional<RegistryDocument> Parse(std::string_view text);
  std::string Serialize() const;

  const RegistryKeyRecord* FindKey(std::string_view path) const;
  RegistryKeyRecord& AddKey(std::string_view path);  // the existing one when present
  static const RegistryValue* FindValue(const RegistryKeyRecord& key, std::string_view name);
  static void SetValue(RegistryKeyRecord& key, std::string_view name, DWORD data);

  const std::vector<RegistryKeyRecord>& keys() const { return keys_; }

 private:
  std::vector<RegistryKeyRecord> keys_;
};

// Case-insensitive comparison of key paths and value names (ASCII).
bool RegistryNamesEqual(std::string_view a, std::string_view b);
