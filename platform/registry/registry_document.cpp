#include "platform/registry/registry_document.h"

#include <cstdio>
#include <string>

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view TrimRight(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ' || line.back() == '\t')) {
    line.remove_suffix(1);
  }
  return line;
}

std::string_view TrimLeft(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads `"name"` with \\ and \" escapes from the start of `line`, or the
// default value's `@`; leaves the rest of the line after it.
bool ReadValueName(std::string_view& line, std::string& name) {
  name.clear();
  if (!line.empty() && line.front() == '@') {
    line.remove_prefix(1);
    return true;
  }
  if (line.empty() || line.front() != '"') return false;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      line.remove_prefix(i + 1);
      return true;
    }
    if (c == '\\') {
      if (i + 1 >= line.size() || (line[i + 1] != '\\' && line[i + 1] != '"')) return false;
      name += line[++i];
    } else {
      name += c;
    }
  }
  return false;
}

// "dword:" and one to eight hex digits.
bool ReadDword(std::string_view data, DWORD& value) {
  constexpr std::string_view kPrefix = "dword:";
  if (data.substr(0, kPrefix.size()) != kPrefix) return false;
  data.remove_prefix(kPrefix.size());
  if (data.empty() || data.size() > 8) return false;
  DWORD v = 0;
  for (char c : data) {
    const int digit = HexDigit(c);
    if (digit < 0) return false;
    v = (v << 4) | static_cast<DWORD>(digit);
  }
  value = v;
  return true;
}

// The value forms the saver does not read but keeps: strings, the hex
// forms (binary, expandable and multi strings, QWORDs), and deletions.
bool IsOtherValue(std::string_view data) {
  if (data == "-") return true;
  if (data.size() >= 2 && data.front() == '"' && data.back() == '"') return true;
  return data.substr(0, 4) == "hex:" || data.substr(0, 4) == "hex(";
}

// A [path] line: the path, or nothing when the line is not one.
std::optional<std::string_view> KeyLine(std::string_view line) {
  if (line.size() < 3 || line.front() != '[' || line.back() != ']') return std::nullopt;
  const std::string_view path = line.substr(1, line.size() - 2);
  if (path.find(']') != std::string_view::npos || path.find('[') != std::string_view::npos) return std::nullopt;
  return path;
}

std::string DwordLine(std::string_view name, DWORD data, std::string_view lineEnd) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  char hex[24];
  std::snprintf(hex, sizeof hex, "\"=dword:%08x", static_cast<unsigned>(data));
  out += hex;
  out += lineEnd;
  return out;
}

// The line end a line was read with ("" for a last line without one).
std::string_view EndOf(std::string_view text) {
  if (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n") return "\r\n";
  if (!text.empty() && text.back() == '\n') return "\n";
  return "";
}

bool EndsWithBlankLine(std::string_view text) {
  return text.size() >= 2 &&
         (text.substr(text.size() - 2) == "\n\n" || (text.size() >= 4 && text.substr(text.size() - 4) == "\r\n\r\n"));
}

}  // namespace

bool RegistryNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::string RegistryDocument::Fold(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = Lower(c);
  return folded;
}

std::string RegistryDocument::ValueKey(std::string_view path, std::string_view name) {
  // The path's length first, so that no path and name run into another's.
  std::string key = std::to_string(path.size());
  key += ':';
  key += Fold(path);
  key += Fold(name);
  return key;
}

RegistryDocument RegistryDocument::Parse(std::string_view text, std::vector<std::size_t>* skippedLines) {
  RegistryDocument document;
  std::size_t lineNumber = 0;
  // The next physical line, its end included.
  auto nextLine = [&]() {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    text.remove_prefix(line.size());
    ++lineNumber;
    return line;
  };
  auto entries = [&]() -> std::vector<Entry>& {
    return document.sections_.empty() ? document.preamble_ : document.sections_.back().entries;
  };

  bool first = true;
  std::string name;
  while (!text.empty()) {
    const std::size_t startLine = lineNumber + 1;
    // The line goes straight into its entry; the views below look into
    // the entry's text, and it is stored only once they are done with.
    Entry entry{std::string(nextLine()), false, 0};
    std::string& raw = entry.text;
    std::string_view line = TrimRight(raw);
    if (first) {
      first = false;
      std::string_view bare = line;
      if (bare.substr(0, 3) == "\xEF\xBB\xBF") bare.remove_prefix(3);  // a UTF-8 byte order mark
      if (bare == kHeader || bare == kOldHeader) {
        document.header_ = std::move(raw);
        continue;
      }
    }
    // A value continued over several lines, each but the last ending in '\'.
    while (!line.empty() && line.back() == '\\' && !text.empty()) {
      raw += nextLine();
      line = TrimRight(raw);
    }
    line = TrimLeft(line);

    if (line.empty() || line.front() == ';') {
      entries().push_back(std::move(entry));
      continue;
    }
    if (const auto path = KeyLine(line)) {
      const std::string folded = Fold(*path);
      document.keyIndex_.emplace(folded, document.sections_.size());
      document.sections_.push_back(Section{std::string(*path), {}});
      document.sections_.back().entries.push_back(std::move(entry));
      continue;
    }
    std::string_view rest = line;
    bool understood = false;
    if (!document.sections_.empty() && ReadValueName(rest, name) && !rest.empty() && rest.front() == '=') {
      rest.remove_prefix(1);
      DWORD data = 0;
      if (ReadDword(rest, data)) {
        entry.isDword = true;
        entry.data = data;
        understood = true;
      } else {
        understood = IsOtherValue(rest);
      }
      if (understood) {
        Section& section = document.sections_.back();
        document.valueIndex_[ValueKey(section.path, name)] = {document.sections_.size() - 1, section.entries.size()};
      }
    }
    if (!understood && skippedLines != nullptr) skippedLines->push_back(startLine);
    entries().push_back(std::move(entry));
  }
  return document;
}

