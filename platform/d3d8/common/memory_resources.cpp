/*
 * Keeps buffers and textures in system memory and lends that memory out through locks. Each unlock
 * raises the resource's version, and comparing it with the version of the device's copy shows
 * whether that copy is current. Contents may be dropped to save memory; a later lock, or a
 * buffer's Data(), allocates them again and asks the device's copy to fill them. Locks are
 * counted, and nothing is dropped while one is open, since the caller still holds a pointer into
 * the bytes.
 */
#include "platform/d3d8/common/memory_resources.h"

#include <cstring>

namespace d3d8 {

HRESULT MemoryBuffer::LockBytes(UINT offset, UINT size, BYTE** data, DWORD flags) {
  if (!data) return D3DERR_INVALIDCALL;
  UINT length = Length();
  // Size 0 means the rest of the buffer: offset 40 of 100 bytes locks 60. An offset past the end
  // gives 0 here and fails the next check, which tests the offset first so that the subtraction
  // cannot wrap.
  if (size == 0) size = offset <= length ? length - offset : 0;
  if (offset > length || size > length - offset) {
    *data = nullptr;
    return D3DERR_INVALIDCALL;
  }
  // Must come before the pointer is taken, because restoring allocates new storage. A DISCARD lock
  // gets zeros without a read back.
  if (dropped_) Restore((flags & D3DLOCK_DISCARD) == 0);
  if (!(flags & D3DLOCK_READONLY)) ++writeLocks_;
  *data = bytes_.data() + offset;
  ++common.lockCount;
  if (common.observer) common.observer->OnLock(kind_, common.serial, offset, size, flags);
  return D3D_OK;
}

HRESULT MemoryBuffer::UnlockBytes() {
  if (common.lockCount == 0) return D3DERR_INVALIDCALL;
  --common.lockCount;
  ++common.version;
  if (common.observer) common.observer->OnUnlock(kind_, common.serial, 0);
  return D3D_OK;
}

const BYTE* MemoryBuffer::Data() {
  if (dropped_) {
    Restore(true);
    keep_ = true;
  }
  return bytes_.data();
}

void MemoryBuffer::DropContents() {
  if (dropped_ || keep_ || writeLocks_ > 1 || common.lockCount != 0) return;
  // Equal versions mean no unlock has happened since the copy was made, so the bytes can be
  // fetched again.
  if (!common.gpu || common.gpu->version != common.version) return;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<BYTE>().swap(bytes_);
  dropped_ = true;
}

void MemoryBuffer::Restore(bool readBack) {
  bytes_.assign(length_, 0);
  dropped_ = false;
  if (readBack && common.gpu) common.gpu->ReadBack(*this);  // zeros if it cannot
}

UINT MemoryIndexBuffer::MaxIndexIn(UINT first, UINT count) {
  UINT max = 0;
  const BYTE* p = Data();
  for (UINT i = first, end = first + count; i < end; ++i) {
    UINT v;
    if (IndexSize() == 4) {
      std::uint32_t w;
      std::memcpy(&w, p + 4 * std::size_t(i), 4);
      v = w;
    } else {
      std::uint16_t h;
      std::memcpy(&h, p + 2 * std::size_t(i), 2);
      v = h;
    }
    if (v > max) max = v;
  }
  return max;
}

UINT MemoryIndexBuffer::MaxIndex() {
  // The cached version starts at 0 and the resource's at 1, so the first call always scans.
  // Dropping contents leaves the version alone, so a cached answer needs no restore.
  if (maxVersion_ != common.version) {
    max_ = MaxIndexIn(0, IndexCount());
    maxVersion_ = common.version;
  }
  return max_;
}

MemoryTexture::MemoryTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : usage_(usage), format_(format), pool_(pool) {
  DescribeFormat(format, &info_);
  UINT full = FullMipCount(width, height);
  if (levels == 0 || levels > full) levels = full;
  std::size_t offset = 0;
  for (UINT i = 0; i < levels; ++i) {
    Level level;
    level.width = MipSize(width, i);
    level.height = MipSize(height, i);
    level.pitch = RowPitch(info_, level.width);
    level.rows = RowCount(info_, level.height);
    level.offset = offset;
    offset += std::size_t(level.pitch) * level.rows;
    levels_.push_back(level);
  }
  size_ = offset;
  bytes_.assign(offset, 0);
}

void MemoryTexture::DropContents() {
  // Versions are not compared here as they are for buffers: the caller must know that the device's
  // copy is current.
  if (dropped_ || common.lockCount != 0) return;
  std::vector<BYTE>().swap(bytes_);
  dropped_ = true;
}

HRESULT MemoryTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  if (!desc || level >= levels_.size()) return D3DERR_INVALIDCALL;
  const Level& l = levels_[level];
  desc->Format = format_;
  desc->Type = D3DRTYPE_SURFACE;
  desc->Usage = usage_;
  desc->Pool = pool_;
  desc->Size = l.pitch * l.rows;
  desc->MultiSampleType = D3DMULTISAMPLE_NONE;
  desc->Width = l.width;
  desc->Height = l.height;
  return D3D_OK;
}

HRESULT MemoryTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (!locked || level >= levels_.size()) return D3DERR_INVALIDCALL;
  if (dropped_) {
    bytes_.assign(size_, 0);
    dropped_ = false;
    if (common.gpu) common.gpu->ReadBack(*this);  // zeros if it cannot
  }
  const Level& l = levels_[level];
  std::size_t offset = l.offset;
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->right > LONG(l.width) || rect->bottom > LONG(l.height) ||
        rect->left >= rect->right || rect->top >= rect->bottom)
      return D3DERR_INVALIDCALL;
    if (info_.compressed()) {
      // Block formats lock whole blocks.
      if ((rect->left | rect->top) & 3) return D3DERR_INVALIDCALL;
      offset += std::size_t(rect->top / 4) * l.pitch + std::size_t(rect->left / 4) * info_.blockBytes;
    } else {
      offset += std::size_t(rect->top) * l.pitch + std::size_t(rect->left) * info_.bytesPerPixel;
    }
  }
  locked->Pitch = static_cast<INT>(l.pitch);
  locked->pBits = bytes_.data() + offset;
  ++common.lockCount;
  if (common.observer) common.observer->OnLock(ResourceKind::kTexture, common.serial, level, 0, flags);
  return D3D_OK;
}

HRESULT MemoryTexture::UnlockRect(UINT level) {
  if (level >= levels_.size() || common.lockCount == 0) return D3DERR_INVALIDCALL;
  --common.lockCount;
  ++common.version;
  if (common.observer) common.observer->OnUnlock(ResourceKind::kTexture, common.serial, level);
  return D3D_OK;
}

ResourceCommon* CommonOf(IDirect3DBaseTexture8* texture) {
  auto* ours = dynamic_cast<MemoryTexture*>(texture);
  return ours ? &ours->common : nullptr;
}

}  // namespace d3d8
