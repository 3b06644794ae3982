// Little-endian reading and writing of the media's binary formats (meshes,
// animations, paths, the map). The reader never reads past its buffer: a
// read that does not fit marks the reader failed and yields zeros, and every
// later read fails too, so a parser may check ok() once per record instead
// of after every field.
#pragma once

#include "core/math_types.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the media formats are read in the machine's byte order");

class ByteReader {
 public:
  ByteReader(const void* data, std::size_t size) : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}

  bool ok() const { return ok_; }
  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return ok_ ? size_ - pos_ : 0; }

  // True when count records of at least recordSize bytes each can still
  // follow; a count read from the data is checked with this before anything
  // is allocated for it. Marks the reader failed otherwise.
  bool Fits(std::uint64_t count, std::uint64_t recordSize) {
    if (ok_ && (recordSize == 0 || count <= remaining() / recordSize)) return true;
    ok_ = false;
    return false;
  }

  bool Skip(std::size_t n) { return Take(n) != nullptr; }

  std::uint8_t U8() { return Scalar<std::uint8_t>(); }
  std::uint16_t U16() { return Scalar<std::uint16_t>(); }
  std::uint32_t U32() { return Scalar<std::uint32_t>(); }
  std::int32_t I32() { return Scalar<std::int32_t>(); }
  float F32() { return Scalar<float>(); }
  Vec3 ReadVec3() {
    Vec3 v;
    v.x = F32();
    v.y = F32();
    v.z = F32();
    return v;
  }

  // A zero-terminated string stored in a field of capacity bytes (the
  // terminator included). A string without its terminator within capacity
  // bytes, or within the data, fails the reader; out is then empty.
  bool String(char* out, std::size_t capacity) {
    out[0] = '\0';
    if (!ok_) return false;
    const std::size_t limit = remaining() < capacity ? remaining() : capacity;
    const void* end = std::memchr(data_ + pos_, 0, limit);
    if (end == nullptr) {
      ok_ = false;
      return false;
    }
    const std::size_t length = static_cast<const std::uint8_t*>(end) - (data_ + pos_);
    std::memcpy(out, data_ + pos_, length + 1);
    pos_ += length + 1;
    return true;
  }

 private:
  const std::uint8_t* Take(std::size_t n) {
    if (!ok_ || n > size_ - pos_) {
      ok_ = false;
      return nullptr;
    }
    const std::uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }

  template <typename T>
  T Scalar() {
    T value{};
    if (const std::uint8_t* p = Take(sizeof(T))) std::memcpy(&value, p, sizeof(T));
    return value;
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void U8(std::uint8_t v) { Scalar(v); }
  void U16(std::uint16_t v) { Scalar(v); }
  void U32(std::uint32_t v) { Scalar(v); }
  void I32(std::int32_t v) { Scalar(v); }
  void F32(float v) { Scalar(v); }
  void WriteVec3(const Vec3& v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
  }
  void Bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out_.insert(out_.end(), p, p + n);
  }
  // The characters and a terminating zero byte.
  void String(std::string_view text) {
    Bytes(text.data(), text.size());
    U8(0);
  }

 private:
  template <typename T>
  void Scalar(T v) {
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    Bytes(bytes, sizeof(T));
  }

  std::vector<std::uint8_t>& out_;
};

// The whole contents of a file; false when it cannot be opened or read.
inline bool ReadFileBytes(const char* fileName, std::vector<char>& bytes) {
  if (fileName == nullptr) return false;
  std::ifstream file(fileName, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}
