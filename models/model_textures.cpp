#include "models/emd_model.h"

#include "media/texture_manager.h"

#include <cstdlib>
#include <string>

namespace {

// Folder then name, e.g. "Texture\stone2.jpg". A material without a second
// texture asks for the bare folder, which names no file.
void LoadTexture(TextureRef& ref, const MediaFetch& fetch) {
  const std::string entry = std::string(ref.folder) + ref.name;
  void* data = nullptr;
  std::size_t size = 0;
  if (!fetch(entry.c_str(), &data, &size)) return;
  ref = g_textureManager.LoadTextureFromMemory(data, static_cast<UINT>(size), ref.name, ref.folder, true);
  std::free(data);
}

}  // namespace

void EmdModel::LoadModelTextures(const MediaFetch& fetch) {
  for (EmdMaterial& material : materials) {
    LoadTexture(material.texture, fetch);
    LoadTexture(material.secondTexture, fetch);
  }
}
