/*
 * Turns map records into shared models and placed instances, then moves and draws them.
 * StartMapLoad checks the file and queues the reading on workers; FinishMapLoad waits for them and
 * builds buffers and textures on the calling thread. PlacePopulation then puts instances on their
 * paths and must run before UpdatePopulation can move them. UpdatePopulation leaves position,
 * heading and animation time in the instances, where DrawPopulation picks them up. The path cursor
 * and the models are shared between instances, so both are loaded with an instance's own values
 * before use.
 */
#include "scene/aquarium_map.h"

#include "core/vector_math.h"
#include "media/media_names.h"
#include "media/media_prefetch.h"
#include "media/texture_manager.h"

#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <vector>

namespace {

using media_names::kMeshFolder;

constexpr float kFishTurnRate = 12.5f;
constexpr float kBaseAnimationRate = 100;  // ticks per time unit
constexpr float kSpeedDeadZone = 0.5f;
constexpr float kSpeedStep = 1.2f;
constexpr float kSizeFactorScene = 1.1f;
constexpr float kSizeFactorDesktop = 1.55f;
constexpr float kGroundOffset = 3;
// An index into the map file's instance order: a record inserted ahead of it shifts the effect to
// another object.
constexpr int kBrightenedInstance = 11;  // the tank: its light maps are doubled

void CopyName(char (&to)[100], const std::string& from) { std::snprintf(to, sizeof to, "%s", from.c_str()); }

// Loads one entry (folder + name) through fetch into the type's model.
template <typename Load>
void LoadEntry(const char* folder, const char* name, const MediaFetch& fetch, Load load) {
  // Two names of at most 99 characters and one terminator take 199 of these 200 bytes, so the
  // joined path is not cut.
  char path[sizeof(ModelType::meshDir) + sizeof(ModelType::meshName)];
  std::snprintf(path, sizeof path, "%s%s", folder, name);
  void* data = nullptr;
  std::size_t size = 0;
  if (fetch && fetch(path, &data, &size)) load(data, size);
}

}  // namespace

// The file is parsed into a local MapFile and checked in full before the first member is written,
// which is what keeps the old map intact on a false answer. The prefetch must outlive the queued
// tasks, which hold references to it and to this map's types.
bool AquariumMap::StartMapLoad(const void* buffer, std::size_t size, MediaPrefetch& ahead) {
  MapFile file;
  if (!ReadMapFile(static_cast<const std::uint8_t*>(buffer), size, file)) return false;
  for (const MapInstanceRecord& r : file.instances) {
    // A path the set does not hold, or a segment it does not have (a path
    // without segments has none to start on), would leave the fish where
    // the follower last stood or send it off its arrays: such a map is not
    // ours to draw.
    if (r.pathIndex == -1) continue;
    // Without tracks, an instance that has a path makes the load fail. Segments count from 0, so a
    // path of 3 segments accepts 0 to 2.
    if (!tracks || r.pathIndex < 0 || r.pathIndex >= tracks->pathCount) return false;
    const TrackPath& path = tracks->paths[r.pathIndex];
    if (r.startSegment < 0 || r.startSegment >= path.segmentCount) return false;
  }

  typeCount = static_cast<int>(file.types.size());
  typesRead_.clear();
  const MediaFetch fetch = [&ahead](const char* name, void** data, std::size_t* n) {
    return ahead.Fetch(name, data, n);
  };
  for (int t = 0; t < typeCount; ++t) {
    ModelType& type = types[t];
    const MapTypeRecord& record = file.types[t];
    std::snprintf(type.meshDir, sizeof type.meshDir, "%s", kMeshFolder);
    CopyName(type.meshName, record.meshName);
    std::snprintf(type.animDir, sizeof type.animDir, "%s", kMeshFolder);
    CopyName(type.animName, record.animName);
    type.alphaRef = record.alphaRef;
    // A packaged_task can be moved but not copied; the shared pointer makes the lambda given to
    // Run copyable and keeps the task alive until it has run. The task takes its names from
    // types[t], since the local file is gone once this method returns.
    auto task = std::make_shared<std::packaged_task<void()>>([&type, &ahead, fetch, t] {
      LoadEntry(type.meshDir, type.meshName, fetch,
                [&](void* data, std::size_t n) { type.model.ReadMeshFile(data, n); });
      type.model.AskModelTextures(ahead, t);
      // The animation needs only the mesh's bones.
      LoadEntry(type.animDir, type.animName, fetch,
                [&](void* data, std::size_t n) { type.model.LoadAnimation(nullptr, data, n); });
    });
    // Pushed in type order, so typesRead_[t] belongs to types[t].
    typesRead_.push_back(task->get_future());
    ahead.Run(t, [task] { (*task)(); });
  }

  instanceCount = static_cast<int>(file.instances.size());
  for (int i = 0; i < instanceCount; ++i) {
    const MapInstanceRecord& r = file.instances[i];
    MapInstance& m = instances[i];
    m.position = r.position;
    m.size = r.size;
    m.orientation = r.orientation;
    m.fogStart = r.fogStart;
    m.fogNear = r.fogNear;
    m.cullDistance = r.cullDistance;
    m.reservedA = r.reservedA;
    m.grounded = r.grounded;
    m.pivot = r.pivot;
    m.pathIndex = r.pathIndex;
    m.startSegment = r.startSegment;
    m.oneShot = r.oneShot();
    m.reservedB = r.reservedB;
    m.swimmer = r.swimmer;
    m.writesDepth = r.writesDepth;
    m.typeIndex = r.typeIndex;
  }
  return true;
}

