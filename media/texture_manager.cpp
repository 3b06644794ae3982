/*
 * Turns image files held in memory into Direct3D 8 textures, kept in one table whose index is what
 * callers bind by. InitTextureDevice has to come first: without a device a load answers index -1,
 * and the limits and formats found there steer later preparation. Both public loads meet in Load,
 * which looks for an entry to share, claims a slot, creates the texture and tries a smaller one on
 * refusal. Entries are only ever appended, so an index handed out keeps naming the same entry.
 */
#include "media/texture_manager.h"

#include "platform/msgbox/message_box.h"
#include "platform/window/window.h"

#include <algorithm>
#include <cstring>
#include <string>

TextureManager g_textureManager;

namespace {

// Copies at most 127 characters and always terminates.
void CopyText(char (&to)[kTextureTextSize], const char* from) {
  if (!from) from = "";
  // The bounded scan leaves room for the terminator: a 200-character name gives length 127, and
  // the zero goes into to[127].
  const std::size_t length = strnlen(from, kTextureTextSize - 1);
  std::memcpy(to, from, length);
  to[length] = '\0';
}

// TGA and DDS pictures carry alpha; the file name alone decides.
bool NameSuggestsAlpha(const char* name) {
  // Only the last character counts, so "sky.TGA" and "sky.dds" match and "sky.jpg" does not. A
  // name cut to 127 characters is judged by where the cut fell.
  const std::size_t length = std::strlen(name);
  if (length == 0) return false;
  const char last = name[length - 1];
  return last == 'A' || last == 'a' || last == 's' || last == 'S';
}

}  // namespace

void TextureManager::InitTextureDevice(IDirect3D8* direct3d, IDirect3DDevice8* device, D3DFORMAT backBufferFormat,
                                       HWND window) {
  if (!device) return;
  window_ = window;
  device_ = device;
  D3DCAPS8 caps = {};
  // If the query fails, the limits keep their earlier values; at the initial 0, PreparationFor
  // sets no maximum.
  if (device_->GetDeviceCaps(&caps) == D3D_OK) {
    maxTextureSize_ = caps.MaxTextureWidth;
    maxTextureHeight_ = caps.MaxTextureHeight;
  }

  // With a null direct3d every format counts as not offered, which leaves R5G6B5 as fallback and
  // compression off.
  const auto offered = [&](D3DFORMAT format) {
    return direct3d && SUCCEEDED(direct3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, backBufferFormat, 0,
                                                             D3DRTYPE_TEXTURE, format));
  };
  fallbackFormat_ = offered(D3DFMT_A1R5G5B5) ? D3DFMT_A1R5G5B5 : D3DFMT_R5G6B5;
  for (D3DFORMAT format : {D3DFMT_DXT5, D3DFMT_DXT4, D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3}) {
    if (offered(format)) {
      compressedFormat_ = format;
      compressedAvailable_ = true;
      break;
    }
  }
}

TextureRef TextureManager::LoadTextureFromMemory(const void* data, UINT size, const char* name, const char* folder,
                                                 bool reuse) {
  return Load(nullptr, data, size, name, folder, reuse);
}

TextureRef TextureManager::LoadPreparedTexture(const PreparedTexture& prepared, const void* data, UINT size,
                                               const char* name, const char* folder, bool reuse) {
  return Load(&prepared, data, size, name, folder, reuse);
}

TexturePreparation TextureManager::PreparationFor(UINT side, D3DFORMAT format) const {
  TexturePreparation how;
  how.width = how.height = side;
  how.format = format;
  if (maxTextureSize_ > 0) {
    how.maxWidth = maxTextureSize_;
    how.maxHeight = maxTextureHeight_;
  }
  return how;
}

PreparedTexture TextureManager::PrepareTexture(const void* data, UINT size, const char* name) const {
  char wantedName[kTextureTextSize];
  CopyText(wantedName, name);
  const bool compress = compressedAvailable_ && compressionEnabled_ && !NameSuggestsAlpha(wantedName);
  return PrepareTextureFromFileInMemory(data, size, PreparationFor(0, compress ? compressedFormat_ : D3DFMT_UNKNOWN));
}

