// The single table of the scene's textures.
//
// Callers hand over an image file already in memory (JPEG, TGA, BMP) with a
// file name and a folder name and get back a TextureRef; its index later
// selects the texture for a texture stage through BindTexture. With reuse
// on, the same name and folder load once and are shared. Pictures without
// alpha are compressed to the device's first DXT format; a picture the
// device refuses is tried once more at no more than 256 x 256 in a 16-bit
// format, and if that fails too the entry stays without texture (it draws
// white) after a warning box. Textures live in the managed pool and so
// survive a device Reset; ReleaseAllTextures at shutdown frees them.
//
// Limits: 1000 entries; a load beyond them creates nothing and answers
// index -1. Names and folders keep at most 127 characters; longer ones are
// cut, and the cut text is what reuse compares.
#pragma once

#include "platform/d3d8/d3d8.h"
#include "platform/d3d8/prepared_texture.h"

constexpr int kTextureTextSize = 128;

struct TextureRef {
  char name[kTextureTextSize] = {};
  char folder[kTextureTextSize] = {};
  int index = -1;  // entry of the TextureManager; -1 = no texture
};

struct TextureEntry {
  IDirect3DTexture8* texture = nullptr;  // null when none was created
  char name[kTextureTextSize] = {};
  char folder[kTextureTextSize] = {};
  bool loaded = false;  // the texture was created and not released yet
  bool inUse = false;
};

class TextureManager {
 public:
  static constexpr int kMaxTextures = 1000;

  // Takes the device's limits and probes the texture formats against the
  // back-buffer format: A1R5G5B5 (else R5G6B5) for the second attempt, and
  // the first of DXT5, DXT4, DXT1, DXT2, DXT3 the device offers for
  // pictures without alpha. A null device changes nothing.
  void InitTextureDevice(IDirect3D8* direct3d, IDirect3DDevice8* device, D3DFORMAT backBufferFormat, HWND window);

  // Makes a texture of the image file `data` (the caller keeps the data).
  // The answer carries the new entry's index, -1 when the manager has no
  // device or is full. Its folder text holds the file name and its name
  // text is empty; callers keep the whole reference and use only its index.
  TextureRef LoadTextureFromMemory(const void* data, UINT size, const char* name, const char* folder, bool reuse);

  // LoadTextureFromMemory in two halves. PrepareTexture does all the
  // picture's work for the texture a load of `name` makes (decoding, mip
  // chain, packing) and touches neither the device nor the table, so it
  // may run on any thread once InitTextureDevice is done; the load then
  // only creates the texture from it. The file is still given to the load
  // for the second, small attempt after a refusal. The same texture as
  // LoadTextureFromMemory, byte for byte.
  PreparedTexture PrepareTexture(const void* data, UINT size, const char* name) const;
  TextureRef LoadPreparedTexture(const PreparedTexture& prepared, const void* data, UINT size, const char* name,
                                 const char* folder, bool reuse);

  // Sets the referenced texture on a stage: index -1 clears the stage, an
  // entry without texture clears it too; an unknown index or a stage above
  // 7 leaves the stage as it was.
  void BindTexture(DWORD stage, const TextureRef& ref);

  // Releases every created texture; the entries stay counted.
  void ReleaseAllTextures();

  int count() const { return count_; }
  const TextureEntry& Entry(int index) const { return entries_[index]; }
  bool compressedAvailable() const { return compressedAvailable_; }
  D3DFORMAT compressedFormat() const { return compressedFormat_; }
  D3DFORMAT fallbackFormat() const { return fallbackFormat_; }
  DWORD maxTextureSize() const { return maxTextureSize_; }
  IDirect3DDevice8* device() const { return device_; }

 private:
  // Both loads; `prepared` null: the picture is prepared here.
  TextureRef Load(const PreparedTexture* prepared, const void* data, UINT size, const char* name, const char* folder,
                  bool reuse);
  TexturePreparation PreparationFor(UINT side, D3DFORMAT format) const;
  void WarnNotLoaded(const TextureEntry& entry, HRESULT result) const;

  bool compressedAvailable_ = false;
  bool compressionEnabled_ = true;
  D3DFORMAT compressedFormat_ = D3DFMT_UNKNOWN;
  D3DFORMAT fallbackFormat_ = D3DFMT_UNKNOWN;
  DWORD maxTextureSize_ = 0;
  DWORD maxTextureHeight_ = 0;
  int count_ = 0;
  TextureEntry entries_[kMaxTextures];
  HWND window_ = 0;
  IDirect3DDevice8* device_ = nullptr;  // not owned
  bool quiet_ = false;
};

extern TextureManager g_textureManager;
