/*
 * Checks how a model is placed, drawn and animated, by comparing matrices directly and by reading
 * back the calls a recording Direct3D 8 device has logged. The placement tests need no device. The
 * drawing tests bind the global vertex buffer pool and texture manager to a new device, then write
 * a mesh built in code to file bytes and load it back, so the loader's output is what gets drawn.
 * The log is cleared after loading, so that only the step under test is counted. Expected numbers
 * come from the sphere-like fixture: 14 corners, 8 faces, poles at y = 1 and y = -1.
 */
#include "core/vector_math.h"
#include "geometry/mesh_fixtures.h"
#include "graphics/vertex_buffer_pool.h"
#include "media/texture_manager.h"
#include "models/emd_model.h"
#include "models/mesh_writer.h"
#include "platform/d3d8/recording/recording_device.h"
#include "support/recording_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using d3d8::Call;

// Compares component by component with a tolerance, because rotations by 90 degrees go through
// floating point and do not land exactly on 0 and 1.
void ExpectVecNear(const Vec3& expected, const Vec3& actual) {
  EXPECT_NEAR(expected.x, actual.x, 1e-5f);
  EXPECT_NEAR(expected.y, actual.y, 1e-5f);
  EXPECT_NEAR(expected.z, actual.z, 1e-5f);
}

TEST(Placement, RotationOrdersMultiplyTheAngleRotationsLeftToRight) {
  EmdModel model;
  model.rotationOrder = 5;
  // Only the Y angle is non-zero, so this pins the direction of a positive turn (+x goes to +z)
  // whatever the order is.
  model.SetRotationAngles(0, 90, 0);
  ExpectVecNear({0, 0, 1}, TransformPoint({1, 0, 0}, model.rotation));

  // X then Y (order 0) against Y then X (order 2) on the same angles.
  model.rotationOrder = 0;
  // X leaves (1, 0, 0) where it is and Y then takes it to +z. In the other order Y takes it to +z
  // first and X carries that on to +y, so the two results tell the orders apart.
  model.SetRotationAngles(90, 90, 0);
  ExpectVecNear({0, 0, 1}, TransformPoint({1, 0, 0}, model.rotation));
  model.rotationOrder = 2;
  model.SetRotationAngles(90, 90, 0);
  ExpectVecNear({0, 1, 0}, TransformPoint({1, 0, 0}, model.rotation));

  // Three axes have six orders, 0 to 5. With 6 the matrix must stay as it was, while the angles
  // are stored all the same.
  const Matrix4 kept = model.rotation;
  model.rotationOrder = 6;
  model.SetRotationAngles(10, 20, 30);
  EXPECT_EQ(model.rotation, kept);
  EXPECT_EQ(model.rotationAngles, (Vec3{10, 20, 30}));
}

