// The aquarium's population: the model types (one shared mesh and
// animation each) and the placed instances that refer to them, loaded from
// the map file, moved along their paths and drawn every frame.
//
// A flyweight: an instance carries only its own placement and motion, and
// pushes them into its type's shared model right before that model draws it.
// Everything lives in fixed arrays (200 instances, 50 types); keep the map
// in the application object or on the heap.
#pragma once

#include "models/emd_model.h"
#include "paths/track_set.h"
#include "scene/map_file.h"
#include "scene/map_instance.h"

#include <cstddef>
#include <future>
#include <vector>

struct ModelType {
  EmdModel model;
  char meshDir[100] = {};
  char meshName[100] = {};
  char animDir[100] = {};
  char animName[100] = {};
  unsigned alphaRef = 0;
};

class AquariumMap {
 public:
  // Reads a whole map file and loads every type's mesh, textures and
  // animation through fetch (the meshes' textures too). A file outside its format (cut short, more
  // than 200 instances or 50 types, a name over 99 characters, a type index
  // or path that does not exist) is refused whole: the map stays as it was
  // and the answer is false.
  bool LoadMap(const void* buffer, std::size_t size, const MediaFetch& fetch);

  // LoadMap in two steps. StartMapLoad checks the file and takes its
  // records, as LoadMap does (false: refused, the map as it was), and sets
  // each type's mesh and animation reading, and its textures preparing, on
  // the prefetch's workers, the types in the map's order; it makes no
  // device call. FinishMapLoad, after a true start, builds each type's
  // buffers and textures in turn as soon as that type's files are ready.
  bool StartMapLoad(const void* buffer, std::size_t size, MediaPrefetch& ahead);
  void FinishMapLoad(MediaPrefetch& ahead);

  // Turns motion on and puts every instance with a path at the start of
  // its first segment, facing along the path.
  void PlacePopulation();

  // Moves every instance one time step (scene units) and advances its
  // animation at a rate tied to its speed along its path.
  void UpdatePopulation(float dt);

  // Draws the instances: all of them when drawAll, only the swimmers over
  // the desktop. The view transform must already be on the device.
  void DrawPopulation(IDirect3DDevice8* device, bool drawAll);

  int instanceCount = 0;
  MapInstance instances[MaxMapInstances];
  int typeCount = 0;
  ModelType types[MaxModelTypes];
  bool motionEnabled = false;
  TrackSet* tracks = nullptr;  // set by the scene before the map loads
 private:
  std::vector<std::future<void>> typesRead_;  // from StartMapLoad, one a type
};
