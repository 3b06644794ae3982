#include "tools/rarpack/huffman_code.h"

#include <algorithm>
#include <cstdint>

#include "media/rar/rar20_format.h"

namespace rarpack {

namespace {

// No alphabet of the format is larger; the packer prices code lengths
// thousands of times an entry, so they are built on the stack.
constexpr std::uint32_t kMostSymbols = rar::kMaxSymbols;

// Plain Huffman code lengths for the `n` used symbols (at least two).
void HuffmanLengths(const std::uint32_t* used, std::uint32_t n, const std::uint32_t* weights, std::uint8_t* lengths) {
  // Leaves in increasing weight, ties in symbol order: the weight above
  // the leaf's index in one key, so that a plain sort keeps them stable.
  std::uint64_t order[kMostSymbols];
  for (std::uint32_t i = 0; i < n; ++i) order[i] = static_cast<std::uint64_t>(weights[used[i]]) << 10 | i;
  std::sort(order, order + n);

  // Nodes 0..n-1 are the leaves (by weight), n.. the merged ones, which
  // come out in increasing weight by construction: two queues.
  std::uint64_t weight[2 * kMostSymbols];
  std::uint32_t parent[2 * kMostSymbols];
  for (std::uint32_t i = 0; i < n; ++i) weight[i] = order[i] >> 10;
  std::uint32_t leaf = 0, merged = n, next = n;
  auto takeSmallest = [&]() {
    if (merged >= next || (leaf < n && weight[leaf] <= weight[merged])) return leaf++;
    return merged++;
  };
  for (std::uint32_t k = 1; k < n; ++k) {
    const std::uint32_t a = takeSmallest();
    const std::uint32_t b = takeSmallest();
    weight[next] = weight[a] + weight[b];
    parent[a] = parent[b] = next;
    ++next;
  }

  // Depths from the root (the last node) down: a parent always comes after
  // its children.
  std::uint32_t depth[2 * kMostSymbols];
  depth[next - 1] = 0;
  for (std::uint32_t i = next - 1; i-- > 0;) depth[i] = depth[parent[i]] + 1;
  for (std::uint32_t i = 0; i < n; ++i) {
    lengths[used[order[i] & 1023]] = static_cast<std::uint8_t>(std::min<std::uint32_t>(depth[i], 255));
  }
}

}  // namespace

void BuildCodeLengths(const std::uint32_t* frequencies, std::uint32_t count, std::uint32_t maxLength,
                      std::uint8_t* lengths) {
  std::uint32_t used[kMostSymbols];
  std::uint32_t n = 0;
  for (std::uint32_t s = 0; s < count; ++s) {
    lengths[s] = 0;
    if (frequencies[s] != 0) used[n++] = s;
  }
  if (n < 2) {
    const std::uint32_t first = n == 0 ? 0 : used[0];
    const std::uint32_t partner = first == 0 ? 1 : 0;
    lengths[first] = 1;
    lengths[partner] = 1;
    return;
  }
  // Flatten the weights until the deepest code fits.
  std::uint32_t weights[kMostSymbols];
  for (std::uint32_t i = 0; i < n; ++i) weights[used[i]] = frequencies[used[i]];
  for (;;) {
    HuffmanLengths(used, n, weights, lengths);
    std::uint32_t deepest = 0;
    for (std::uint32_t i = 0; i < n; ++i) deepest = std::max<std::uint32_t>(deepest, lengths[used[i]]);
    if (deepest <= maxLength) return;
    for (std::uint32_t i = 0; i < n; ++i) weights[used[i]] = (weights[used[i]] >> 1) | 1;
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