void AquariumMap::FinishMapLoad(MediaPrefetch& ahead) {
  for (int t = 0; t < static_cast<int>(typesRead_.size()); ++t) {
    // Waits for this type's task and rethrows what it threw. Until then a worker may still be
    // filling the model.
    typesRead_[t].get();
    types[t].model.BuildMeshBuffers();
    types[t].model.LoadModelTextures(ahead);
  }
  typesRead_.clear();
}

bool AquariumMap::LoadMap(const void* buffer, std::size_t size, const MediaFetch& fetch) {
  MediaPrefetch ahead(fetch, g_textureManager);
  if (!StartMapLoad(buffer, size, ahead)) return false;
  // Also waits for the tasks, which refer to ahead, before ahead goes out of scope.
  FinishMapLoad(ahead);
  return true;
}

void AquariumMap::PlacePopulation() {
  motionEnabled = true;
  if (!tracks) return;
  for (int i = 0; i < instanceCount; ++i) {
    MapInstance& m = instances[i];
    if (m.pathIndex == -1) continue;
    // Moves the shared cursor, so its heading must be copied out before the next instance is
    // started.
    tracks->StartPath(m.pathIndex, m.startSegment);
    m.segmentIndex = m.startSegment;
    m.segmentDistance = 0;
    m.yaw = tracks->yaw;
    m.pitch = tracks->pitch;
  }
}

