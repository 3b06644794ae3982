/*
 * Keeps vertex and index buffers in two fixed tables and hands out positions in them as slots.
 * Slots are given in rising order and never taken back, so a slot below the count stays valid even
 * when its creation failed and it holds no buffer. Every later call therefore tests both the range
 * and the buffer. BindDevice has to come first, as creation without a device leaves an empty slot
 * and the screen quads need the viewport it reads.
 */
#include "graphics/vertex_buffer_pool.h"

#include <cstdint>
#include <cstdio>

VertexBufferPool g_vertexBufferPool;

namespace {

// Byte size of `count` elements of `size` bytes, or 0 when it does not fit
// the 32-bit lengths of the device's buffers.
UINT BufferLength(UINT count, UINT size) {
  // Multiplied in 64 bits so that an overflow shows: 200,000,000 vertices of 56 bytes are
  // 11,200,000,000 bytes and give 0, where 32 bits would wrap to a plausible smaller length.
  const std::uint64_t length = std::uint64_t{count} * size;
  return length > 0xFFFFFFFFu ? 0 : static_cast<UINT>(length);
}

void Refuse(const char* what, int slot) {
  std::fprintf(stderr, "VertexBufferPool: %s refused (slot %d)\n", what, slot);
}

}  // namespace

void VertexBufferPool::BindDevice(IDirect3DDevice8* device, HWND window) {
  if (!device) return;
  window_ = window;
  device_ = device;
  // The viewport is read only here. A later change of the device's viewport does not reach
  // SetScreenQuad until BindDevice is called again.
  device_->GetViewport(&viewport_);
}

void VertexBufferPool::CreateBuffer(int& slot, DWORD fvf, UINT vertexCount) {
  // An out-of-range value is replaced, not kept: with 12 slots in use, -1 or 500 both become slot
  // 12.
  if (!IsVertexSlot(slot)) {
    if (bufferCount_ >= kMaxSlots) {
      Refuse("a vertex buffer beyond the last slot", slot);
      slot = -1;
      return;
    }
    slot = bufferCount_++;
  }
  PooledBuffer& entry = buffers_[slot];
  // The old buffer goes before the new one is attempted, so after a failure the slot is empty and
  // the former contents are gone.
  if (entry.buffer) entry.buffer->Release();
  entry = PooledBuffer{};

  const UINT stride = VertexStride(fvf);
  const UINT length = BufferLength(vertexCount, stride);
  // A length of 0 also marks an overflow; the vertex count tells that apart from a request for no
  // vertices.
  if (stride == 0 || (length == 0 && vertexCount != 0)) {
    // The slot stays empty, so nothing can be written past a buffer that
    // was never made.
    Refuse("a vertex buffer of unknown format or beyond 4 GiB", slot);
    return;
  }
  // Format and stride are recorded even if creation then fails, but the vertex count stays 0,
  // which makes SetScreenQuad turn the slot away.
  entry.fvf = fvf;
  entry.stride = stride;
  if (device_ && device_->CreateVertexBuffer(length, 0, fvf, D3DPOOL_MANAGED, &entry.buffer) == D3D_OK &&
      entry.buffer) {
    entry.vertexCount = vertexCount;
  } else {
    entry.buffer = nullptr;
  }
}

// Unlike CreateBuffer this ignores the incoming slot value, so a second call with the same
// variable leaves the first buffer in the table under its old number.
void VertexBufferPool::CreateIndices(int& slot, UINT count) {
  if (indexSlotCount_ >= kMaxSlots) {
    Refuse("an index buffer beyond the last slot", slot);
    slot = -1;
    return;
  }
  slot = indexSlotCount_++;
  const UINT length = BufferLength(count, sizeof(WORD));
  if (length == 0 && count != 0) {
    Refuse("an index buffer beyond 4 GiB", slot);
    return;
  }
  // A reference to the table entry, so the device writes the new interface straight into the slot.
  IDirect3DIndexBuffer8*& buffer = indices_[slot];
  if (!device_ || device_->CreateIndexBuffer(length, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &buffer) != D3D_OK) {
    buffer = nullptr;
  }
}

