/*
 * Builds the fixed camera's view and projection matrices from its constants on every call, and
 * hands the view to the device.
 */
#include "paths/camera.h"

#include "core/vector_math.h"

Matrix4 CameraViewMatrix() {
  const float y = kCameraYawDegrees * kRadiansPerDegree;
  const float p = kCameraPitchDegrees * kRadiansPerDegree;
  // The target lies one unit from the eye: yaw 0 and pitch -6 give an offset of about (0.995,
  // -0.105, 0).
  const Vec3 target = AddVec3(kCameraEye, Vec3{Cos(p) * Cos(y), Sin(p), Cos(p) * Sin(y)});
  Matrix4 view;
  LookAtMatrix(view, kCameraEye, target, kCameraUp);
  return view;
}

Matrix4 CameraProjectionMatrix() {
  Matrix4 m = IdentityMatrix();
  m._11 = 1.0f / Tan(kCameraHorizontalFov / 2.0f);
  m._22 = 1.0f / Tan(kCameraVerticalFov / 2.0f);
  m._33 = kCameraFar / (kCameraFar - kCameraNear);
  m._34 = 1.0f;
  m._43 = -kCameraNear * kCameraFar / (kCameraFar - kCameraNear);
  return m;
}

void SetCameraView(IDirect3DDevice8* device) {
  const Matrix4 view = CameraViewMatrix();
  device->SetTransform(D3DTS_VIEW, &view);
}
