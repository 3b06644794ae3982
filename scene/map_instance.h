// One placed copy of a model type: its fixed placement from the map file
// and its state while it swims. Pure data; the population code moves and
// draws it.
#pragma once

#include "core/math_types.h"

struct MapInstance {
  // from the map file
  Vec3 position{};         // placement of a static instance; the point distance culling measures
  float size = 0;          // wanted height before the scene's size factor
  float fogStart = 0;      // kept; fog stays off
  float fogNear = 0;       // kept; fog stays off
  float cullDistance = 0;  // skipped beyond this view depth; -1 = never
  float reservedA = 0;
  Matrix4 orientation{};  // applied before the motion's rotation
  int typeIndex = 0;
  int startSegment = 0;
  Vec3 pivot{};        // subtracted from the path position of a moving instance
  int pathIndex = -1;  // -1 = static
  int grounded = 0;    // 1: keeps a height derived from its model
  int reservedB = 0;
  bool oneShot = false;  // never drawn, but moves and breathes
  int swimmer = 0;       // 1: drawn over the desktop too, specular, breathes bubbles
  int writesDepth = 0;   // 0: drawn without writing depth

  // while running
  float animTime = 0;
  int segmentIndex = 0;
  float segmentDistance = 0;
  Vec3 worldPosition{};  // on its path after the last update
  float yaw = 0;         // degrees
  float pitch = 0;       // degrees
};
