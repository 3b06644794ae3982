// Drawing a model in two passes: the face groups whose base texture has no
// alpha first, then the alpha-tested and blended ones. Textures and their
// addressing change only when the material changes between groups, which
// with one material per object is once per object.
#include "models/emd_model.h"

#include "graphics/vertex_buffer_pool.h"
#include "media/texture_manager.h"

namespace {

constexpr std::int32_t kNoMaterialBound = -2;  // no material index has this value

}  // namespace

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

    for (const EmdObject& object : objects) {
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