TEST(Placement, FitToHeightScalesAroundTheBoundsCentre) {
  EmdModel model;
  model.boundsMin = {2, -5, 0};
  model.boundsMax = {6, 15, 4};  // 20 units tall, centre (4, 5, 2)
  // 10 / 20 gives the factor 0.5. Half the height is then 10 * 0.5 = 5 in element 1, and half of a
  // 4-unit side is 2 * 0.5 = 1, negated in element 3.
  EXPECT_EQ(model.FitToHeight(10.0f), 0.5f);
  EXPECT_EQ(model.scale, (Vec3{0.5f, 0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(model.scaledHalfExtent[1], 5.0f);
  EXPECT_FLOAT_EQ(model.scaledHalfExtent[3], -1.0f);
  EXPECT_FLOAT_EQ(model.boundsScale, 0.5f);
  // The position is where the centre of the bounds lands, not the mesh's origin. The top lies 10
  // above the centre, 5 after scaling, hence y = 3 + 5 = 8.
  model.SetPosition(-70, 3, -200);
  ExpectVecNear({-70, 3, -200}, TransformPoint({4, 5, 2}, model.world));
  ExpectVecNear({-70, 8, -200}, TransformPoint({4, 15, 2}, model.world));

  Matrix4 turn = RotationYMatrix(0.5f);
  turn._41 = 100;  // a translation the rotation must not keep
  // The world matrix must follow at once: the turn is about the centre of the bounds, so that
  // point stays at the position set before.
  model.SetRotationMatrix(turn);
  EXPECT_EQ(model.rotation._41, 0.0f);
  ExpectVecNear({-70, 3, -200}, TransformPoint({4, 5, 2}, model.world));

  EmdModel flat;
  EXPECT_EQ(flat.FitToHeight(10.0f), 0.0f);  // no height to fit
  EXPECT_EQ(flat.scale, (Vec3{1, 1, 1}));
}

// Gives each test its own device and log. A test calls Load, sets the model's fields, draws or
// animates, and then looks at the log or the device state. The models are locals of the test
// bodies, so they are gone before TearDown releases the device.
class DrawModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d3d_ = new d3d8::RecordingDirect3D(d3d8::RecordingSetup());
    D3DPRESENT_PARAMETERS p = RecordingDeviceParams(640, 480);
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device_), D3D_OK);
    recording_ = d3d8::AsRecording(device_);
    // Both objects are global and outlive a test, so they are pointed at the new device here,
    // before a mesh is loaded into buffers of the pool.
    g_vertexBufferPool.BindDevice(device_, 0);
    g_textureManager.InitTextureDevice(d3d_, device_, D3DFMT_X8R8G8B8, 0);
  }
  void TearDown() override {
    device_->Release();
    d3d_->Release();
  }

  // The tank in small: a rock of two groups of one material with a light
  // map, a water plane with an alpha texture, a bare object without
  // material, and an object without positions.
  void Load(EmdModel& model) {
    EmdModel source;
    source.materials.push_back(fixtures::Material("stone2.jpg", "Woods2BlendMap.jpg"));
    source.materials.push_back(fixtures::Material("vod1.tga"));
    // Without wrapping in V the draw is expected to set address mode 2 (mirror) for V, while U
    // keeps 1 (wrap).
    source.materials[1].wrapV = 0;
    source.bones.push_back(fixtures::Bone("Root"));
    source.objects.push_back(fixtures::SphereLike());
    EmdFaceGroup second = source.objects[0].faceGroups[0];
    source.objects[0].faceGroups.push_back(second);
    source.objects.push_back(fixtures::SphereLike());
    source.objects[1].faceGroups[0].material = 1;
    source.objects.push_back(fixtures::SphereLike());
    source.objects[2].faceGroups[0].material = -1;
    // Has nothing to draw: the expected log holds four draws, two for the rock and one each for
    // the next two objects.
    source.objects.emplace_back();
    const std::vector<std::uint8_t> file = WriteMesh(source);
    // A fatal assertion needs a function returning void, which is why the model is filled through
    // a reference.
    ASSERT_EQ(model.LoadMesh(nullptr, fixtures::MallocCopy(file), file.size()), S_OK);
    recording_->Log().Clear();
  }

  // The state changes and draws of the log, one line each.
  std::vector<std::string> Drawing() {
    // Keeps the order of the calls but drops other kinds, such as transforms and shaders, so the
    // expected lists hold only what decides the look of a draw.
    std::vector<std::string> lines;
    const d3d8::CallLog& log = recording_->Log();
    for (const d3d8::RecordedCall& call : log.calls) {
      switch (call.call) {
        case Call::kSetRenderState:
        case Call::kSetTextureStageState:
        case Call::kDrawIndexedPrimitive: lines.push_back(log.Text(call)); break;
        case Call::kSetTexture:
          // Written by hand because a texture's address differs from run to run; only whether one
          // is bound can be compared.
          lines.push_back("SetTexture(" + std::to_string(call.arg[0]) + (call.resource ? ", texture)" : ", null)"));
          break;
        default: break;
      }
    }
    return lines;
  }

  DWORD RenderState(D3DRENDERSTATETYPE state) {
    // Starts from a value none of the checked states has, so a query that writes nothing cannot
    // pass for a match.
    DWORD value = 0xDEADBEEF;
    device_->GetRenderState(state, &value);
    return value;
  }

  // The fixture owns a reference to the first two and releases them in TearDown; recording_ is the
  // same device seen through its recording type and is not released.
  d3d8::RecordingDirect3D* d3d_ = nullptr;
  IDirect3DDevice8* device_ = nullptr;
  d3d8::RecordingDevice* recording_ = nullptr;
};

