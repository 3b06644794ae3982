// The three operations of Direct3D's utility library that the animation
// uses, written here after their published definitions and under their
// published names, on the saver's own math types. Like the originals they
// take pointers and return out.
#pragma once

#include "core/vector_math.h"

// Spherical interpolation from a (t = 0) to b (t = 1) along the shorter
// arc; t outside 0 ... 1 extrapolates along the same great circle. Nearly
// equal rotations are blended linearly, where the sine of the angle between
// them would be too small to divide by. The inputs should be unit length.
inline Quaternion* D3DXQuaternionSlerp(Quaternion* out, const Quaternion* a, const Quaternion* b, float t) {
  float cosine = a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
  float sign = 1.0f;
  if (cosine < 0.0f) {
    cosine = -cosine;
    sign = -1.0f;
  }
  float wa, wb;
  if (cosine > 0.9999f) {
    wa = 1.0f - t;
    wb = t;
  } else {
    const float angle = Acos(cosine);
    const float sine = Sin(angle);
    wa = Sin((1.0f - t) * angle) / sine;
    wb = Sin(t * angle) / sine;
  }
  wb *= sign;
  *out = Quaternion{a->x * wa + b->x * wb, a->y * wa + b->y * wb, a->z * wa + b->z * wb, a->w * wa + b->w * wb};
  return out;
}

// The rotation matrix of a unit quaternion, for row vectors.
inline Matrix4* D3DXMatrixRotationQuaternion(Matrix4* out, const Quaternion* q) {
  const float x = q->x, y = q->y, z = q->z, w = q->w;
  Matrix4& m = *out;
  m._11 = 1.0f - 2.0f * (y * y + z * z), m._12 = 2.0f * (x * y + z * w), m._13 = 2.0f * (x * z - y * w), m._14 = 0;
  m._21 = 2.0f * (x * y - z * w), m._22 = 1.0f - 2.0f * (x * x + z * z), m._23 = 2.0f * (y * z + x * w), m._24 = 0;
  m._31 = 2.0f * (x * z + y * w), m._32 = 2.0f * (y * z - x * w), m._33 = 1.0f - 2.0f * (x * x + y * y), m._34 = 0;
  m._41 = 0, m._42 = 0, m._43 = 0, m._44 = 1;
  return out;
}

// (x, y, z, 1) x M, with x, y and z then divided by the resulting w.
inline Vec3* D3DXVec3TransformCoord(Vec3* out, const Vec3* v, const Matrix4* m) {
  const Vec3 p = TransformPoint(*v, *m);
  const float w = v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + m->_44;
  *out = Vec3{p.x / w, p.y / w, p.z / w};
  return out;
}
