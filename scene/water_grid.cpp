/*
 * Animates a sheet of nodes as a sine wave and draws it, textured, through a camera of its own.
 * InitWater must run first, since the other two steps do nothing until ready_ is set. UpdateWater
 * then moves only the node heights, and DrawWater expands the nodes into a triangle list in the
 * pooled vertex buffer. Both walk nodes_ row by row with columns_ as the stride, so a smaller grid
 * fills just the front of the array.
 */
#include "scene/water_grid.h"

#include "core/vector_math.h"
#include "graphics/vertex_buffer_pool.h"
#include "scene/bubble_system.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

constexpr float kWaveSpeed = 0.3f;             // phase units per time unit
constexpr float kRowPhaseOffset = 0.7853982f;  // an eighth of a period per row
constexpr float kWaveNumber = 0.35f;
constexpr float kAmplitude = 0.4f;
constexpr D3DCOLOR kWaterColour = 0xFF777777;  // about 47 % of the picture's brightness

// The grid vertices share the bubbles' lit-vertex layout (format 0x152).
using WaterVertex = BubbleVertex;

}  // namespace

// At least two nodes per side keep the step divisions from dividing by zero. With 41 columns over
// a width of 40, stepX_ is 1 and x runs from -20 to 20, while z falls from depth / 2 as the row
// grows.
void WaterGrid::InitWater(int columns, int rows, float width, float depth, const TextureRef& texture) {
  texture_ = texture;
  columns_ = std::clamp(columns, 2, kMaxNodesPerSide);
  rows_ = std::clamp(rows, 2, kMaxNodesPerSide);
  width_ = width;
  depth_ = depth;
  stepX_ = width / static_cast<float>(columns_ - 1);
  stepZ_ = depth / static_cast<float>(rows_ - 1);
  vScale_ = 1.0f;
  uScale_ = 1.0f;
  // Six vertices per cell, exactly what DrawWater writes: 41 x 41 nodes give 40 * 6 * 40 = 9600.
  g_vertexBufferPool.CreateBuffer(vertexBuffer_, kFvfLitVertex, static_cast<UINT>((columns_ - 1) * 6 * (rows_ - 1)));
  for (int i = 0; i < rows_; ++i) {
    for (int j = 0; j < columns_; ++j) {
      nodes_[i * columns_ + j] = Vec3{-width / 2 + static_cast<float>(j) * stepX_, 0,
                                      depth / 2 - static_cast<float>(i) * stepZ_};
    }
  }
  ready_ = true;
}

void WaterGrid::UpdateWater(float dt) {
  if (!ready_) return;
  phase_ += dt * kWaveSpeed;
  for (int i = 0; i < rows_; ++i) {
    for (int j = 0; j < columns_; ++j) {
      Vec3& n = nodes_[i * columns_ + j];
      // Height is computed afresh from the phase, so errors don't build up in y and it stays
      // within 0.4 of zero. A growing phase moves the crests towards negative x.
      n.y = Sin((n.x + phase_ + static_cast<float>(i) * kRowPhaseOffset) * kWaveNumber) * kAmplitude;
    }
  }
}

Matrix4 WaterGrid::Projection() const {
  Matrix4 p = IdentityMatrix();
  // Dividing by 0.47 of the size, not half, puts the grid's edges just outside the picture, so
  // ripples don't uncover a border.
  p._11 = 25.0f / (width_ * 0.47f);
  p._22 = 25.0f / (depth_ * 0.47f);
  p._33 = 100.0f / 99.0f;
  p._34 = 1.0f;
  p._43 = -100.0f / 99.0f;
  return p;
}

Matrix4 WaterGrid::View() {
  // -89.999 degrees rather than -90, so that the look-at stays defined.
  const float yaw = 0.0f;
  const float pitch = std::bit_cast<float>(std::uint32_t{0xC2B3FF7D});
  const Vec3 eye{0, 25, 0};
  const float p = pitch * kRadiansPerDegree;
  const float y = yaw * kRadiansPerDegree;
  // The tiny cosine leaves a trace of +x in the view direction, which makes +x the top of the
  // picture.
  const Vec3 at = AddVec3(eye, Vec3{Cos(p) * Cos(y), Sin(p), Cos(p) * Sin(y)});
  Matrix4 view;
  LookAtMatrix(view, eye, at, Vec3{0, 1, 0});
  return view;
}

void WaterGrid::DrawWater(IDirect3DDevice8* device) {
  if (!ready_) return;
  g_vertexBufferPool.BindBuffer(0, vertexBuffer_);
  Matrix4 keptView, keptProjection;
  device->GetTransform(D3DTS_VIEW, &keptView);
  device->GetTransform(D3DTS_PROJECTION, &keptProjection);
  const Matrix4 projection = Projection();
  const Matrix4 view = View();
  device->SetTransform(D3DTS_PROJECTION, &projection);
  device->SetTransform(D3DTS_VIEW, &view);

  // Stays 0 when the lock fails, so nothing is drawn but the kept transforms are still put back.
  triangleCount_ = 0;
  auto* out = static_cast<WaterVertex*>(g_vertexBufferPool.LockBuffer(vertexBuffer_));
  if (out) {
    const float uStep = uScale_ / static_cast<float>(columns_ - 1);
    const float vStep = vScale_ / static_cast<float>(rows_ - 1);
    for (int i = 0; i + 1 < rows_; ++i) {
      const float u0 = static_cast<float>(i) * uStep;
      const float u1 = static_cast<float>(i + 1) * uStep;
      for (int j = 0; j + 1 < columns_; ++j) {
        // Columns run up the picture, so v falls as j grows; rows run to the right, so u follows
        // i.
        const float v0 = vScale_ - static_cast<float>(j) * vStep;
        const float v1 = vScale_ - static_cast<float>(j + 1) * vStep;
        // Two clockwise triangles as the grid camera sees them; normals are
        // not written (lighting is off for the background).
        struct Corner {
          int row, column;
          float u, v;
        };
        const Corner corners[6] = {
            {i + 1, j, u1, v0}, {i, j, u0, v0},     {i + 1, j + 1, u1, v1},
            {i, j, u0, v0},     {i, j + 1, u0, v1}, {i + 1, j + 1, u1, v1},
        };
        for (const Corner& c : corners) {
          out->position = nodes_[c.row * columns_ + c.column];
          out->colour = kWaterColour;
          out->u = c.u;
          out->v = c.v;
          ++out;
        }
        triangleCount_ += 2;
      }
    }
    g_vertexBufferPool.UnlockBuffer(vertexBuffer_);
  }
  if (triangleCount_ > 0) {
    g_textureManager.BindTexture(0, texture_);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(triangleCount_));
  }
  device->SetTransform(D3DTS_VIEW, &keptView);
  device->SetTransform(D3DTS_PROJECTION, &keptProjection);
}
