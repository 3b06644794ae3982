#include "platform/registry/registry_document.h"

#include <cstdio>

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view TrimRight(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return line;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads `"name"` with \\ and \" escapes from the start of `line`; returns
// the rest of the line after the closing quote, or false.
bool ReadQuotedName(std::string_view& line, std::string& name) {
  if (line.empty() || line.front() != '"') return false;
  name.clear();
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

bool ReadDword(std::string_view text, DWORD& data) {
  constexpr std::string_view kPrefix = "=dword:";
  if (text.substr(0, kPrefix.size()) != kPrefix) return false;
  text.remove_prefix(kPrefix.size());
  if (text.empty() || text.size() > 8) return false;
  DWORD value = 0;
  for (char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) return false;
    value = (value << 4) | static_cast<DWORD>(digit);
  }
  data = value;
  return true;
}

void AppendQuoted(std::string& out, std::string_view name) {
  out += '"';
  for (char c : name) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

}  // namespace

bool RegistryNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::optional<RegistryDocument> RegistryDocument::Parse(std::string_view text) {
  RegistryDocument document;
  RegistryKeyRecord* current = nullptr;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = TrimRight(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // A key path never contains ']' and never starts with '-' (the
      // export syntax's deletion mark, which a settings file has no use for).
      if (line.back() != ']' || line.size() < 3 || line[1] == '-') return std::nullopt;
      const std::string_view path = line.substr(1, line.size() - 2);
      if (path.find(']') != std::string_view::npos || path.find('[') != std::string_view::npos) return std::nullopt;
      current = &document.AddKey(path);
      continue;
    }
    std::string name;
    DWORD data = 0;
    if (current == nullptr || !ReadQuotedName(line, name) || !ReadDword(line, data)) return std::nullopt;
    SetValue(*current, name, data);
  }
  return document;
}

std::string RegistryDocument::Serialize() const {
  std::string out;
  for (const RegistryKeyRecord& key : keys_) {
    if (!out.empty()) out += '\n';
    out += '[';
    out += key.path;
    out += "]\n";
    for (const RegistryValue& value : key.values) {
      AppendQuoted(out, value.name);
      char hex[24];
      std::snprintf(hex, sizeof hex, "=dword:%08x\n", static_cast<unsigned>(value.data));
      out += hex;
    }
  }
  return out;
}

const RegistryKeyRecord* RegistryDocument::FindKey(std::string_view path) const {
  for (const RegistryKeyRecord& key : keys_) {
    if (RegistryNamesEqual(key.path, path)) return &key;
  }
  return nullptr;
}

RegistryKeyRecord& RegistryDocument::AddKey(std::string_view path) {
  for (RegistryKeyRecord& key : keys_) {
    if (RegistryNamesEqual(key.path, path)) return key;
  }
  keys_.push_back(RegistryKeyRecord{std::string(path), {}});
  return keys_.back();
}

const RegistryValue* RegistryDocument::FindValue(const RegistryKeyRecord& key, std::string_view name) {
  for (const RegistryValue& value : key.values) {
    if (RegistryNamesEqual(value.name, name)) return &value;
  }
  return nullptr;
}

void RegistryDocument::SetValue(RegistryKeyRecord& key, std::string_view name, DWORD data) {
  for (RegistryValue& value : key.values) {
    if (RegistryNamesEqual(value.name, name)) {
      value.data = data;
      return;
    }
  }
  key.values.push_back(RegistryValue{std::string(name), data});
}
