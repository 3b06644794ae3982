// A mesh model of the aquarium: its materials, bones and objects, the GPU
// buffers built from them, its keyframe animation, its placement in the
// world and its drawing.
//
// Loading order (the map does this per model type):
//   EmdModel model;
//   model.LoadMesh(nullptr, meshData, meshSize);       // frees meshData
//   model.LoadModelTextures(fetch);                     // textures from the archive
//   model.LoadAnimation(nullptr, animData, animSize);  // frees animData
// Per drawn instance (instances of a type share one model):
//   model.FitToHeight(h); model.SetPosition(x, y, z); model.SetRotationMatrix(r);
//   model.SetAnimationTime(t); model.AdvanceAnimation(0);
//   model.alphaRef = ref; model.DrawModel(device);
//
// Bad files never crash the loaders: a file that ends early or whose counts
// exceed its bytes is refused whole with E_FAIL; an object whose indices
// point outside its arrays, whose face group has fewer UV-index sets than a
// position it uses has UV sets, whose material does not exist, or which
// would need 65536 GPU vertices or more (its indices are 16 bits) is left
// out and the rest of the model loads.
#pragma once

#include "media/media_fetch.h"
#include "media/media_prefetch.h"
#include "models/emd_types.h"
#include "platform/d3d8/d3d8.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class EmdModel {
 public:
  EmdModel();

  // >>loading

  // Loads a mesh file: buffer holds its size bytes and must come from
  // malloc; the loader owns it from the call on and frees it whatever the
  // outcome. With buffer null the file at path is read. Builds the corners,
  // one vertex buffer per object and one index buffer per face group through
  // the VertexBufferPool, and the bounds; then keeps of each object only
  // the positions, the face groups' counts and materials, and the bounds
  // (ReadMesh keeps the whole file's records). E_FAIL for an unreadable file, a
  // wrong magic or version, or data outside the format.
  HRESULT LoadMesh(const char* path, void* buffer, std::size_t size);

  // Loads each material's two textures through the TextureManager (reuse
  // on), replacing the material's references; fetch asks for folder then
  // name (e.g. "Texture\stone2.jpg"), and a texture it cannot give keeps
  // index -1.
  void LoadModelTextures(const MediaFetch& fetch);
  // The same through a prefetch: AskModelTextures asks it for every
  // texture LoadModelTextures will load (run it on any thread once the mesh
  // is read), LoadModelTextures(ahead) then loads them as the other does.
  void AskModelTextures(MediaPrefetch& ahead, int order) const;
  void LoadModelTextures(MediaPrefetch& ahead);

  // Loads a keyframe animation for the bones of the mesh already loaded;
  // buffer as for LoadMesh. E_FAIL for an unreadable file, a wrong magic or
  // version, a track whose two key counts differ, or data outside the
  // format; the model then stays as it was.
  HRESULT LoadAnimation(const char* path, void* buffer, std::size_t size);

  // The part of LoadMesh that reads the file: materials, bones and objects
  // with their corners, the bounds and the placement; no GPU buffers.
  // E_FAIL as LoadMesh, leaving the model empty; the buffer stays the
  // caller's.
  HRESULT ReadMesh(const void* data, std::size_t size);
  // LoadMesh in two halves: ReadMeshFile is all of it but the GPU buffers
  // (it touches no device: any thread may run it, the buffer's owner as in
  // LoadMesh), BuildMeshBuffers then makes them.
  HRESULT ReadMeshFile(void* buffer, std::size_t size);
  void BuildMeshBuffers();
  // The part of LoadAnimation that reads the file; the buffer stays the
  // caller's.
  HRESULT ReadAnimation(const void* data, std::size_t size);

  // Model and object bounds over all positions; E_FAIL without objects.
  HRESULT ComputeBounds();

  // >>animation

  void SetAnimationTime(float t) { animTime = t; }
  // Moves the animation time on by dt ticks (wrapping at animLength), poses
  // every bone and moves every position with the first bone that influences
  // it; the buffer of an object without influences is left alone. Does
  // nothing before an animation is loaded or without bones.
  void AdvanceAnimation(float dt);
  // The two halves of AdvanceAnimation after the time step: the bone
  // matrices at animTime, and the positions of objects[objectIndex]
  // written into its cornerCount GPU vertices.
  void PoseBones();
  void SkinObject(std::size_t objectIndex, ModelVertex* vertices) const;

  // >>placement (each one ends by updating world)

  void SetPosition(float x, float y, float z);
  // Degrees; rebuilds rotation in rotationOrder (0 ... 5).
  void SetRotationAngles(float x, float y, float z);
  // rotation = r without its translation.
  void SetRotationMatrix(Matrix4 r);
  void SetScale(float sx, float sy, float sz);
  // Uniform scale that makes the model's height (its extent along Y) equal
  // to size; answers the scale (0, changing nothing, when that extent is 0).
  float FitToHeight(float size);
  void UpdateCenterScale();
  void UpdateWorld();

  // >>drawing

  // Draws the opaque face groups, then the alpha-tested and blended ones,
  // with the model's world transform (the opaque objects nearest-ending
  // first where depth test and writes alone decide what shows, the
  // transparent ones in file order); leaves blending and alpha test off,
  // the destination blend at ONE (the bubbles drawn later rely on it),
  // stage 0 addressing at WRAP and stage 1 empty.
  void DrawModel(IDirect3DDevice8* device);

  // >>fields
  std::uint32_t objectCount = 0;
  std::vector<EmdObject> objects;
  std::uint16_t materialCount = 0;
  std::vector<EmdMaterial> materials;
  std::uint32_t animLength = 0;  // ticks
  std::uint32_t animStep = 0;    // ticks between keys
  bool animLoaded = false;
  DWORD vertexShader = 0;  // non-zero: set before each object is drawn
  std::uint32_t boneCount = 0;
  std::vector<EmdBone> bones;
  Vec3 position{};
  Vec3 rotationAngles{};  // degrees
  Matrix4 rotation;
  Matrix4 centerScale;  // bounds centre to the origin, then scale
  Matrix4 world;
  std::uint32_t alphaRef = 0;  // alpha-test reference of the transparent pass
  std::uint8_t rotationOrder = 0;
  bool blendAll = false;  // blend the opaque pass too
  bool useSecondTexture = true;
  float scaledHalfExtent[6] = {};  // +x, +y, +z, -x, -y, -z of the scaled bounds
  Vec3 boundsMax{}, boundsMin{};
  Vec3 scale{1.0f, 1.0f, 1.0f};
  float boundsScale = 1.0f;  // scaled over unscaled half diagonal
  bool texturing = true;
  float animTime = 0.0f;  // ticks

 private:
  void ForgetPlacementAndAnimation();
  // Per object, what the animation needs of each position, packed for the
  // per-frame pass: the first influence and the number of GPU vertices
  // (none at all for an object without influences).
  static constexpr std::uint32_t kUnskinned = 0xFFFFFFFFu;
  struct SkinEntry {
    std::uint32_t bone;  // kUnskinned: the position has no influence
    Vec3 vector;
    std::uint32_t corners;
  };
  void BuildSkin();
  // What only the GPU buffers were made from, let go once they are filled.
  static void ReleaseBufferSources(EmdObject& object);
  // Fills order_ with the objects in the order of the opaque pass.
  void OrderOpaquePass(IDirect3DDevice8* device);
  std::vector<std::size_t> order_;  // the objects in the order of the pass being drawn
  std::vector<float> orderDepth_;   // scratch of OrderOpaquePass
  std::vector<std::vector<SkinEntry>> skin_;
};
