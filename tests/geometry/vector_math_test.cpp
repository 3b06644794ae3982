/*
 * Pins the axis, sign and storage conventions the vector and matrix helpers share, using inputs
 * small enough to work out by hand. Points are row vectors multiplied from the left, so
 * translation sits in the fourth row and a product applies its first factor first. The D3DX
 * functions near the end are held to the same conventions.
 */
#include "core/vector_math.h"
#include "core/d3dx_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Mixed signs and no symmetry, so swapped rows, columns or factors change a product. With base 1
// the elements start -2, 1.5, 2, -0.5. Multiples of 0.5 this small multiply and add without
// rounding in float, which lets products be compared exactly.
Matrix4 Sample(float base) {
  Matrix4 m;
  for (int i = 0; i < 16; ++i) m.Elements()[i] = base + static_cast<float>(i) * 0.5f - (i % 3 == 0 ? 3.0f : 0.0f);
  return m;
}

void ExpectVecNear(const Vec3& expected, const Vec3& actual, float tolerance = 1e-5f) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

TEST(VectorMath, CrossFollowsTheLeftHandedAxes) {
  EXPECT_EQ(Cross({1, 0, 0}, {0, 1, 0}), (Vec3{0, 0, 1}));
  EXPECT_EQ(Cross({0, 1, 0}, {0, 0, 1}), (Vec3{1, 0, 0}));
  EXPECT_EQ(Cross({2, 3, 4}, {5, 6, 7}), (Vec3{-3, 6, -3}));
}

TEST(VectorMath, ProductIntoOneOfItsInputsMatchesASeparateOutput) {
  const Matrix4 a = Sample(1.0f), b = Sample(-2.0f);
  Matrix4 expected;
  MultiplyMatrix(expected, a, b);
  // First row of a with first column of b, which fixes the factor order: b times a would start
  // from b's first row.
  EXPECT_EQ(expected._11, a._11 * b._11 + a._12 * b._21 + a._13 * b._31 + a._14 * b._41);

  // Writing straight into an output that is also an input would let later elements read values
  // already replaced.
  Matrix4 left = a;
  MultiplyMatrix(left, left, b);
  EXPECT_EQ(left, expected);
  Matrix4 right = b;
  MultiplyMatrix(right, a, right);
  EXPECT_EQ(right, expected);
  Matrix4 square = a, squared;
  MultiplyMatrix(squared, a, a);
  MultiplyMatrix(square, square, square);
  EXPECT_EQ(square, squared);
}

TEST(VectorMath, ElementaryRotationsTurnTheAxesTheDeviceWay) {
  const float quarter = 90.0f * kRadiansPerDegree;
  ExpectVecNear({0, 0, -1}, TransformPoint({1, 0, 0}, RotationYMatrix(quarter)));
  ExpectVecNear({0, 1, 0}, TransformPoint({1, 0, 0}, RotationZMatrix(quarter)));
  ExpectVecNear({0, 0, 1}, TransformPoint({0, 1, 0}, RotationXMatrix(quarter)));
}

TEST(LookAtMatrix, RefusesAnEyeOnTheTarget) {
  // Starts from other values, so the identity found below must have been written by the refused
  // call.
  Matrix4 m = Sample(3.0f);
  EXPECT_EQ(LookAtMatrix(m, {1, 2, 3}, {1, 2, 3}, {0, 1, 0}), E_INVALIDARG);
  EXPECT_EQ(m, IdentityMatrix());
}

TEST(LookAtMatrix, FallsBackToWorldUpThenToPlusZ) {
  struct Case {
    Vec3 at, up, expectedUp;
  } cases[] = {
      {{5, 0, 0}, {3, 0, 0}, {0, 1, 0}},   // up along the view: +Y stands in
      {{0, 5, 0}, {0, 2, 0}, {0, 0, 1}},   // looking straight up: +Z stands in
      {{0, -5, 0}, {0, 1, 0}, {0, 0, 1}},  // and straight down
  };
  for (const Case& c : cases) {
    Matrix4 m;
    ASSERT_EQ(LookAtMatrix(m, {0, 0, 0}, c.at, c.up), S_OK);
    // The second column is the camera's up axis in world space: a row vector's dot product with it
    // gives the view-space y.
    ExpectVecNear(c.expectedUp, {m._12, m._22, m._32});
  }
}

