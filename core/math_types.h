// The value types of the saver's 3D math. They follow Direct3D's conventions
// so that every result can go to the device unchanged: a left-handed world
// with +Y up, points as row vectors (p' = p x M), matrices stored row by row
// with the translation in _41, _42, _43.
#pragma once

#include "platform/d3d8/d3d8.h"

// A point or direction in world or model units.
struct Vec3 {
  float x, y, z;

  friend bool operator==(const Vec3&, const Vec3&) = default;
};

// Sixteen floats row by row, _11 ... _44. It is a D3DMATRIX, so its address
// goes straight to SetTransform and GetTransform:
//   device->SetTransform(D3DTS_VIEW, &view);
struct Matrix4 : D3DMATRIX {
  // Element (row, column), both counted from 0.
  float& At(int row, int column) { return Elements()[row * 4 + column]; }
  float At(int row, int column) const { return Elements()[row * 4 + column]; }

  float* Elements() { return &_11; }
  const float* Elements() const { return &_11; }

  friend bool operator==(const Matrix4& a, const Matrix4& b) {
    for (int i = 0; i < 16; ++i) {
      if (a.Elements()[i] != b.Elements()[i]) return false;
    }
    return true;
  }
};
static_assert(sizeof(Matrix4) == 16 * sizeof(float), "Matrix4 must keep the device's matrix layout");

// A rotation as the animation keys store it: (sin(a/2) * axis, cos(a/2)).
struct Quaternion {
  float x, y, z, w;

  friend bool operator==(const Quaternion&, const Quaternion&) = default;
};

// Angles in the scene's data are degrees; this turns them into radians (and
// dividing by it turns radians back). It is the float 0x3C8EFA35.
constexpr float kRadiansPerDegree = 0.017453292f;
