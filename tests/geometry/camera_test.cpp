#include "paths/camera.h"
#include "core/vector_math.h"

#include <gtest/gtest.h>

namespace {

TEST(Camera, ViewLooksAlongPlusXTiltedDown) {
  const Matrix4 view = CameraViewMatrix();
  EXPECT_NEAR(view._13, 0.99452f, 1e-5f);
  EXPECT_NEAR(view._23, -0.10453f, 1e-5f);
  EXPECT_NEAR(view._33, 0.0f, 1e-6f);
  const Vec3 eyeInView = TransformPoint(kCameraEye, view);
  EXPECT_NEAR(Length(eyeInView), 0.0f, 1e-3f);
  EXPECT_EQ(CameraViewMatrix(), view);
}

TEST(Camera, ProjectionKeepsTheIdentitysCornerAndDeepPoints) {
  const Matrix4 p = CameraProjectionMatrix();
  Matrix4 expected = IdentityMatrix();
  expected._11 = 1.9626106f;
  expected._22 = 2.4750869f;
  expected._33 = 1.0001667f;
  expected._34 = 1.0f;
  expected._43 = -0.0500083f;
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(p.Elements()[i], expected.Elements()[i], 2e-6f) << "element " << i;

  // Normalised depth (z_clip / w_clip) for view depths: near plane 0, the
  // far side of the tank well inside, about 6,299 still at most 1.
  auto depth = [&](float z) { return (z * p._33 + p._43) / (z * p._34 + p._44); };
  EXPECT_NEAR(depth(0.05f), 0.0f, 1e-6f);
  EXPECT_LT(depth(359.0f), 1.0f);
  EXPECT_LE(depth(6298.0f), 1.0f);
  EXPECT_GT(depth(6302.0f), 1.0f);
}

}  // namespace