TEST_F(DrawModelTest, TwoPassesWithTheirStatesAndTexturesOnlyOnMaterialChanges) {
  EmdModel model;
  Load(model);
  model.alphaRef = 50;
  model.DrawModel(device_);
  // Both materials bind null here, yet the second still lands in pass 1, so the choice of pass
  // does not depend on a texture being bound. The rock's second group is a copy of the first and
  // uses the same 14 corners, so its draw line is identical.
  const std::vector<std::string> expected = {
      // pass 0: the rock's two groups share their material, bound once, unlit
      "SetTexture(0, null)",
      "SetTextureStageState(0, D3DTSS_ADDRESSU, 1)",
      "SetTextureStageState(0, D3DTSS_ADDRESSV, 1)",
      "SetTexture(1, null)",
      "SetRenderState(D3DRS_LIGHTING, 0)",
      "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 14, 0, 8)",
      "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 14, 0, 8)",
      // the bare object: no texture on stage 0
      "SetTexture(0, null)",
      "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 14, 0, 8)",
      // pass 1: alpha test and blending
      "SetRenderState(D3DRS_ALPHABLENDENABLE, 1)",
      "SetRenderState(D3DRS_ALPHATESTENABLE, 1)",
      "SetRenderState(D3DRS_ALPHAREF, 50)",
      "SetRenderState(D3DRS_SRCBLEND, 5)",
      "SetRenderState(D3DRS_DESTBLEND, 6)",
      // the water plane: mirrored in V, lit
      "SetTexture(0, null)",
      "SetTextureStageState(0, D3DTSS_ADDRESSU, 1)",
      "SetTextureStageState(0, D3DTSS_ADDRESSV, 2)",
      "SetTexture(1, null)",
      "SetRenderState(D3DRS_LIGHTING, 1)",
      "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 14, 0, 8)",
      "SetRenderState(D3DRS_ALPHATESTENABLE, 0)",
      "SetRenderState(D3DRS_ALPHABLENDENABLE, 0)",
      "SetRenderState(D3DRS_DESTBLEND, 2)",
      // left behind
      "SetTextureStageState(0, D3DTSS_ADDRESSU, 1)",
      "SetTextureStageState(0, D3DTSS_ADDRESSV, 1)",
      "SetTexture(1, null)",
  };
  EXPECT_EQ(Drawing(), expected);
  // The device must agree with the log. The destination blend stays at ONE after a draw, not at
  // Direct3D's default of ZERO, so code drawing next sees that value.
  EXPECT_EQ(RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_ONE));
  EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(RenderState(D3DRS_ALPHATESTENABLE), static_cast<DWORD>(FALSE));
}

TEST_F(DrawModelTest, DrawsWithItsWorldAndGivesTheOldOneBack) {
  EmdModel model;
  Load(model);
  model.SetPosition(10, 20, 30);
  // Any matrix unlike the model's own will do; it stands for the caller's world transform, which
  // must survive the draw.
  Matrix4 before = ScaleMatrix(3, 3, 3);
  device_->SetTransform(D3DTS_WORLD, &before);
  recording_->Log().Clear();
  model.DrawModel(device_);

  const std::vector<d3d8::RecordedCall> sets = recording_->Log().Only(Call::kSetTransform);
  // One call sets the model's world and one restores the old. The payload is an index into the
  // log's matrices. The mesh is centred on the origin, so the translation equals the position.
  ASSERT_EQ(sets.size(), 2u);
  const D3DMATRIX& drawn = recording_->Log().matrices[sets[0].payload];
  EXPECT_EQ(drawn._41, 10.0f);
  EXPECT_EQ(drawn._43, 30.0f);
  Matrix4 after;
  device_->GetTransform(D3DTS_WORLD, &after);
  EXPECT_EQ(after, before);
}

