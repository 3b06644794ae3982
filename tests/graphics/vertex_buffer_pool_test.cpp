/*
 * Checks the vertex buffer pool by the slot numbers it hands out, the contents of its buffers and
 * the calls that reach a recording device. A caller keeps one int per buffer: CreateBuffer reads
 * it as the slot to reuse and writes back the slot given, and later locks, binds and quad updates
 * name that slot. Index buffers have a slot table of their own. The fixture binds the pool to an
 * 800x600 device before each test, while the last test leaves it unbound, to fill the tables
 * without making buffers.
 */
#include "graphics/vertex_buffer_pool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "support/recording_device.h"

namespace {

using testing::ElementsAre;

class PoolTest : public testing::Test {
 protected:
  void SetUp() override {
    device = MakeRecordingDevice(scoped, 800, 600);
    ASSERT_NE(device, nullptr);
    pool->BindDevice(device, 42);
    log().Clear();
  }
  // The framework calls this even when SetUp stopped at its ASSERT, and then there is no device to
  // release.
  void TearDown() override {
    if (device) device->Release();
  }
  d3d8::CallLog& log() { return d3d8::AsRecording(device)->Log(); }

  d3d8::ScopedRecordingDirect3D scoped;
  IDirect3DDevice8* device = nullptr;
  std::unique_ptr<VertexBufferPool> pool = std::make_unique<VertexBufferPool>();
};

TEST_F(PoolTest, BindingKeepsWindowAndViewport) {
  EXPECT_EQ(pool->device(), device);
  EXPECT_EQ(pool->window(), 42u);
  EXPECT_EQ(pool->viewport().Width, 800u);
  EXPECT_EQ(pool->viewport().Height, 600u);
  pool->BindDevice(nullptr, 7);  // a missing device changes nothing
  EXPECT_EQ(pool->device(), device);
  EXPECT_EQ(pool->window(), 42u);
}

TEST_F(PoolTest, EachFormatGetsItsStrideForCreationAndBinding) {
  int screen = -1, lit = -1, model = -1;
  // The sizes expected below are count times stride: 4 x 28 = 112, 10 x 36 = 360 and 3 x 56 = 168
  // bytes.
  pool->CreateBuffer(screen, 0x144, 4);
  pool->CreateBuffer(lit, 0x152, 10);
  pool->CreateBuffer(model, 0x352, 3);
  EXPECT_EQ(screen, 0);
  EXPECT_EQ(lit, 1);
  EXPECT_EQ(model, 2);
  // Binding sets the vertex format and the stream together, so a draw cannot pair one buffer with
  // another's format. Slot 2 shows as vb#3 because slots count from 0 and the device's resources
  // from 1.
  EXPECT_TRUE(pool->BindBuffer(0, model));
  EXPECT_THAT(log().Texts(), ElementsAre("CreateVertexBuffer(112, 0, 0x144, 1)", "CreateVertexBuffer(360, 0, 0x152, 1)",
                                         "CreateVertexBuffer(168, 0, 0x352, 1)", "SetVertexShader(0x352)",
                                         "SetStreamSource(0, vb#3, 56)"));
}

TEST_F(PoolTest, ReusingASlotReleasesTheOldBufferAndKeepsTheCount) {
  int first = -1, second = -1;
  pool->CreateBuffer(first, 0x152, 3);
  pool->CreateBuffer(second, 0x152, 3);
  IDirect3DVertexBuffer8* old = pool->Slot(0)->buffer;
  // Keeps the old buffer alive past its release by the pool, so that its reference count can be
  // read at the end.
  old->AddRef();
  // Slot 0 is already handed out, so this call replaces its buffer. The new format also changes
  // the stride, from 36 to 28.
  int again = 0;
  pool->CreateBuffer(again, 0x144, 4);
  EXPECT_EQ(again, 0);
  EXPECT_EQ(pool->bufferCount(), 2);
  EXPECT_NE(pool->Slot(0)->buffer, old);
  EXPECT_EQ(pool->Slot(0)->stride, 28u);
  EXPECT_EQ(old->Release(), 0u);  // ours was the last reference

  // Any value that is not a handed-out slot asks for a new one.
  int stray = 17;
  // Two slots are in use, so 17 names none of them and the next free one, 2, comes back; -5 then
  // gets 3.
  pool->CreateBuffer(stray, 0x144, 4);
  EXPECT_EQ(stray, 2);
  int negative = -5;
  pool->CreateBuffer(negative, 0x144, 4);
  EXPECT_EQ(negative, 3);
}

TEST_F(PoolTest, ScreenQuadCornersFollowTheViewport) {
  int slot = -1;
  pool->CreateBuffer(slot, 0x144, 4);
  auto* v = static_cast<ScreenVertex*>(pool->LockBuffer(slot));
  ASSERT_NE(v, nullptr);
  // SetScreenQuad leaves z and rhw alone, so they are written once here and must still be there
  // after the quad is placed.
  for (int i = 0; i < 4; ++i) v[i] = {0, 0, 0.99f, 0.5f, 0xFFFFFFFF, 0, 0};
  pool->UnlockBuffer(slot);

  // Position and size are fractions of the 800x600 viewport: left 0.25 x 800 = 200, top 0.5 x 600
  // = 300, right 200 + 0.5 x 800 = 600, bottom 300 + 0.25 x 600 = 450. The last four values are
  // the texture's left, top, right and bottom.
  pool->SetScreenQuad(slot, 0.25f, 0.5f, 0.5f, 0.25f, 0x80112233, 0.1f, 0.2f, 0.9f, 0.8f);
  v = static_cast<ScreenVertex*>(pool->LockBuffer(slot));
  const ScreenVertex expected[4] = {
      {200, 450, 0.99f, 0.5f, 0x80112233, 0.1f, 0.8f},
      {200, 300, 0.99f, 0.5f, 0x80112233, 0.1f, 0.2f},
      {600, 450, 0.99f, 0.5f, 0x80112233, 0.9f, 0.8f},
      {600, 300, 0.99f, 0.5f, 0x80112233, 0.9f, 0.2f},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(v[i].x, expected[i].x);
    EXPECT_EQ(v[i].y, expected[i].y);
    EXPECT_EQ(v[i].z, expected[i].z);
    EXPECT_EQ(v[i].rhw, expected[i].rhw);
    EXPECT_EQ(v[i].colour, expected[i].colour);
    EXPECT_EQ(v[i].u, expected[i].u);
    EXPECT_EQ(v[i].v, expected[i].v);
  }
  pool->UnlockBuffer(slot);
}

TEST_F(PoolTest, IndexBuffersTakeNewSlotsAndBind) {
  // The starting values do not matter to CreateIndices: b names slot 0, which a has just received,
  // and still gets a new slot.
  int a = 5, b = 0;
  pool->CreateIndices(a, 6);
  pool->CreateIndices(b, 3);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  auto* indices = static_cast<WORD*>(pool->LockIndices(b));
  ASSERT_NE(indices, nullptr);
  indices[2] = 7;
  pool->UnlockIndices(b);
  pool->BindIndices(b);
  // Indices take 2 bytes each, so 6 of them need 12 bytes and 3 need 6; 101 is D3DFMT_INDEX16.
  EXPECT_THAT(log().Texts(), ElementsAre("CreateIndexBuffer(12, 0, 101, 1)", "CreateIndexBuffer(6, 0, 101, 1)",
                                         "Lock(ib#2, 0, 6, 0x0)", "Unlock(ib#2)", "SetIndices(ib#2, 0)"));
}

TEST_F(PoolTest, SlotsWithoutABufferAreSkipped) {
  int quad = -1, lit = -1, unknown = -1;
  pool->CreateBuffer(quad, 0x144, 4);
  // Four vertices, the same as a quad, so only the format can keep SetScreenQuad from writing into
  // this buffer.
  pool->CreateBuffer(lit, 0x152, 4);
  pool->CreateBuffer(unknown, 0x142, 4);  // not one of the three formats
  EXPECT_EQ(unknown, 2);
  EXPECT_EQ(pool->Slot(unknown)->buffer, nullptr);
  int huge = -1;
  pool->CreateBuffer(huge, 0x352, 0x10000000);  // 56 x 2^28 bytes do not fit 32 bits
  EXPECT_EQ(pool->Slot(huge)->buffer, nullptr);
  log().Clear();

  // A negative slot, two slots handed out without a buffer and one beyond those handed out must
  // all be refused in the same way.
  for (int slot : {-1, unknown, huge, 99}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(pool->LockBuffer(slot), nullptr);
    pool->UnlockBuffer(slot);
    pool->SetScreenQuad(slot, 0, 0, 1, 1, 0xFFFFFFFF, 0, 0, 1, 1);
    EXPECT_FALSE(pool->BindBuffer(1, slot));
    EXPECT_EQ(pool->LockIndices(slot), nullptr);
  }
  // A quad is written only into a four-vertex screen buffer.
  pool->SetScreenQuad(lit, 0, 0, 1, 1, 0xFFFFFFFF, 0, 0, 1, 1);
  // Nothing but the unbinding of the stream, so no old buffer is drawn.
  for (const std::string& call : log().Texts()) EXPECT_EQ(call, "SetStreamSource(1, null, 0)");
}

TEST(VertexBufferPool, RefusesSlotsBeyondTheTable) {
  auto pool = std::make_unique<VertexBufferPool>();  // no device: slots without buffers
  int slot = -1;
  for (int i = 0; i < VertexBufferPool::kMaxSlots; ++i) {
    // Back to -1 each time, so that every call asks for a new slot; otherwise the second call
    // would reuse the first one's.
    slot = -1;
    pool->CreateBuffer(slot, 0x144, 4);
  }
  EXPECT_EQ(slot, 9999);
  slot = -1;
  pool->CreateBuffer(slot, 0x144, 4);
  EXPECT_EQ(slot, -1);
  EXPECT_EQ(pool->bufferCount(), 10000);
  // One past the last slot, 9999. With the table full, the caller's number is overwritten with -1
  // so that it cannot be used as a slot.
  slot = 10000;
  pool->CreateBuffer(slot, 0x144, 4);
  EXPECT_EQ(slot, -1);

  int index = -1;
  // Runs once more than the table has slots, and the last call writes -1. The index needs no
  // resetting, as CreateIndices takes a new slot whatever it holds.
  for (int i = 0; i <= VertexBufferPool::kMaxSlots; ++i) pool->CreateIndices(index, 3);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(pool->indexSlotCount(), 10000);
  // Slot 9999 was handed out, but without a device it never got a buffer, so binding it fails.
  EXPECT_FALSE(pool->BindBuffer(0, 9999));
}

}  // namespace
