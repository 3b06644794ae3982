// The small set of math helpers the scene, the paths, the models and the
// camera share. All of them are pure, allocate nothing and work in 32-bit
// floats; the elementary functions are evaluated in double precision and
// rounded to float, so results do not depend on the C library's float
// variants.
#pragma once

#include "core/math_types.h"

#include <cmath>
#include <cstring>

// >>scalars

inline float Sin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
inline float Cos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
inline float Tan(float a) { return static_cast<float>(std::tan(static_cast<double>(a))); }
// One argument; the result lies in (-pi/2, pi/2).
inline float Atan(float a) { return static_cast<float>(std::atan(static_cast<double>(a))); }
inline float Asin(float a) { return static_cast<float>(std::asin(static_cast<double>(a))); }
inline float Acos(float a) { return static_cast<float>(std::acos(static_cast<double>(a))); }
inline float Sqrt(float a) { return static_cast<float>(std::sqrt(static_cast<double>(a))); }
inline float Pow(float base, float exponent) {
  return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}
inline float Abs(float a) { return std::fabs(a); }

// >>vectors

inline Vec3 MakeVec3(float x, float y, float z) { return Vec3{x, y, z}; }
inline Vec3 AddVec3(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 SubtractVec3(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 ScaleVec3(float s, const Vec3& v) { return Vec3{v.x * s, v.y * s, v.z * s}; }
inline float LengthSquared(const Vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
inline float Length(const Vec3& v) { return Sqrt(LengthSquared(v)); }
inline float Distance(const Vec3& a, const Vec3& b) { return Length(SubtractVec3(a, b)); }
inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// >>matrices

inline Matrix4 IdentityMatrix() {
  Matrix4 m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

// Scale(sx, sy, sz): the diagonal (sx, sy, sz, 1).
inline Matrix4 ScaleMatrix(float sx, float sy, float sz) {
  Matrix4 m = IdentityMatrix();
  m._11 = sx;
  m._22 = sy;
  m._33 = sz;
  return m;
}

// The elementary rotations, angles in radians. For a positive angle
// RotationY turns +X towards -Z and RotationZ turns +X towards +Y.
inline Matrix4 RotationXMatrix(float radians) {
  const float c = Cos(radians), s = Sin(radians);
  Matrix4 m = IdentityMatrix();
  m._22 = c;
  m._23 = s;
  m._32 = -s;
  m._33 = c;
  return m;
}
inline Matrix4 RotationYMatrix(float radians) {
  const float c = Cos(radians), s = Sin(radians);
  Matrix4 m = IdentityMatrix();
  m._11 = c;
  m._13 = -s;
  m._31 = s;
  m._33 = c;
  return m;
}
inline Matrix4 RotationZMatrix(float radians) {
  const float c = Cos(radians), s = Sin(radians);
  Matrix4 m = IdentityMatrix();
  m._11 = c;
  m._12 = s;
  m._21 = -s;
  m._22 = c;
  return m;
}

// out = a x b. The product is formed in a temporary first, so out may be a
// or b itself. Sums run over k = 0 ... 3 in order.
inline void MultiplyMatrix(Matrix4& out, const Matrix4& a, const Matrix4& b) {
  float t[4][4] = {};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.At(i, k) * b.At(k, j);
      t[i][j] = sum;
    }
  }
  std::memcpy(out.Elements(), t, sizeof t);
}

inline Matrix4 MultiplyMatrix(const Matrix4& a, const Matrix4& b) {
  Matrix4 out;
  MultiplyMatrix(out, a, b);
  return out;
}

// Left-handed view matrix of a camera at eye looking at at. When up is
// parallel to the view direction the world's +Y, and then +Z, stand in for
// it. out is the identity and the result E_INVALIDARG when eye and at
// coincide or no up direction can be found.
inline HRESULT LookAtMatrix(Matrix4& out, const Vec3& eye, const Vec3& at, const Vec3& up) {
  constexpr float kTiny = 0.000001f;
  out = IdentityMatrix();
  Vec3 view = SubtractVec3(at, eye);
  float len = Length(view);
  if (len < kTiny) return E_INVALIDARG;
  view = Vec3{view.x / len, view.y / len, view.z / len};

  Vec3 u = SubtractVec3(up, ScaleVec3(Dot(up, view), view));
  len = Length(u);
  if (len < kTiny) {
    u = SubtractVec3(Vec3{0, 1, 0}, ScaleVec3(view.y, view));
    len = Length(u);
    if (len < kTiny) {
      u = SubtractVec3(Vec3{0, 0, 1}, ScaleVec3(view.z, view));
      len = Length(u);
      if (len < kTiny) return E_INVALIDARG;
    }
  }
  u = Vec3{u.x / len, u.y / len, u.z / len};
  const Vec3 right = Cross(u, view);

  out._11 = right.x, out._12 = u.x, out._13 = view.x, out._14 = 0;
  out._21 = right.y, out._22 = u.y, out._23 = view.y, out._24 = 0;
  out._31 = right.z, out._32 = u.z, out._33 = view.z, out._34 = 0;
  out._41 = -Dot(eye, right), out._42 = -Dot(eye, u), out._43 = -Dot(eye, view), out._44 = 1;
  return S_OK;
}

// Orientation of a sprite modelled in the XY plane from (-1, -1) to (1, 1):
// Scale(sx, sy, 0) x RotationX(-pitch) x RotationY(90 - yaw), angles in
// degrees. With yaw 0 the sprite stands across the X axis, facing a camera
// that looks along +X, and leans by the pitch.
inline void BillboardMatrix(Matrix4& out, float yaw, float pitch, float sx, float sy) {
  const Matrix4 x = RotationXMatrix(-pitch * kRadiansPerDegree);
  const Matrix4 y = RotationYMatrix((90.0f - yaw) * kRadiansPerDegree);
  Matrix4 turn;
  MultiplyMatrix(turn, x, y);
  MultiplyMatrix(out, ScaleMatrix(sx, sy, 0.0f), turn);
}

// p x M for a point (w = 1), without the division by w.
inline Vec3 TransformPoint(const Vec3& p, const Matrix4& m) {
  return Vec3{p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41, p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
              p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43};
}
