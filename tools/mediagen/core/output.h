// Where the generators write: one media tree, folders created on demand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mediagen {

class Output {
 public:
  explicit Output(std::string root) : root_(std::move(root)) {}
  // The full path of a file below the root ("453/Texture/sand.jpg"),
  // with its folders created.
  std::string Path(const std::string& relative) const;
  bool WriteBytes(const std::string& relative, const std::vector<std::uint8_t>& bytes) const;
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

}  // namespace mediagen