TextureRef TextureManager::Load(const PreparedTexture* prepared, const void* data, UINT size, const char* name,
                                const char* folder, bool reuse) {
  TextureRef result;
  CopyText(result.folder, name);
  if (!device_) return result;

  char wantedName[kTextureTextSize];
  char wantedFolder[kTextureTextSize];
  CopyText(wantedName, name);
  CopyText(wantedFolder, folder);
  // The comparison is case-sensitive. An entry whose load failed matches too, so sharing it
  // neither tries the picture again nor repeats the warning.
  if (reuse) {
    for (int i = 0; i < count_; ++i) {
      if (std::strcmp(entries_[i].name, wantedName) == 0 && std::strcmp(entries_[i].folder, wantedFolder) == 0) {
        result.index = i;
        return result;
      }
    }
  }
  // Checked after the search, so a full table can still share what it holds.
  if (count_ >= kMaxTextures) return result;

  // The slot is claimed before creation and kept on failure, so the caller still gets a valid
  // index, one without a texture.
  TextureEntry& entry = entries_[count_++];
  entry = TextureEntry{};
  std::memcpy(entry.name, wantedName, sizeof wantedName);
  std::memcpy(entry.folder, wantedFolder, sizeof wantedFolder);
  entry.inUse = true;

  const auto create = [&](const PreparedTexture& levels) {
    return CreateTextureFromPrepared(device_, levels, 0, D3DPOOL_MANAGED, &entry.texture);
  };
  // With prepared levels, the file's bytes are needed only if this attempt fails.
  HRESULT hr = prepared ? create(*prepared) : create(PrepareTexture(data, size, entry.name));
  if (FAILED(hr) || !entry.texture) {
    // A card short of memory, or with a small maximum size, may still
    // take a small 16-bit version of the picture.
    const UINT side = static_cast<UINT>(std::min<DWORD>(256, maxTextureSize_));
    hr = create(PrepareTextureFromFileInMemory(data, size, PreparationFor(side, fallbackFormat_)));
  }
  if (SUCCEEDED(hr) && entry.texture) {
    entry.loaded = true;
  } else {
    entry.texture = nullptr;
    entry.loaded = false;
    if (!quiet_) WarnNotLoaded(entry, hr);
  }
  result.index = count_ - 1;
  return result;
}

// The result is that of the second attempt, which replaced the first one's, so the memory text
// appears only if the small version ran out as well.
void TextureManager::WarnNotLoaded(const TextureEntry& entry, HRESULT result) const {
  const std::string text = result == D3DERR_OUTOFVIDEOMEMORY
                               ? std::string("Not enought video memory to load ") + entry.name +
                                     ". There why some objects will be white color."
                               : std::string("Texture ") + entry.name +
                                     " not loaded. There why some objects will be white color.";
  MessageBoxA(window_, text.c_str(), "Warning!", MB_ICONWARNING);
  // The box showed the pointer over the saver; hide it again.
  SetCursor(nullptr);
}

void TextureManager::BindTexture(DWORD stage, const TextureRef& ref) {
  if (!device_ || stage > 7) return;
  if (ref.index == -1) {
    device_->SetTexture(stage, nullptr);
    return;
  }
  if (ref.index < 0 || ref.index >= count_) return;
  device_->SetTexture(stage, entries_[ref.index].texture);
}

void TextureManager::ReleaseAllTextures() {
  for (int i = 0; i < count_; ++i) {
    TextureEntry& entry = entries_[i];
    // Clearing the pointer and the flag keeps a second call from releasing twice, and binding the
    // entry afterwards clears the stage.
    if (entry.texture && entry.loaded) {
      entry.texture->Release();
      entry.texture = nullptr;
      entry.loaded = false;
    }
  }
}
