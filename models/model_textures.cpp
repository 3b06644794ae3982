#include "models/emd_model.h"

#include "media/media_prefetch.h"
#include "media/texture_manager.h"

#include <cstdlib>
#include <string>

namespace {

// Folder then name, e.g. "Texture\stone2.jpg". A material without a second
// texture asks for the bare folder, which names no file.
std::string EntryOf(const TextureRef& ref) { return std::string(ref.folder) + ref.name; }

void LoadTexture(TextureRef& ref, const MediaFetch& fetch) {
  const std::string entry = EntryOf(ref);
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

void EmdModel::AskModelTextures(MediaPrefetch& ahead, int order) const {
  for (const EmdMaterial& material : materials) {
    for (const TextureRef* ref : {&material.texture, &material.secondTexture})
      ahead.AskPicture(EntryOf(*ref).c_str(), ref->name, order);
  }
}

void EmdModel::LoadModelTextures(MediaPrefetch& ahead) {
  for (EmdMaterial& material : materials) {
    for (TextureRef* ref : {&material.texture, &material.secondTexture}) {
      // The texts the reference carries now are what the load is asked for.
      const TextureRef asked = *ref;
      ahead.LoadTexture(EntryOf(asked).c_str(), asked.name, asked.folder, ref);
    }
  }
}
