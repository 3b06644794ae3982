/*
 * Walks a file or folder depth first and appends an entry for each thing found, with the whole
 * contents of files held in memory. AddTree calls itself for the children of a folder and stops at
 * the first failure, leaving the entries gathered until then in the vector.
 */
#include "tools/rarpack/file_tree.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

namespace rarpack {

namespace fs = std::filesystem;

namespace {

std::string ArchiveName(const fs::path& relative) {
  std::string name = relative.lexically_normal().generic_string();
  while (!name.empty() && name.back() == '/') name.pop_back();
  // The base folder itself has no name in the archive; AddTree then adds only what is in it.
  if (name == ".") name.clear();
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

long long ModificationTime(const fs::path& p) {
  struct stat st;
  // Zero lies before 1980, so DosTime turns it into its earliest date.
  if (stat(p.c_str(), &st) != 0) return 0;
  return static_cast<long long>(st.st_mtime);
}

bool AddTree(const fs::path& base, const fs::path& relative, std::optional<long long> fixedTime,
             std::vector<ArchiveEntry>& entries, std::string& error) {
  const fs::path full = base / relative;
  std::error_code ec;
  // Follows symbolic links, so a link is added as what it points to.
  const fs::file_status status = fs::status(full, ec);
  if (ec || !fs::exists(status)) {
    error = full.string() + ": not found";
    return false;
  }
  ArchiveEntry entry;
  entry.name = ArchiveName(relative);
  entry.dosTime = DosTime(fixedTime ? *fixedTime : ModificationTime(full));
  if (fs::is_directory(status)) {
    if (!entry.name.empty()) {
      entry.directory = true;
      entries.push_back(std::move(entry));
    }
    std::vector<fs::path> children;
    for (const fs::directory_entry& child : fs::directory_iterator(full, ec))
      children.push_back(child.path().filename());
    if (ec) {
      error = full.string() + ": " + ec.message();
      return false;
    }
    // Directory iteration has no fixed order; sorting makes equal trees give equal archives.
    std::sort(children.begin(), children.end());
    for (const fs::path& child : children) {
      if (!AddTree(base, relative / child, fixedTime, entries, error)) return false;
    }
    return true;
  }
  std::ifstream in(full, std::ios::binary);
  if (!in) {
    error = full.string() + ": cannot be read";
    return false;
  }
  entry.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The entry header holds sizes in 32 bits.
  if (entry.data.size() > 0xFFFFFFFFull) {
    error = full.string() + ": larger than an archive entry can be";
    return false;
  }
  entries.push_back(std::move(entry));
  return true;
}

}  // namespace

bool CollectEntries(const std::string& base, const std::string& path, std::optional<long long> fixedTime,
                    std::vector<ArchiveEntry>& entries, std::string& error) {
  return AddTree(fs::path(base.empty() ? "." : base), fs::path(path), fixedTime, entries, error);
}

}  // namespace rarpack
