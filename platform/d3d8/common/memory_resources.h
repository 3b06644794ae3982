// Resources of the managed pool as both devices keep them: the contents
// live in system memory (unless a device let them go while its own copy
// holds the same: DropContents), Lock hands out that memory, and every Unlock bumps
// a version so a device can tell when its own copy (a GL buffer or texture)
// is stale. Nothing here knows about GL: a device hangs its copy on the
// resource through `GpuCopy`, which dies with the resource.
#pragma once

#include "platform/d3d8/common/format_info.h"
#include "platform/d3d8/d3d8.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace d3d8 {

enum class ResourceKind : std::uint8_t { kVertexBuffer, kIndexBuffer, kTexture };

// Told about every lock and unlock; the recording device logs them.
class ResourceObserver {
 public:
  virtual ~ResourceObserver() = default;
  virtual void OnLock(ResourceKind kind, UINT serial, UINT offsetOrLevel, UINT size, DWORD flags) = 0;
  virtual void OnUnlock(ResourceKind kind, UINT serial, UINT level) = 0;
};

class MemoryTexture;
class MemoryBuffer;

// A device's own copy of a resource (GL object name and the like).
class GpuCopy {
 public:
  virtual ~GpuCopy() = default;
  // Writes the copy's contents back into the texture's levels or the
  // buffer's bytes (after the resource let its own go, DropContents);
  // false when it cannot.
  virtual bool ReadBack(MemoryTexture&) { return false; }
  virtual bool ReadBack(MemoryBuffer&) { return false; }
  std::uint32_t version = 0;  // resource version the copy was made from
};

template <class Interface>
class RefCounted : public Interface {
 public:
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  ULONG RefCount() const { return refs_; }

 protected:
  ~RefCounted() override = default;

 private:
  ULONG refs_ = 1;
};

// What every resource of ours carries besides its contents.
struct ResourceCommon {
  UINT serial = 0;            // creation number on its device, 1 first
  std::uint32_t version = 1;  // bumped by every Unlock
  int lockCount = 0;
  std::shared_ptr<ResourceObserver> observer;
  std::unique_ptr<GpuCopy> gpu;
};

class MemoryBuffer {
 public:
  MemoryBuffer(ResourceKind kind, UINT length, DWORD usage, D3DPOOL pool)
      : bytes_(length), length_(length), usage_(usage), pool_(pool), kind_(kind) {}

  // A lock of contents that were let go brings them back from the
  // device's copy first, unless it is a DISCARD lock, which promises to
  // write anew whatever it reads.
  HRESULT LockBytes(UINT offset, UINT size, BYTE** data, DWORD flags);
  HRESULT UnlockBytes();

  // The contents, brought back from the device's copy when they were let
  // go; such a buffer keeps them from then on (a device reading them once
  // will read them again).
  const BYTE* Data();
  BYTE* MutableData() { return bytes_.data(); }
  UINT Length() const { return length_; }
  DWORD Usage() const { return usage_; }
  D3DPOOL Pool() const { return pool_; }
  // Lets the contents go once the device's copy holds the very same bytes,
  // for a buffer written by one lock only: one locked for writing again is
  // rewritten as it is drawn, and keeps its system copy from then on.
  void DropContents();
  bool ContentsDropped() const { return dropped_; }
  ResourceCommon common;

 private:
  void Restore(bool readBack);

  std::vector<BYTE> bytes_;
  UINT length_;
  int writeLocks_ = 0;
  bool dropped_ = false;
  bool keep_ = false;  // contents had to come back: never let go again
  DWORD usage_;
  D3DPOOL pool_;
  ResourceKind kind_;
};

class MemoryVertexBuffer final : public RefCounted<IDirect3DVertexBuffer8>, public MemoryBuffer {
 public:
  MemoryVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
      : MemoryBuffer(ResourceKind::kVertexBuffer, length, usage, pool), fvf_(fvf) {}
  HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override {
    return LockBytes(offset, size, data, flags);
  }
  HRESULT Unlock() override { return UnlockBytes(); }
  DWORD Fvf() const { return fvf_; }

 private:
  DWORD fvf_;
};

class MemoryIndexBuffer final : public RefCounted<IDirect3DIndexBuffer8>, public MemoryBuffer {
 public:
  MemoryIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
      : MemoryBuffer(ResourceKind::kIndexBuffer, length, usage, pool), format_(format) {}
  HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override {
    return LockBytes(offset, size, data, flags);
  }
  HRESULT Unlock() override { return UnlockBytes(); }
  D3DFORMAT Format() const { return format_; }
  UINT IndexSize() const { return format_ == D3DFMT_INDEX32 ? 4 : 2; }
  UINT IndexCount() const { return Length() / IndexSize(); }
  // Largest index value stored; kept until the next Unlock (and through
  // DropContents).
  UINT MaxIndex();
  UINT MaxIndexIn(UINT first, UINT count);

 private:
  D3DFORMAT format_;
  std::uint32_t maxVersion_ = 0;
  UINT max_ = 0;
};

class MemoryTexture final : public RefCounted<IDirect3DTexture8> {
 public:
  struct Level {
    UINT width, height, pitch, rows;
    std::size_t offset;
  };

  // `levels` 0 asks for the complete chain. The caller has checked the format.
  MemoryTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);

  DWORD GetLevelCount() override { return static_cast<DWORD>(levels_.size()); }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(UINT level) override;

  D3DFORMAT Format() const { return format_; }
  const FormatInfo& Info() const { return info_; }
  const std::vector<Level>& Levels() const { return levels_; }
  const BYTE* LevelData(UINT level) const { return bytes_.data() + levels_[level].offset; }
  BYTE* MutableLevelData(UINT level) { return bytes_.data() + levels_[level].offset; }
  D3DPOOL Pool() const { return pool_; }
  // Lets the system-memory contents go once a device copy holds exactly
  // the same: the next lock reads them back from that copy (GpuCopy::ReadBack).
  void DropContents();
  bool ContentsDropped() const { return dropped_; }
  std::size_t LevelBytes(UINT level) const { return std::size_t(levels_[level].pitch) * levels_[level].rows; }
  ResourceCommon common;

 private:
  std::vector<BYTE> bytes_;
  std::vector<Level> levels_;
  std::size_t size_ = 0;  // bytes of all levels
  bool dropped_ = false;
  DWORD usage_;
  D3DFORMAT format_;
  D3DPOOL pool_;
  FormatInfo info_;
};

// The common part of any of our resources, or null for a foreign one.
ResourceCommon* CommonOf(IDirect3DBaseTexture8* texture);

}  // namespace d3d8
