// Rising air bubbles: a fixed pool of particles that fly straight at a
// constant speed, fade in and out, and are drawn each frame as camera-facing
// quads in a single draw call.
//
// Time is in scene units (one unit is 100 ms). Nothing is allocated after
// InitBubbles; the vertex buffer is rewritten in place every frame.
#pragma once

#include "core/math_types.h"
#include "media/texture_manager.h"

struct Bubble {
  Vec3 position{};
  float speed = 0;   // distance per time unit along direction
  Vec3 direction{};  // not normalised: its length scales the speed
  bool alive = false;
  float age = 0;
  float lifetime = 0;  // dies once age exceeds it
  float peakAlpha = 0;
  float fadeStart = 0;  // age from which it fades out; -1: fade in and out symmetrically
  float size = 0;       // half-size of the quad, computed when drawn
  float startSize = 0;
  float endSize = 0;
};

// One vertex of the lit-vertex format (0x152) the bubbles are drawn with.
struct BubbleVertex {
  Vec3 position;
  Vec3 normal;
  D3DCOLOR colour;
  float u, v;
};
static_assert(sizeof(BubbleVertex) == 36);

class BubbleSystem {
 public:
  static constexpr int kMaxBubbles = 800;

  // Takes `capacity` slots (at most kMaxBubbles) and creates their vertex buffer.
  void InitBubbles(int capacity);
  // Fills the first dead slot; with every slot alive the bubble is dropped.
  void EmitBubble(const Vec3& position, const Vec3& direction, float speed, float startSize, float endSize,
                  float lifetime, float peakAlpha, float fadeStart);
  void UpdateBubbles(float dt);
  // Writes the living bubbles as quads facing a camera turned by yaw and
  // pitch (degrees) and draws them with one call.
  void DrawBubbles(float yaw, float pitch, IDirect3DDevice8* device);

  // The alpha of a bubble at its current age, before truncation to a byte.
  static float AlphaOf(const Bubble& b);

  TextureRef texture;
  int capacity() const { return capacity_; }
  int aliveCount() const { return aliveCount_; }
  const Bubble& bubble(int i) const { return bubbles_[i]; }
  int vertexBuffer() const { return vertexBuffer_; }

 private:
  Bubble bubbles_[kMaxBubbles];
  int capacity_ = 0;
  int aliveCount_ = 0;
  int vertexBuffer_ = -1;
  BubbleVertex quad_[6] = {};
};