void* VertexBufferPool::LockBuffer(int slot) {
  if (!IsVertexSlot(slot) || !buffers_[slot].buffer) return nullptr;
  BYTE* data = nullptr;
  // Offset 0 and size 0 lock the entire buffer. A non-null answer must be followed by UnlockBuffer
  // before the buffer is drawn.
  if (buffers_[slot].buffer->Lock(0, 0, &data, 0) != D3D_OK) return nullptr;
  return data;
}

void VertexBufferPool::UnlockBuffer(int slot) {
  if (IsVertexSlot(slot) && buffers_[slot].buffer) buffers_[slot].buffer->Unlock();
}

void* VertexBufferPool::LockIndices(int slot) {
  if (!IsIndexSlot(slot) || !indices_[slot]) return nullptr;
  BYTE* data = nullptr;
  if (indices_[slot]->Lock(0, 0, &data, 0) != D3D_OK) return nullptr;
  return data;
}

void VertexBufferPool::UnlockIndices(int slot) {
  if (IsIndexSlot(slot) && indices_[slot]) indices_[slot]->Unlock();
}

bool VertexBufferPool::BindBuffer(UINT stream, int slot) {
  if (!device_) return false;
  if (!IsVertexSlot(slot) || !buffers_[slot].buffer) {
    // Whatever the stream held before must not be drawn in its place.
    device_->SetStreamSource(stream, nullptr, 0);
    return false;
  }
  const PooledBuffer& entry = buffers_[slot];
  // In Direct3D 8 a vertex format code passed here selects fixed-function processing. It must
  // match the stream's layout, so both come from the same entry.
  device_->SetVertexShader(entry.fvf);
  device_->SetStreamSource(stream, entry.buffer, entry.stride);
  return true;
}

void VertexBufferPool::BindIndices(int slot) {
  if (!device_) return;
  // An invalid or empty slot clears the index binding. The 0 is the base added to each index, so
  // indices count from the start of the bound stream.
  device_->SetIndices(IsIndexSlot(slot) ? indices_[slot] : nullptr, 0);
}

void VertexBufferPool::SetScreenQuad(int slot, float x, float y, float w, float h, D3DCOLOR colour, float uLeft,
                                     float vTop, float uRight, float vBottom) {
  // The format check keeps the cast below valid, and the count check keeps the four writes inside
  // the buffer.
  if (!IsVertexSlot(slot) || buffers_[slot].fvf != kFvfScreenVertex || buffers_[slot].vertexCount < 4) return;
  auto* quad = static_cast<ScreenVertex*>(LockBuffer(slot));
  if (!quad) return;

  // Pixel positions straight from the viewport, without a half-pixel
  // offset: the device's rasterisation rules place the quad exactly.
  const auto pixelX = [this](float fx) { return static_cast<float>(double{fx} * viewport_.Width + viewport_.X); };
  const auto pixelY = [this](float fy) { return static_cast<float>(double{fy} * viewport_.Height + viewport_.Y); };
  // In an 800 x 600 viewport at the origin, x = 0.25 and w = 0.5 give 200 and 600. Edges computed
  // from the same fraction coincide, so neighbouring quads meet.
  const float left = pixelX(x), right = pixelX(x + w);
  const float top = pixelY(y), bottom = pixelY(y + h);
  const struct {
    float x, y, u, v;
  } corners[4] = {
      {left, bottom, uLeft, vBottom},
      {left, top, uLeft, vTop},
      {right, bottom, uRight, vBottom},
      {right, top, uRight, vTop},
  };
  // The order of the corners lets a triangle strip cover the rectangle with two triangles that
  // share the diagonal from top left to bottom right.
  for (int i = 0; i < 4; ++i) {
    quad[i].x = corners[i].x;
    quad[i].y = corners[i].y;
    quad[i].colour = colour;
    quad[i].u = corners[i].u;
    quad[i].v = corners[i].v;
  }
  UnlockBuffer(slot);
}
