// Placing a model: its bounds centre moves to the origin and is scaled
// (centerScale), then rotated (rotation), then moved to position; world is
// their product.
#include "models/emd_model.h"

#include "core/vector_math.h"

namespace {

// The three angle rotations of the placement, angles in radians. Their
// sense is the transpose of the scene's elementary rotations.
Matrix4 AngleX(float a) {
  Matrix4 m = IdentityMatrix();
  m._22 = Cos(a), m._23 = -Sin(a);
  m._32 = Sin(a), m._33 = Cos(a);
  return m;
}
Matrix4 AngleY(float b) {
  Matrix4 m = IdentityMatrix();
  m._11 = Cos(b), m._13 = Sin(b);
  m._31 = -Sin(b), m._33 = Cos(b);
  return m;
}
Matrix4 AngleZ(float c) {
  Matrix4 m = IdentityMatrix();
  m._11 = Cos(c), m._12 = -Sin(c);
  m._21 = Sin(c), m._22 = Cos(c);
  return m;
}

// Points are row vectors, so a acts first and c last. The second call has m as both input and
// output, which MultiplyMatrix must tolerate.
Matrix4 Product(const Matrix4& a, const Matrix4& b, const Matrix4& c) {
  Matrix4 m;
  MultiplyMatrix(m, a, b);
  MultiplyMatrix(m, m, c);
  return m;
}

}  // namespace

void EmdModel::SetPosition(float x, float y, float z) {
  position = Vec3{x, y, z};
  UpdateWorld();
}

// The angles are in degrees. rotationOrder decides which axis turns first: order 1 builds rx * rz
// * ry, so X, then Z, then Y.
void EmdModel::SetRotationAngles(float x, float y, float z) {
  rotationAngles = Vec3{x, y, z};
  const Matrix4 rx = AngleX(x * kRadiansPerDegree);
  const Matrix4 ry = AngleY(y * kRadiansPerDegree);
  const Matrix4 rz = AngleZ(z * kRadiansPerDegree);
  switch (rotationOrder) {
    case 0: rotation = Product(rx, ry, rz); break;
    case 1: rotation = Product(rx, rz, ry); break;
    case 2: rotation = Product(ry, rx, rz); break;
    case 3: rotation = Product(ry, rz, rx); break;
    case 4: rotation = Product(rz, rx, ry); break;
    case 5: rotation = Product(rz, ry, rx); break;
    default: break;  // unknown orders keep the rotation there is
  }
  UpdateWorld();
}

void EmdModel::SetRotationMatrix(Matrix4 r) {
  // A translation left in r would shift the model away from position, so only the upper rows are
  // kept.
  r._41 = r._42 = r._43 = 0.0f;
  rotation = r;
  UpdateWorld();
}

void EmdModel::SetScale(float sx, float sy, float sz) {
  scale = Vec3{sx, sy, sz};
  // Must run before UpdateWorld, which multiplies by the centerScale rebuilt here.
  UpdateCenterScale();
  UpdateWorld();
}

// Replaces all three scale factors with one: a model from y = -2 to 6 fitted to size 4 gets 4 / 8
// = 0.5. A model of zero height returns 0 and keeps its scale.
float EmdModel::FitToHeight(float size) {
  const float extent = boundsMax.y - boundsMin.y;
  if (extent == 0.0f) return 0.0f;
  const float s = size / extent;
  SetScale(s, s, s);
  return s;
}

// The translation is already scaled, so a point p lands at (p - centre) * scale. With x bounds 2
// to 6 and scale 3, the centre is 4 and _41 is -12, which puts the ends at -6 and 6.
void EmdModel::UpdateCenterScale() {
  const Vec3 h = ScaleVec3(0.5f, SubtractVec3(boundsMax, boundsMin));
  const Vec3 centre = AddVec3(boundsMin, h);
  centerScale = ScaleMatrix(scale.x, scale.y, scale.z);
  centerScale._41 = -centre.x * scale.x;
  centerScale._42 = -centre.y * scale.y;
  centerScale._43 = -centre.z * scale.z;
  const Vec3 scaled{h.x * scale.x, h.y * scale.y, h.z * scale.z};
  scaledHalfExtent[0] = scaled.x, scaledHalfExtent[1] = scaled.y, scaledHalfExtent[2] = scaled.z;
  scaledHalfExtent[3] = -scaled.x, scaledHalfExtent[4] = -scaled.y, scaledHalfExtent[5] = -scaled.z;
  const float unscaledLength = Length(h);
  // Ratio of the half diagonals, or |s| for a uniform scale s. Bounds of zero size keep the
  // previous value.
  if (unscaledLength != 0.0f) boundsScale = Length(scaled) / unscaledLength;
}

void EmdModel::UpdateWorld() {
  MultiplyMatrix(world, centerScale, rotation);
  // Added after the product, so position is neither scaled nor rotated.
  world._41 += position.x;
  world._42 += position.y;
  world._43 += position.z;
}
