// Collecting the files and folders `rarpack a` adds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/rarpack/archive_writer.h"

namespace rarpack {

// Adds `path` (relative to `base`) and, for a folder, everything below it
// in name order, folders before their contents. Names are the paths
// relative to base with backslash separators. `fixedTime`, when set,
// replaces every file time (seconds since 1970). False, with a message
// in `error`, when something cannot be read.
bool CollectEntries(const std::string& base, const std::string& path, std::optional<long long> fixedTime,
                    std::vector<ArchiveEntry>& entries, std::string& error);

}  // namespace rarpack