std::string_view RegistryDocument::LineEnd() const {
  const std::string_view end = EndOf(header_);
  return end.empty() ? "\n" : end;
}

std::string RegistryDocument::Serialize() const {
  std::string out;
  if (header_.empty()) {
    out += kHeader;
    out += "\n\n";
  } else {
    out += header_;
    if (EndOf(header_).empty()) out += '\n';
  }
  for (const Entry& e : preamble_) out += e.text;
  for (const Section& section : sections_) {
    for (const Entry& e : section.entries) out += e.text;
  }
  return out;
}

bool RegistryDocument::HasKey(std::string_view path) const { return keyIndex_.count(Fold(path)) != 0; }

std::string RegistryDocument::KeyPath(std::string_view path) const {
  const auto it = keyIndex_.find(Fold(path));
  return it != keyIndex_.end() ? sections_[it->second].path : std::string(path);
}

void RegistryDocument::AddKey(std::string_view path) {
  if (HasKey(path)) return;
  const std::string_view end = LineEnd();
  // A blank line between the last key and the new one.
  std::vector<Entry>& before = sections_.empty() ? preamble_ : sections_.back().entries;
  std::string tail = before.empty() ? std::string() : before.back().text;
  if (!before.empty() && EndOf(tail).empty()) {
    before.back().text += end;
    tail = before.back().text;
  }
  // A last line that ends in '\' would take the next one in: an empty
  // comment for it to take.
  if (!TrimRight(tail).empty() && TrimRight(tail).back() == '\\') before.push_back({";" + std::string(end)});
  if (!before.empty() && !EndsWithBlankLine(before.back().text) && !TrimRight(before.back().text).empty()) {
    before.push_back({std::string(end)});
  }
  keyIndex_.emplace(Fold(path), sections_.size());
  sections_.push_back(Section{std::string(path), {}});
  sections_.back().entries.push_back({"[" + std::string(path) + "]" + std::string(end)});
}

std::optional<DWORD> RegistryDocument::FindDword(std::string_view path, std::string_view name) const {
  const auto it = valueIndex_.find(ValueKey(path, name));
  if (it == valueIndex_.end()) return std::nullopt;
  const Entry& e = sections_[it->second.section].entries[it->second.entry];
  if (!e.isDword) return std::nullopt;
  return e.data;
}

void RegistryDocument::SetDword(std::string_view path, std::string_view name, DWORD data) {
  const std::string key = ValueKey(path, name);
  const auto it = valueIndex_.find(key);
  if (it != valueIndex_.end()) {
    Entry& e = sections_[it->second.section].entries[it->second.entry];
    if (e.isDword && e.data == data) return;  // the line stays as it was written
    std::string_view end = EndOf(e.text);
    // The name as the file spells it, when the line says it plainly.
    std::string spelled(name);
    std::string_view rest = TrimLeft(e.text);
    std::string stored;
    if (ReadValueName(rest, stored) && RegistryNamesEqual(stored, name)) spelled = stored;
    e.text = DwordLine(spelled, data, end.empty() ? LineEnd() : end);
    e.isDword = true;
    e.data = data;
    return;
  }
  AddKey(path);
  const std::size_t s = keyIndex_.at(Fold(path));
  std::vector<Entry>& entries = sections_[s].entries;
  // After the key's last line that is not blank, so blank lines stay between keys.
  std::size_t at = entries.size();
  while (at > 1 && TrimRight(entries[at - 1].text).empty()) --at;
  if (EndOf(entries[at - 1].text).empty()) entries[at - 1].text += LineEnd();
  // A last line that ends in '\' would take the next one in: an empty
  // comment for it to take.
  if (TrimRight(entries[at - 1].text).back() == '\\') {
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), Entry{";" + std::string(LineEnd())});
    ++at;
  }
  // Lines after `at` are blank, so no value's place moves.
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at),
                 Entry{DwordLine(name, data, LineEnd()), true, data});
  valueIndex_[key] = {s, at};
}
