// The rippling water the desktop picture is seen through: a square grid of
// nodes lifted by a travelling sine wave, looked at from straight above by
// a camera of its own, with the desktop texture stretched over it.
//
// Time is in scene units (one unit is 100 ms). The vertex buffer and the
// node array are filled in place every frame; nothing is allocated after
// InitWater.
#pragma once

#include "core/math_types.h"
#include "media/texture_manager.h"

class WaterGrid {
 public:
  static constexpr int kMaxNodesPerSide = 41;

  // Builds the grid (at most 41 x 41 nodes, at least 2 x 2) over width x depth
  // units and creates its vertex buffer.
  void InitWater(int columns, int rows, float width, float depth, const TextureRef& texture);
  void UpdateWater(float dt);
  // Draws the grid with its own view and projection, then puts the
  // device's view and projection back as they were.
  void DrawWater(IDirect3DDevice8* device);

  bool ready() const { return ready_; }
  float phase() const { return phase_; }
  int triangleCount() const { return triangleCount_; }
  const Vec3& node(int row, int column) const { return nodes_[row * columns_ + column]; }
  int vertexBuffer() const { return vertexBuffer_; }
  // The grid camera's projection for this grid (near 1, far 100).
  Matrix4 Projection() const;
  // The grid camera's view: from 25 units above, looking almost straight down.
  static Matrix4 View();

 private:
  bool ready_ = false;
  int columns_ = 0;
  int rows_ = 0;
  float width_ = 0;
  float depth_ = 0;
  float stepX_ = 0;
  float stepZ_ = 0;
  int triangleCount_ = 0;
  float phase_ = 0;
  float uScale_ = 1;
  float vScale_ = 1;
  int vertexBuffer_ = -1;
  TextureRef texture_;
  Vec3 nodes_[kMaxNodesPerSide * kMaxNodesPerSide] = {};
};
