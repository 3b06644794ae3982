// The list of calls a recording device or object has received, kept
// compact (what was called, its plain arguments, its result) with the
// bigger arguments (matrices, materials, lights, parameters) beside it.
// Tests read the records directly or as one line of text per call, e.g.
// "SetRenderState(D3DRS_ALPHAREF, 48)".
#pragma once

#include "platform/d3d8/common/memory_resources.h"
#include "platform/d3d8/d3d8.h"

#include <cstdint>
#include <string>
#include <vector>

namespace d3d8 {

enum class Call : std::uint8_t {
// device: kTestCooperativeLevel ... kDrawIndexedPrimitive
#define OCELOFT_D3D8_CALL(result, name, parameters, arguments) k##name,
  OCELOFT_D3D8_DEVICE_OPERATIONS(OCELOFT_D3D8_CALL)
#undef OCELOFT_D3D8_CALL
  // resources made by the device
  kLock,
  kUnlock,
  // Direct3D object
  kGetAdapterCount,
  kGetAdapterModeCount,
  kEnumAdapterModes,
  kGetAdapterDisplayMode,
  kGetAdapterCaps,
  kCheckDeviceType,
  kCheckDeviceFormat,
  kCheckDeviceMultiSampleType,
  kCheckDepthStencilMatch,
  kCreateDevice,
};

constexpr UINT kNoPayload = 0xFFFFFFFFu;

struct RecordedCall {
  Call call;
  HRESULT result = D3D_OK;
  DWORD arg[6] = {};
  // Serial of the resource the call names ('v', 'i' or 't' in `kind`), 0 for none.
  UINT resource = 0;
  char kind = 0;
  // Index into the log's matrices, materials, lights or parameters.
  UINT payload = kNoPayload;
};

class CallLog : public ResourceObserver {
 public:
  RecordedCall& Add(Call call);

  void OnLock(ResourceKind kind, UINT serial, UINT offsetOrLevel, UINT size, DWORD flags) override;
  void OnUnlock(ResourceKind kind, UINT serial, UINT level) override;

  std::vector<RecordedCall> calls;
  std::vector<D3DMATRIX> matrices;
  std::vector<D3DMATERIAL8> materials;
  std::vector<D3DLIGHT8> lights;
  std::vector<D3DPRESENT_PARAMETERS> params;

  // One line per call, in order.
  std::string Text(const RecordedCall& call) const;
  std::vector<std::string> Texts() const;
  // Only the calls of one kind.
  std::vector<RecordedCall> Only(Call call) const;
  void Clear();
};

const char* RenderStateName(DWORD state);
const char* StageStateName(DWORD type);

}  // namespace d3d8
