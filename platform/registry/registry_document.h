// The registry file's contents in memory. The text form is the registry's
// export syntax:
//
//     Windows Registry Editor Version 5.00
//
//     [HKEY_CURRENT_USER\Software\Brindlework\Oceloft]
//     "ShowFPS"=dword:00000002
//
// The header (or the older "REGEDIT4") is optional on reading and always
// written. The saver reads and writes only DWORD values; every other line
// (other keys, string and binary values, comments, blank lines, even lines
// it cannot make sense of) is kept byte for byte and written back as it
// was read. A line that cannot be parsed means nothing to the reader: it
// is reported and skipped, and the rest of the file still counts. Key
// paths and value names compare without regard to case and keep the
// spelling they were first written with; of two values with the same
// name, the later counts.
//
// Lookups go through hash maps built once per parse, so a file of 100,000
// values costs one pass to read and nothing per value asked for.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/win32/win32.h"

class RegistryDocument {
 public:
  static constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
  static constexpr std::string_view kOldHeader = "REGEDIT4";

  // Any text parses; the numbers (from 1) of the lines that were skipped
  // because they could not be parsed go to `skippedLines` when given.
  static RegistryDocument Parse(std::string_view text, std::vector<std::size_t>* skippedLines = nullptr);
  std::string Serialize() const;

  bool HasKey(std::string_view path) const;
  // The key's spelling in the file, or `path` when it is not there.
  std::string KeyPath(std::string_view path) const;
  void AddKey(std::string_view path);  // nothing when it exists
  // The DWORD value, or nothing when it is absent or of another type.
  std::optional<DWORD> FindDword(std::string_view path, std::string_view name) const;
  // Sets the value, adding the key when needed; a value of another type
  // with that name becomes this DWORD.
  void SetDword(std::string_view path, std::string_view name, DWORD data);

  std::size_t keyCount() const { return keyIndex_.size(); }

 private:
  // One line of the file, or a value continued over several; `text` holds
  // it as read, line ends included.
  struct Entry {
    std::string text;
    bool isDword = false;
    DWORD data = 0;
  };
  struct Section {
    std::string path;            // as written in its [ ] line
    std::vector<Entry> entries;  // the [ ] line first
  };
  struct Place {
    std::size_t section;
    std::size_t entry;
  };

  static std::string Fold(std::string_view text);
  static std::string ValueKey(std::string_view path, std::string_view name);
  std::string_view LineEnd() const;

  std::string header_;           // the header line as read, or empty
  std::vector<Entry> preamble_;  // lines before the first key
  std::vector<Section> sections_;
  std::unordered_map<std::string, std::size_t> keyIndex_;  // folded path -> first section
  std::unordered_map<std::string, Place> valueIndex_;      // folded path and name -> the value's line
};

// Case-insensitive comparison of key paths and value names (ASCII).
bool RegistryNamesEqual(std::string_view a, std::string_view b);
