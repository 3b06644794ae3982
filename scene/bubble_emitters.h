// The three sources of bubbles: a column rising from a fixed point in the
// tank, a scatter from the floor (from below the screen over the desktop),
// and the breath of every swimming fish.
#pragma once

#include "scene/bubble_system.h"
#include "scene/map_instance.h"
#include "scene/scene_random.h"

struct BubbleEmitters {
  float timers[3] = {0, 0, 0};  // countdowns in scene units: column, floor, breath

  // Runs the emitters for a step of dt; a long step fires an emitter as many
  // times as its period fits, and the first step above 0 fires them all.
  void RunEmitters(float dt, bool useDesktop, const MapInstance* instances, int instanceCount, SceneRandom& random,
                   BubbleSystem& bubbles);
};
