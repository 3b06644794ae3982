#include "tools/rarpack/huffman_code.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace rarpack {

namespace {

// Plain Huffman code lengths for the used symbols (at least two).
void HuffmanLengths(const std::vector<std::uint32_t>& used, const std::uint32_t* weights, std::uint8_t* lengths) {
  struct Node {
    std::uint64_t weight;
    std::int32_t left, right;  // -1 for a leaf
    std::uint32_t symbol;
  };
  std::vector<Node> nodes;
  nodes.reserve(used.size() * 2);
  for (std::uint32_t s : used) nodes.push_back({weights[s], -1, -1, s});
  std::vector<std::int32_t> leaves(used.size());
  for (std::size_t i = 0; i < used.size(); ++i) leaves[i] = static_cast<std::int32_t>(i);
  std::stable_sort(leaves.begin(), leaves.end(),
                   [&](std::int32_t a, std::int32_t b) { return nodes[a].weight < nodes[b].weight; });

  // Two queues: the sorted leaves and the merged nodes, which come out in
  // increasing weight by construction.
  std::vector<std::int32_t> merged;
  std::size_t li = 0, mi = 0;
  auto takeSmallest = [&]() {
    if (mi >= merged.size() || (li < leaves.size() && nodes[leaves[li]].weight <= nodes[merged[mi]].weight)) {
      return leaves[li++];
    }
    return merged[mi++];
  };
  for (std::size_t k = 1; k < used.size(); ++k) {
    const std::int32_t a = takeSmallest();
    const std::int32_t b = takeSmallest();
    nodes.push_back({nodes[a].weight + nodes[b].weight, a, b, 0});
    merged.push_back(static_cast<std::int32_t>(nodes.size() - 1));
  }

  // Depths by walking down from the root (the last node).
  std::vector<std::pair<std::int32_t, std::uint32_t>> stack{{static_cast<std::int32_t>(nodes.size() - 1), 0}};
  while (!stack.empty()) {
    auto [n, depth] = stack.back();
    stack.pop_back();
    if (nodes[n].left < 0) {
      lengths[nodes[n].symbol] = static_cast<std::uint8_t>(std::min<std::uint32_t>(depth, 255));
    } else {
      stack.push_back({nodes[n].left, depth + 1});
      stack.push_back({nodes[n].right, depth + 1});
    }
  }
}

}  // namespace

void BuildCodeLengths(const std::uint32_t* frequencies, std::uint32_t count, std::uint32_t maxLength,
                      std::uint8_t* lengths) {
  std::vector<std::uint32_t> used;
  for (std::uint32_t s = 0; s < count; ++s) {
    lengths[s] = 0;
    if (frequencies[s] != 0) used.push_back(s);
  }
  if (used.size() < 2) {
    const std::uint32_t first = used.empty() ? 0 : used[0];
    const std::uint32_t partner = first == 0 ? 1 : 0;
    lengths[first] = 1;
    lengths[partner] = 1;
    return;
  }
  // Flatten the weights until the deepest code fits.
  std::vector<std::uint32_t> weights(frequencies, frequencies + count);
  for (;;) {
    HuffmanLengths(used, weights.data(), lengths);
    std::uint32_t deepest = 0;
    for (std::uint32_t s : used) deepest = std::max<std::uint32_t>(deepest, lengths[s]);
    if (deepest <= maxLength) return;
    for (std::uint32_t s : used) weights[s] = (weights[s] >> 1) | 1;
  }
}

void AssignCodes(const std::uint8_t* lengths, std::uint32_t count, std::uint16_t* codes) {
  std::uint32_t perLength[16] = {};
  for (std::uint32_t s = 0; s < count; ++s) ++perLength[lengths[s] & 15];
  perLength[0] = 0;
  std::uint32_t next[16] = {};
  std::uint32_t code = 0;
  for (std::uint32_t len = 1; len < 16; ++len) {
    code = (code + perLength[len - 1]) << 1;
    next[len] = code;
  }
  for (std::uint32_t s = 0; s < count; ++s) {
    const std::uint32_t len = lengths[s] & 15;
    codes[s] = len != 0 ? static_cast<std::uint16_t>(next[len]++) : 0;
  }
}

std::uint64_t CodedBits(const std::uint32_t* frequencies, const std::uint8_t* lengths, std::uint32_t count) {
  std::uint64_t bits = 0;
  for (std::uint32_t s = 0; s < count; ++s) {
    if (frequencies[s] == 0) continue;
    if (lengths[s] == 0) return UINT64_MAX;
    bits += static_cast<std::uint64_t>(frequencies[s]) * lengths[s];
  }
  return bits;
}

}  // namespace rarpack
