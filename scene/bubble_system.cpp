/*
 * Keeps bubbles in a fixed array of slots, marked by an alive flag, and turns the living ones into
 * one triangle list per frame. InitBubbles has to run first, since it sets the capacity that
 * bounds the loops and creates the vertex buffer. EmitBubble fills a slot, UpdateBubbles ages it
 * and frees it, and DrawBubbles computes size and alpha from the age.
 */
#include "scene/bubble_system.h"

#include "core/vector_math.h"
#include "graphics/vertex_buffer_pool.h"

#include <algorithm>

void BubbleSystem::InitBubbles(int capacity) {
  // The clamp keeps the loops inside bubbles_; a negative request gives a pool of no slots.
  capacity_ = std::clamp(capacity, 0, kMaxBubbles);
  aliveCount_ = 0;
  // Two triangles of the unit square in the XY plane, facing -Z.
  const float corners[6][4] = {
      {-1, -1, 0, 1}, {-1, 1, 0, 0}, {1, -1, 1, 1}, {1, 1, 1, 0}, {1, -1, 1, 1}, {-1, 1, 0, 0},
  };
  for (int k = 0; k < 6; ++k) {
    quad_[k].position = Vec3{corners[k][0], corners[k][1], 0};
    quad_[k].normal = Vec3{0, 0, 1};
    quad_[k].colour = 0xFFFFFFFF;
    quad_[k].u = corners[k][2];
    quad_[k].v = corners[k][3];
  }
  g_vertexBufferPool.CreateBuffer(vertexBuffer_, kFvfLitVertex, static_cast<UINT>(capacity_) * 6);
}

void BubbleSystem::EmitBubble(const Vec3& position, const Vec3& direction, float speed, float startSize, float endSize,
                              float lifetime, float peakAlpha, float fadeStart) {
  for (int i = 0; i < capacity_; ++i) {
    Bubble& b = bubbles_[i];
    if (b.alive) continue;
    b.position = position;
    b.direction = direction;
    b.speed = speed;
    b.startSize = startSize;
    b.endSize = endSize;
    b.lifetime = lifetime;
    b.peakAlpha = peakAlpha;
    b.fadeStart = fadeStart;
    // Every field but size is written on reuse, so nothing of the slot's last bubble remains; size
    // is computed when drawn.
    b.age = 0;
    b.alive = true;
    ++aliveCount_;
    return;
  }
}

void BubbleSystem::UpdateBubbles(float dt) {
  for (int i = 0; i < capacity_; ++i) {
    Bubble& b = bubbles_[i];
    if (!b.alive) continue;
    b.position.x = dt * b.direction.x * b.speed + b.position.x;
    b.position.y = dt * b.direction.y * b.speed + b.position.y;
    b.position.z = dt * b.direction.z * b.speed + b.position.z;
    b.age += dt;
    // A bubble still alive after this has an age no greater than its lifetime, so the size blend
    // in DrawBubbles does not run past endSize.
    if (b.age > b.lifetime) {
      b.alive = false;
      --aliveCount_;
    }
  }
}

// With a lifetime of 20 and a peak of 255, the symmetric fade gives 127.5 at ages 5 and 15. With a
// lifetime of 65 and a fade start of 55.25, the alpha holds 255 and is down to 127.5 at age
// 60.125.
float BubbleSystem::AlphaOf(const Bubble& b) {
  if (b.fadeStart == -1.0f) {
    float half = b.lifetime * 0.5f;
    return b.age < half ? b.age * b.peakAlpha / half : (b.lifetime - b.age) * b.peakAlpha / half;
  }
  if (b.age <= b.fadeStart) return b.peakAlpha;
  return (b.lifetime - b.age) * b.peakAlpha / (b.lifetime - b.fadeStart);
}

void BubbleSystem::DrawBubbles(float yaw, float pitch, IDirect3DDevice8* device) {
  auto* out = static_cast<BubbleVertex*>(g_vertexBufferPool.LockBuffer(vertexBuffer_));
  if (!out) return;
  int n = 0;
  for (int i = 0; i < capacity_; ++i) {
    Bubble& b = bubbles_[i];
    if (!b.alive) continue;
    b.size = b.startSize + (b.endSize - b.startSize) * (b.age / b.lifetime);
    Matrix4 turn;
    BillboardMatrix(turn, yaw, pitch, b.size, b.size);
    // Truncated towards zero, then its low byte: a fading bubble whose
    // alpha dips below zero wraps exactly as the byte arithmetic does.
    const auto c = static_cast<DWORD>(static_cast<int>(AlphaOf(b))) & 0xFF;
    // Copies the byte into all four channels, so the colour darkens as the alpha falls: 127 gives
    // 0x7F7F7F7F.
    const D3DCOLOR colour = c * 0x01010101u;
    for (int k = 0; k < 6; ++k) {
      // Indexed by the count of living bubbles, not by slot, so the quads lie without gaps and one
      // call can draw them.
      BubbleVertex& v = out[6 * n + k];
      // The corner is turned and scaled about the origin first and only then moved to the bubble's
      // place.
      v.position = AddVec3(TransformPoint(quad_[k].position, turn), b.position);
      const Vec3& q = quad_[k].normal;
      v.normal = Vec3{q.x * turn._11 + q.y * turn._21 + q.z * turn._31,
                      q.x * turn._12 + q.y * turn._22 + q.z * turn._32,
                      q.x * turn._13 + q.y * turn._23 + q.z * turn._33};
      v.colour = colour;
      v.u = quad_[k].u;
      v.v = quad_[k].v;
    }
    ++n;
  }
  g_vertexBufferPool.UnlockBuffer(vertexBuffer_);
  if (n >= 1 && g_vertexBufferPool.BindBuffer(0, vertexBuffer_)) {
    g_textureManager.BindTexture(0, texture);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(2 * n));
  }
}
