// Drawing a model in two passes: the face groups whose base texture has no
// alpha first, then the alpha-tested and blended ones. Textures and their
// addressing change only when the material changes between groups, which
// with one material per object is once per object.
#include "models/emd_model.h"

#include "core/vector_math.h"
#include "graphics/vertex_buffer_pool.h"
#include "media/texture_manager.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr std::int32_t kNoMaterialBound = -2;  // no material index has this value

// Whether opaque draws may go in any order: each fragment then keeps the
// nearest surface whatever came first (only exact ties in depth could
// differ), so nothing but the work changes.
bool OrderFree(IDirect3DDevice8* device) {
  DWORD z = 0, write = 0, func = 0, blend = 0, alphaTest = 0;
  device->GetRenderState(D3DRS_ZENABLE, &z);
  device->GetRenderState(D3DRS_ZWRITEENABLE, &write);
  device->GetRenderState(D3DRS_ZFUNC, &func);
  device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
  device->GetRenderState(D3DRS_ALPHATESTENABLE, &alphaTest);
  return z != D3DZB_FALSE && write && (func == D3DCMP_LESS || func == D3DCMP_LESSEQUAL) && !blend && !alphaTest;
}

// How far from the eye an object's box reaches, along the view.
float FarDepth(const EmdObject& object, const Matrix4& worldView) {
  float farthest = -3.4e38f;
  for (int corner = 0; corner < 8; ++corner) {
    const float x = corner & 1 ? object.boundsMax.x : object.boundsMin.x;
    const float y = corner & 2 ? object.boundsMax.y : object.boundsMin.y;
    const float z = corner & 4 ? object.boundsMax.z : object.boundsMin.z;
    const float depth = x * worldView._13 + y * worldView._23 + z * worldView._33 + worldView._43;
    farthest = std::max(farthest, depth);
  }
  return farthest;
}

}  // namespace

// The opaque pass goes from the objects that end nearest to those that
// reach farthest (the tank's floor and back wall last), so that the
// rasterizer's depth test turns away what the rocks and pebbles in front
// hide before it is shaded; a software rasterizer pays for every fragment.
void EmdModel::OrderOpaquePass(IDirect3DDevice8* device) {
  order_.resize(objects.size());
  std::iota(order_.begin(), order_.end(), std::size_t{0});
  if (blendAll || objects.size() < 2 || !OrderFree(device)) return;
  Matrix4 view;
  if (FAILED(device->GetTransform(D3DTS_VIEW, &view))) return;
  const Matrix4 worldView = MultiplyMatrix(world, view);
  std::vector<float>& depth = orderDepth_;
  depth.resize(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) depth[i] = FarDepth(objects[i], worldView);
  std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) { return depth[a] < depth[b]; });
}

void EmdModel::DrawModel(IDirect3DDevice8* device) {
  D3DMATRIX savedWorld{};
  device->GetTransform(D3DTS_WORLD, &savedWorld);
  device->SetTransform(D3DTS_WORLD, &world);

  std::int32_t boundMaterial = kNoMaterialBound;
  for (int pass = 0; pass < 2; ++pass) {
    const bool transparent = pass == 1;
    if (!transparent) {
      if (blendAll) device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    } else {
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
      device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
      device->SetRenderState(D3DRS_ALPHAREF, alphaRef);
      device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
      device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }

    if (transparent) {
      order_.resize(objects.size());
      std::iota(order_.begin(), order_.end(), std::size_t{0});
    } else {
      OrderOpaquePass(device);
    }
    for (std::size_t index : order_) {
      const EmdObject& object = objects[index];
      if (object.vertices.empty()) continue;
      // An object whose buffer could not be made is skipped.
      if (!g_vertexBufferPool.BindBuffer(0, object.vertexBuffer)) continue;
      if (vertexShader != 0) device->SetVertexShader(vertexShader);

      for (const EmdFaceGroup& group : object.faceGroups) {
        if (group.faceCount == 0 || group.hasAlpha != transparent) continue;
        if (texturing && group.material != boundMaterial) {
          if (group.material == -1) {
            device->SetTexture(0, nullptr);
          } else {
            const EmdMaterial& m = materials[group.material];
            g_textureManager.BindTexture(0, m.texture);
            device->SetTextureStageState(0, D3DTSS_ADDRESSU, m.wrapU != 0 ? D3DTADDRESS_WRAP : D3DTADDRESS_MIRROR);
            device->SetTextureStageState(0, D3DTSS_ADDRESSV, m.wrapV != 0 ? D3DTADDRESS_WRAP : D3DTADDRESS_MIRROR);
            if (useSecondTexture) g_textureManager.BindTexture(1, m.secondTexture);
            // Surfaces with a light map carry their lighting in it.
            device->SetRenderState(D3DRS_LIGHTING, m.hasSecondTexture ? FALSE : TRUE);
          }
          boundMaterial = group.material;
        }
        if (g_vertexBufferPool.Indices(group.indexBuffer) == nullptr) continue;
        g_vertexBufferPool.BindIndices(group.indexBuffer);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, object.cornerCount, 0, group.faceCount);
      }
    }

    if (!transparent) {
      if (blendAll) device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    } else {
      device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
      // ONE, not the device's ZERO: the bubbles drawn later add onto the
      // picture with this destination factor.
      device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    }
  }

  device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
  device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
  device->SetTexture(1, nullptr);
  device->SetTransform(D3DTS_WORLD, &savedWorld);
}
