// Vector and quaternion arithmetic for the generators. Conventions match
// the program's: left-handed, +Y up, row vectors, quaternions (x, y, z, w).
#pragma once

#include <cmath>

namespace mediagen {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;
constexpr float kDegToRad = 0.017453292f;

struct V3 {
  float x = 0, y = 0, z = 0;
  constexpr V3() = default;
  constexpr V3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  V3 operator+(V3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  V3 operator-(V3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  V3 operator-() const { return {-x, -y, -z}; }
  V3 operator*(float s) const { return {x * s, y * s, z * s}; }
  V3 operator/(float s) const { return {x / s, y / s, z / s}; }
  V3& operator+=(V3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  V3& operator-=(V3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  V3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
};

inline float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Length(V3 a) { return std::sqrt(Dot(a, a)); }
inline V3 Normalize(V3 a) {
  float l = Length(a);
  return l > 1e-12f ? a / l : V3{0, 1, 0};
}
inline V3 Mul(V3 a, V3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline V3 Lerp(V3 a, V3 b, float t) { return a + (b - a) * t; }

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Saturate(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }
inline float SmoothStep(float e0, float e1, float x) {
  float t = Saturate((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
};

inline Quat AxisAngle(V3 axis, float radians) {
  V3 a = Normalize(axis);
  float s = std::sin(radians * 0.5f);
  return {a.x * s, a.y * s, a.z * s, std::cos(radians * 0.5f)};
}

// q1 then q2, in the row-vector sense: v * M(QuatMul(q1, q2)) = (v * M(q1)) * M(q2).
inline Quat QuatMul(Quat a, Quat b) {
  return {b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y, b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
          b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w, b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z};
}

// The rotation of a quaternion applied to a row vector, the same matrix the
// program's sampler builds from the keys.
inline V3 Rotate(Quat q, V3 v) {
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  // Rows of the matrix.
  V3 r0{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)};
  V3 r1{2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)};
  V3 r2{2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)};
  return r0 * v.x + r1 * v.y + r2 * v.z;
}

}  // namespace mediagen
