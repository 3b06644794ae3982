// The one table that owns every vertex and index buffer of the saver.
//
// Callers never hold buffer interfaces: they keep an integer slot, create
// the buffer through the pool in one of the three vertex formats, lock and
// unlock it through the pool to fill it, and bind it through the pool before
// they draw. Buffers live in the managed pool, so a device Reset leaves them
// valid; nothing empties the table, the buffers end with the process.
//
// Typical use:
//   int slot = -1;
//   g_vertexBufferPool.CreateBuffer(slot, kFvfModelVertex, vertexCount);
//   auto* v = static_cast<ModelVertex*>(g_vertexBufferPool.LockBuffer(slot));
//   if (v) { ...; g_vertexBufferPool.UnlockBuffer(slot); }
//   // every frame
//   if (g_vertexBufferPool.BindBuffer(0, slot)) device->DrawPrimitive(...);
//
// Limits: 10000 vertex-buffer slots and 10000 index-buffer slots. A request
// for a new slot when the table is full is refused (the slot stays -1), and
// every operation on a slot that is out of range or holds no buffer does
// nothing: locks answer null and BindBuffer answers false, so that the
// caller skips its draw.
#pragma once

#include "platform/d3d8/d3d8.h"

#include <cstddef>

// The three vertex formats the saver draws with.
constexpr DWORD kFvfScreenVertex = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;            // 0x144, 28 bytes
constexpr DWORD kFvfLitVertex = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;  // 0x152, 36 bytes
// Three texture-coordinate pairs make 52 bytes, but the models' vertices
// carry a third coordinate in their last set: the buffers use 56.
constexpr DWORD kFvfModelVertex = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX3;  // 0x352, 56 bytes

// Bytes per vertex of one of the three formats; 0 for any other code.
constexpr UINT VertexStride(DWORD fvf) {
  switch (fvf) {
    case kFvfScreenVertex: return 28;
    case kFvfLitVertex: return 36;
    case kFvfModelVertex: return 56;
    default: return 0;
  }
}

// A pre-transformed, textured vertex of a screen quad (format 0x144):
// x and y in pixels, z the depth-buffer value, rhw = 1 / w.
struct ScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR colour;
  float u, v;
};
static_assert(sizeof(ScreenVertex) == 28 && offsetof(ScreenVertex, u) == 20);

struct PooledBuffer {
  DWORD fvf = 0;
  UINT stride = 0;  // bytes per vertex, used for creation and binding
  UINT vertexCount = 0;
  IDirect3DVertexBuffer8* buffer = nullptr;  // null before creation or after a failed one
};

class VertexBufferPool {
 public:
  static constexpr int kMaxSlots = 10000;

  // Remembers the device and window and reads the device's viewport, which
  // the screen quads measure against. A null device changes nothing.
  void BindDevice(IDirect3DDevice8* device, HWND window);

  // slot -1 (or any value that is not a slot handed out yet) asks for a new
  // slot; an existing slot releases its old buffer and gets a new one.
  // Unknown vertex formats are refused, as are sizes beyond 4 GiB.
  void CreateBuffer(int& slot, DWORD fvf, UINT vertexCount);
  // A 16-bit index buffer of `count` indices, always in a new slot.
  void CreateIndices(int& slot, UINT count);

  // The whole buffer, or null when the slot holds none.
  void* LockBuffer(int slot);
  void UnlockBuffer(int slot);
  void* LockIndices(int slot);
  void UnlockIndices(int slot);

  // Sets the slot's vertex format and makes it stream `stream`. A slot
  // without a buffer unbinds the stream and answers false.
  bool BindBuffer(UINT stream, int slot);
  void BindIndices(int slot);

  // Writes position, colour and texture coordinates of the four strip
  // vertices of a 0x144 buffer of four vertices: bottom left, top left,
  // bottom right, top right. x, y, w, h are fractions of the viewport;
  // z and rhw stay as the creator of the buffer wrote them.
  void SetScreenQuad(int slot, float x, float y, float w, float h, D3DCOLOR colour, float uLeft, float vTop,
                     float uRight, float vBottom);

  int bufferCount() const { return bufferCount_; }
  int indexSlotCount() const { return indexSlotCount_; }
  const PooledBuffer* Slot(int slot) const { return IsVertexSlot(slot) ? &buffers_[slot] : nullptr; }
  IDirect3DIndexBuffer8* Indices(int slot) const { return IsIndexSlot(slot) ? indices_[slot] : nullptr; }
  IDirect3DDevice8* device() const { return device_; }
  HWND window() const { return window_; }
  const D3DVIEWPORT8& viewport() const { return viewport_; }

 private:
  bool IsVertexSlot(int slot) const { return slot >= 0 && slot < bufferCount_; }
  bool IsIndexSlot(int slot) const { return slot >= 0 && slot < indexSlotCount_; }

  int bufferCount_ = 0;
  PooledBuffer buffers_[kMaxSlots] = {};
  int indexSlotCount_ = 0;
  IDirect3DIndexBuffer8* indices_[kMaxSlots] = {};
  HWND window_ = 0;
  IDirect3DDevice8* device_ = nullptr;  // not owned
  D3DVIEWPORT8 viewport_ = {};
};

extern VertexBufferPool g_vertexBufferPool;
