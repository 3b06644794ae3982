// The aquarium's one fixed camera: it stands in front of the tank, looks
// along +X tilted 6 degrees down, and never moves.
#pragma once

#include "core/math_types.h"
#include "platform/d3d8/d3d8.h"

constexpr Vec3 kCameraEye{-413.3f, 12.9f, -155.2f};
constexpr float kCameraYawDegrees = 0.0f;     // heading, from +X towards +Z
constexpr float kCameraPitchDegrees = -6.0f;  // negative: looking down
constexpr Vec3 kCameraUp{0.0f, 1.0f, 0.0f};
constexpr float kCameraHorizontalFov = 0.94247776f;  // 54 degrees, full angle
constexpr float kCameraVerticalFov = 0.7679449f;     // 44 degrees, full angle
constexpr float kCameraNear = 0.05f;
constexpr float kCameraFar = 300.0f;

// The left-handed look-at view of the camera; its third column is the view
// direction.
Matrix4 CameraViewMatrix();

// The perspective of the two fixed fields of view, whatever the back
// buffer's shape. _44 keeps the identity's 1, so clip w is view depth + 1:
// the near plane stays at 0.05 while depth 1 is only reached about 6,300
// units deep, and the far side of the tank (view depth ~360) is drawn.
Matrix4 CameraProjectionMatrix();

// Hands the view to the device (after every frame-move step).
void SetCameraView(IDirect3DDevice8* device);