TEST(LookAtMatrix, ViewSpaceLooksAlongPlusZ) {
  Matrix4 m;
  const Vec3 eye{10, 2, -4}, at{10, 2, 6};
  ASSERT_EQ(LookAtMatrix(m, eye, at, {0, 1, 0}), S_OK);
  ExpectVecNear({0, 0, 0}, TransformPoint(eye, m));
  // The target lies 6 - (-4) = 10 in front of the eye.
  ExpectVecNear({0, 0, 10}, TransformPoint(at, m));
  ExpectVecNear({1, 1, 0}, TransformPoint({11, 3, -4}, m));  // right is +X, up is +Y
}

TEST(BillboardMatrix, StandsAcrossTheXAxisAndLeansByThePitch) {
  const float s = 2.5f;
  Matrix4 m;
  BillboardMatrix(m, 0.0f, -13.0f, s, s);
  const float sin13 = std::sin(13.0 * M_PI / 180.0), cos13 = std::cos(13.0 * M_PI / 180.0);
  // Each row is the image of a local axis: X goes to -Z, Y leans towards +X, and Z is flattened to
  // nothing, so the matrix has no inverse.
  const float expected[16] = {0, 0, -s, 0, s * sin13, s * cos13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.Elements()[i], expected[i], 1e-5f) << "element " << i;
  ExpectVecNear({s * sin13, s * cos13, -s}, TransformPoint({1, 1, 0}, m));
}

TEST(D3DXMath, RotationOfAQuaternionMatchesTheElementaryRotation) {
  const float angle = 0.7f;
  // A quaternion carries the sine and cosine of half the angle, here 0.35.
  const Quaternion aboutY{0, std::sin(angle / 2), 0, std::cos(angle / 2)};
  Matrix4 m;
  D3DXMatrixRotationQuaternion(&m, &aboutY);
  const Matrix4 expected = RotationYMatrix(angle);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.Elements()[i], expected.Elements()[i], 1e-6f);
}

TEST(D3DXMath, SlerpTakesTheShorterArcAndKeepsItsEnds) {
  const Quaternion identity{0, 0, 0, 1};
  const float half = 0.5f * 1.2f;  // a turn of 1.2 radians about Z
  const Quaternion turned{0, 0, std::sin(half), std::cos(half)};
  const Quaternion negated{-turned.x, -turned.y, -turned.z, -turned.w};  // the same rotation
  Quaternion q;
  D3DXQuaternionSlerp(&q, &identity, &turned, 0.0f);
  EXPECT_EQ(q, identity);
  D3DXQuaternionSlerp(&q, &identity, &turned, 0.5f);
  EXPECT_NEAR(q.z, std::sin(half / 2), 1e-6f);
  EXPECT_NEAR(q.w, std::cos(half / 2), 1e-6f);
  // The dot product with the negated end is -cos 0.6, about -0.83. Slerp has to flip that end to
  // reach the same midpoint; otherwise it would swing the long way round.
  D3DXQuaternionSlerp(&q, &identity, &negated, 0.5f);
  EXPECT_NEAR(q.z, std::sin(half / 2), 1e-6f);
  EXPECT_NEAR(q.w, std::cos(half / 2), 1e-6f);
  // Beyond 1 the turn goes on along the same circle.
  D3DXQuaternionSlerp(&q, &identity, &turned, 1.25f);
  // The half angle is 0.6 * 1.25 = 0.75; clamping the weight would stop it at 0.6.
  EXPECT_NEAR(q.z, std::sin(half * 1.25f), 1e-6f);
  EXPECT_NEAR(q.w, std::cos(half * 1.25f), 1e-6f);
}

TEST(D3DXMath, TransformCoordDividesByW) {
  Matrix4 m = ScaleMatrix(2, 3, 4);
  m._41 = 1;
  m._44 = 2;
  Vec3 out;
  const Vec3 v{1, 1, 1};
  // Before the divide the point is (2 + 1, 3, 4) with w = 2.
  D3DXVec3TransformCoord(&out, &v, &m);
  EXPECT_EQ(out, (Vec3{1.5f, 1.5f, 2.0f}));
}

}  // namespace
