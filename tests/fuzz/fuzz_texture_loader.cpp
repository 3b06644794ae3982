// Feeds arbitrary bytes to the texture loader, as a damaged media file would.
#include "platform/d3d8/d3dx8.h"
#include "platform/d3d8/recording/recording_device.h"

#include <cstddef>
#include <cstdint>

namespace {

// One recording device for the whole run, released at exit.
struct Target {
  Target() : d3d(new d3d8::RecordingDirect3D(d3d8::RecordingSetup())) {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = 64;
    p.BackBufferHeight = 64;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, 0, 0, &p, &device);
  }
  ~Target() {
    device->Release();
    d3d->Release();
  }
  d3d8::RecordingDirect3D* d3d;
  IDirect3DDevice8* device = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Target target;
  IDirect3DDevice8* device = target.device;
  if (size > (1u << 20)) return 0;
  // Both ways the program loads pictures: as they are, and at a fixed size in DXT.
  for (auto [side, format] : {std::pair<UINT, D3DFORMAT>{0, D3DFMT_UNKNOWN}, {64, D3DFMT_DXT5}}) {
    IDirect3DTexture8* texture = nullptr;
    HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(device, data, UINT(size), side, side, 0, 0, format,
                                                     D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                     &texture);
    if (SUCCEEDED(hr)) texture->Release();
  }
  d3d8::AsRecording(device)->Log().Clear();
  return 0;
}