TEST_F(DrawModelTest, BlendAllBlendsTheOpaquePassAndTexturingOffBindsNothing) {
  EmdModel model;
  Load(model);
  model.blendAll = true;
  model.texturing = false;
  model.vertexShader = 0x152;
  model.DrawModel(device_);
  const std::vector<std::string> lines = Drawing();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "SetRenderState(D3DRS_ALPHABLENDENABLE, 1)");
  EXPECT_EQ(lines[4], "SetRenderState(D3DRS_ALPHABLENDENABLE, 0)");  // after the three opaque draws
  // The bracket in the searched text matters: it matches texture bindings on stage 0 but not the
  // SetTextureStageState lines.
  for (const std::string& line : lines) EXPECT_EQ(line.find("SetTexture(0"), std::string::npos) << line;
  EXPECT_EQ(recording_->Log().Only(Call::kSetVertexShader).back().arg[0], 0x152u);
}

// Objects along the view (the default view looks down +z) told apart by
// their face counts: where the depth test alone decides what shows, the
// opaque pass goes from the object ending nearest to the one reaching
// farthest; where the order shows (no depth writes, blending) and in the
// transparent pass it stays the file's.
TEST_F(DrawModelTest, OpaqueObjectsGoNearestFirstWhereOnlyTheDepthTestDecides) {
  struct Placed {
    float z;
    std::uint32_t faces;
    std::int32_t material;  // 1 has an alpha texture: transparent pass
  };
  // Of the opaque objects, 8 faces lie at z = 30, 2 at 10 and 4 at 20, so nearest first gives 2,
  // 4, 8 and file order 8, 2, 4. The transparent ones stay 6, 3 although 3 is nearer.
  const Placed placed[] = {{30, 8, 0}, {10, 2, 0}, {30, 6, 1}, {20, 4, 0}, {10, 3, 1}};
  EmdModel source;
  source.materials.push_back(fixtures::Material("stone2.jpg"));
  source.materials.push_back(fixtures::Material("vod1.tga"));
  source.bones.push_back(fixtures::Bone("Root"));
  for (const Placed& p : placed) {
    EmdObject object = fixtures::SphereLike();
    for (EmdVertex& v : object.vertices) v.position.z += p.z;
    EmdFaceGroup& group = object.faceGroups[0];
    group.material = p.material;
    // Every per-face list is cut to the same length as faceCount. The fixture has 8 faces, so
    // counts up to 8 only drop faces and never add empty ones.
    group.positions.resize(p.faces);
    group.normals.resize(p.faces);
    for (auto& set : group.uvSets) set.resize(p.faces);
    group.faceCount = p.faces;
    source.objects.push_back(object);
  }
  const std::vector<std::uint8_t> file = WriteMesh(source);
  EmdModel model;
  ASSERT_EQ(model.LoadMesh(nullptr, fixtures::MallocCopy(file), file.size()), S_OK);

  auto drawnFaces = [&]() {
    std::vector<DWORD> faces;
    // Argument 4 of the call is its primitive count, which identifies the object.
    for (const d3d8::RecordedCall& call : recording_->Log().Only(Call::kDrawIndexedPrimitive))
      faces.push_back(call.arg[4]);
    return faces;
  };
  struct {
    const char* name;
    D3DRENDERSTATETYPE state;
    DWORD value;
    bool blendAll;
    std::vector<DWORD> faces;
  } cases[] = {
      {"depth test and write", D3DRS_ZFUNC, D3DCMP_LESSEQUAL, false, {2, 4, 8, 6, 3}},
      {"no depth writes", D3DRS_ZWRITEENABLE, FALSE, false, {8, 2, 4, 6, 3}},
      {"no depth test", D3DRS_ZENABLE, D3DZB_FALSE, false, {8, 2, 4, 6, 3}},
      {"the later drawn wins", D3DRS_ZFUNC, D3DCMP_GREATEREQUAL, false, {8, 2, 4, 6, 3}},
      {"alpha test on", D3DRS_ALPHATESTENABLE, TRUE, false, {8, 2, 4, 6, 3}},
      {"blending the opaque pass", D3DRS_ZFUNC, D3DCMP_LESSEQUAL, true, {8, 2, 4, 6, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Device states carry over from case to case, so the baseline that allows sorting is set first
    // and the case's single change goes on top. The first case merely repeats the baseline.
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device_->SetRenderState(c.state, c.value);
    model.blendAll = c.blendAll;
    recording_->Log().Clear();
    model.DrawModel(device_);
    EXPECT_EQ(drawnFaces(), c.faces);
  }
}

TEST_F(DrawModelTest, AnimationRewritesThePositionsInTheVertexBuffer) {
  EmdModel model;
  Load(model);
  // The animation is put in by hand instead of being read from a file, so animLoaded has to be set
  // too. Both keys are equal, which makes the pose a plain lift by 10.
  model.animLength = 100;
  model.animStep = 100;
  model.animLoaded = true;
  model.bones[0].positionKeys = {{0, {0, 10, 0}}, {100, {0, 10, 0}}};
  model.bones[0].rotationKeys = {{0, {0, 0, 0, 1}}, {100, {0, 0, 0, 1}}};
  model.AdvanceAnimation(0.0f);
  const auto* vertices = static_cast<const ModelVertex*>(g_vertexBufferPool.LockBuffer(model.objects[1].vertexBuffer));
  ASSERT_NE(vertices, nullptr);
  EXPECT_EQ(vertices[0].position, (Vec3{0, 11, 0}));  // the pole, raised with its bone
  // Corners follow the order of the positions, so 13 is the last of the 14 and belongs to the
  // sixth position, (0, 0, -1).
  EXPECT_EQ(vertices[13].position, (Vec3{0, 10, -1}));
  g_vertexBufferPool.UnlockBuffer(model.objects[1].vertexBuffer);
}

// A still object's buffer keeps what the load wrote, unlocked: the device
// has nothing to upload again and need not keep a copy to rewrite.
TEST_F(DrawModelTest, AnimationLocksOnlyTheBuffersOfObjectsABoneMoves) {
  EmdModel source = fixtures::SphereModel();
  source.objects.push_back(fixtures::SphereLike());
  // With no influences no bone moves these vertices, so this object's buffer needs no rewriting.
  for (EmdVertex& vertex : source.objects[1].vertices) vertex.influences.clear();
  const std::vector<std::uint8_t> file = WriteMesh(source);
  EmdModel model;
  ASSERT_EQ(model.LoadMesh(nullptr, fixtures::MallocCopy(file), file.size()), S_OK);
  ASSERT_EQ(model.objects.size(), 2u);
  model.animLength = 100;
  model.animStep = 100;
  model.animLoaded = true;
  model.bones[0].positionKeys = {{0, {0, 10, 0}}, {100, {0, 10, 0}}};
  model.bones[0].rotationKeys = {{0, {0, 0, 0, 1}}, {100, {0, 0, 0, 1}}};
  recording_->Log().Clear();
  model.AdvanceAnimation(0.0f);
  // Counted before the loop below, whose own locks would be logged as well.
  EXPECT_EQ(recording_->Log().Only(Call::kLock).size(), 1u);
  for (auto [object, pole] : {std::pair<int, Vec3>{0, {0, 11, 0}}, {1, {0, 1, 0}}}) {
    const int slot = model.objects[object].vertexBuffer;
    const auto* vertices = static_cast<const ModelVertex*>(g_vertexBufferPool.LockBuffer(slot));
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices[0].position, pole) << object;  // raised with its bone, or where the file put it
    g_vertexBufferPool.UnlockBuffer(slot);
  }
}

}  // namespace