void AquariumMap::UpdatePopulation(float dt) {
  for (int i = 0; i < instanceCount; ++i) {
    MapInstance& m = instances[i];
    float bonus = 0;
    if (motionEnabled && m.pathIndex != -1 && tracks) {
      // The one follower cursor carries each instance in turn; its speed and
      // pause carry over from one instance to the next.
      TrackSet& f = *tracks;
      f.segmentDistance = m.segmentDistance;
      f.segmentIndex = m.segmentIndex;
      f.pathIndex = m.pathIndex;
      f.yaw = m.yaw;
      f.pitch = m.pitch;
      f.turnRate = kFishTurnRate;
      // One-shot instances advance without the stored targets. The flag is set back to true after
      // the step because the cursor is shared.
      f.useStoredTargets = !m.oneShot;
      f.Advance(dt);
      f.useStoredTargets = true;
      m.yaw = f.yaw;
      m.pitch = f.pitch;
      m.worldPosition = f.position;
      m.segmentDistance = f.segmentDistance;
      m.segmentIndex = f.segmentIndex;

      float s = f.speed;
      if (s < kSpeedDeadZone) s = 0;
      if (s > kSpeedStep) s = 2.2f;
      // Speed 0 gives -50, so the animation runs at 50 ticks per time unit; speed 1 gives about
      // 38, a rate of 138. Speeds above 1.2 count as 2.2 and give about 144, a rate of 244.
      bonus = (s / 1.7f) * 150 - 50;
    }
    EmdModel& model = types[m.typeIndex].model;
    if (model.animLoaded) {
      m.animTime += (kBaseAnimationRate + bonus) * dt;
      const float length = static_cast<float>(model.animLength);
      // A length of 0 would keep the loop below from ending. With length 300, a time of 650 wraps
      // to 350 and then to 50.
      if (length > 0) {
        while (length < m.animTime) m.animTime -= length;
      }
    }
    // Replaces the height from the map file on each update: a half extent of 10 gives y = 7.
    if (m.grounded == 1) m.position.y = model.scaledHalfExtent[1] - kGroundOffset;
  }
}

void AquariumMap::DrawPopulation(IDirect3DDevice8* device, bool drawAll) {
  D3DMATRIX view;
  device->GetTransform(D3DTS_VIEW, &view);
  for (int i = 0; i < instanceCount; ++i) {
    MapInstance& m = instances[i];
    // One-shot instances are moved by UpdatePopulation but not drawn here, even with drawAll.
    if (m.oneShot) continue;
    if (!drawAll && m.swimmer != 1) continue;
    if (i == kBrightenedInstance) device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE2X);

    ModelType& type = types[m.typeIndex];
    EmdModel& model = type.model;
    // The model is shared, so the size left by the previous instance has to be replaced. A size of
    // 10 becomes 11 in the full scene and 15.5 over the desktop.
    model.FitToHeight(m.size * (drawAll ? kSizeFactorScene : kSizeFactorDesktop));

    // Culling measures the stored position, not where the path has taken it.
    const Vec3& p = m.position;
    // The third column of the view matrix gives the distance along the viewing direction. Its
    // absolute value is tested, so with a cull distance of 40 a depth of -50 is culled and -30 is
    // drawn; -1 turns culling off.
    const float depth = p.x * view._13 + p.y * view._23 + p.z * view._33 + view._43;
    const bool culled = m.cullDistance != -1.0f && Abs(depth) > m.cullDistance;
    if (!culled) {
      const bool moving = motionEnabled && m.pathIndex != -1;
      if (moving) {
        float y = m.grounded == 1 ? m.position.y : m.worldPosition.y - m.pivot.y;
        model.SetPosition(m.worldPosition.x - m.pivot.x, y, m.worldPosition.z - m.pivot.z);
        // Pitched about its own Z first, then turned to the heading.
        model.rotationOrder = 5;
        model.SetRotationAngles(0, m.yaw, -m.pitch);
        model.SetRotationMatrix(MultiplyMatrix(m.orientation, model.rotation));
      } else {
        model.SetPosition(m.position.x, m.position.y, m.position.z);
        model.SetRotationMatrix(m.orientation);
      }
      // Poses the shared model at this instance's own time. The step of 0 adds nothing, as
      // UpdatePopulation has already advanced that time.
      model.SetAnimationTime(m.animTime);
      model.AdvanceAnimation(0);
      model.alphaRef = type.alphaRef;
      if (m.writesDepth == 0) device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
      if (m.swimmer == 1) device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
      model.DrawModel(device);
      if (m.swimmer == 1) device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
      if (m.writesDepth == 0) device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    }
    // Undoes the doubling before the next instance, and runs for culled instances too because the
    // state was set ahead of the culling test.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
  }
}
