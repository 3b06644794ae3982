/*
 * Gives tests a Direct3D 8 object and device that log the calls they receive while the shared base
 * classes do the actual work. A device operation passes through a CallNotes, which stores the
 * arguments, runs the DeviceBase version and then fills in the result; the object's methods write
 * their records by hand around Direct3DBase. Object and device have separate logs, and the device
 * also hands its log out as the observer of its resources. The object keeps a reference to the
 * device it made last, and a scope guard puts the object behind the Direct3D factory, so both can
 * be inspected after the code under test has released them.
 */
#include "platform/d3d8/recording/recording_device.h"

#include "platform/d3d8/test_hooks.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <vector>

namespace d3d8 {

namespace {

// Copies the bytes instead of converting the value, so 1.0f is logged as 0x3F800000 and not as 1,
// and fractions survive in a DWORD slot.
DWORD Bits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// A null resource leaves the record at kind 0 and serial 0. The callers that use dynamic_cast rely
// on this: a buffer of a foreign class becomes null and stays unnamed.
template <class T>
void Name(RecordedCall& c, T* resource, char kind) {
  if (!resource) return;
  c.kind = kind;
  c.resource = resource->common.serial;
}

// One call's record, filled from its arguments as the log keeps them:
// plain values in arg[] in their order (a float as its bits); a matrix,
// material, light or set of parameters in the log's side table; the
// resource a call names by its serial. Pointers the device only writes
// through or reads for drawing are left out, except where a resource
// being made lands, which is named once the call succeeded.
class CallNotes {
 public:
  // index_ is initialised before the body runs Add, so the old size of the list is exactly the
  // position of the new record.
  CallNotes(CallLog& log, Call call) : log_(log), index_(log.calls.size()) { log.Add(call); }

  // The comma fold runs left to right, which is what keeps arg[] in parameter order:
  // SetRenderState(D3DRS_ALPHAREF, 48) puts the state in arg[0] and 48 in arg[1].
  template <class... Arguments>
  void operator()(Arguments... arguments) {
    (Note(arguments), ...);
  }

  // Runs the call, then keeps its result and names what it made. The
  // record is found again by its index: the call may add records of its own.
  template <class Run>
  auto Finish(Run run) {
    // A void operation has nothing to store, so its record keeps the initial D3D_OK.
    if constexpr (std::is_void_v<decltype(run())>) {
      run();
    } else {
      const auto result = run();
      RecordedCall& c = Record();
      c.result = result;
      if (SUCCEEDED(result)) {
        // The out pointers are read only after success, when they hold the new resource. The
        // static_cast depends on DeviceBase making its resources as the Memory classes.
        if (madeTexture_) Name(c, static_cast<MemoryTexture*>(*madeTexture_), 't');
        if (madeVertices_) Name(c, static_cast<MemoryVertexBuffer*>(*madeVertices_), 'v');
        if (madeIndices_) Name(c, static_cast<MemoryIndexBuffer*>(*madeIndices_), 'i');
      }
      return result;
    }
  }

 private:
  RecordedCall& Record() { return log_.calls[index_]; }

  // Plain values; pointers the device writes through, and rectangles and
  // regions, are left out.
  template <class T>
  void Note(T value) {
    // A skipped argument uses no slot, so later values move up. For Clear(count, rects, flags,
    // color, z, stencil), arg[0] is the count and arg[1] the flags. A parameter of a new pointer
    // type also lands here and is dropped without any error.
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) Plain(static_cast<DWORD>(value));
  }
  void Note(float value) { Plain(Bits(value)); }
  void Note(const D3DMATRIX* matrix) { Keep(log_.matrices, matrix); }
  void Note(const D3DMATERIAL8* material) { Keep(log_.materials, material); }
  void Note(const D3DLIGHT8* light) { Keep(log_.lights, light); }
  // Copied before the call runs, so the log shows the parameters as the caller passed them, even
  // if the call changes them.
  void Note(D3DPRESENT_PARAMETERS* params) { Keep(log_.params, params); }
  // Setting a null texture leaves kind and resource at 0, so in the log it is told apart from a
  // real texture by the missing name.
  void Note(IDirect3DBaseTexture8* texture) {
    if (ResourceCommon* common = texture ? CommonOf(texture) : nullptr) {
      Record().kind = 't';
      Record().resource = common->serial;
    }
  }
  void Note(IDirect3DVertexBuffer8* buffer) { Name(Record(), dynamic_cast<MemoryVertexBuffer*>(buffer), 'v'); }
  void Note(IDirect3DIndexBuffer8* buffer) { Name(Record(), dynamic_cast<MemoryIndexBuffer*>(buffer), 'i'); }
  // Nothing has been made yet at this point; the address is kept so that Finish can look through
  // it afterwards.
  void Note(IDirect3DTexture8** made) { madeTexture_ = made; }
  void Note(IDirect3DVertexBuffer8** made) { madeVertices_ = made; }
  void Note(IDirect3DIndexBuffer8** made) { madeIndices_ = made; }

  // There is room for six plain values; further ones are dropped instead of written past the end
  // of arg.
  void Plain(DWORD value) {
    if (slot_ < std::size(Record().arg)) Record().arg[slot_++] = value;
  }
  template <class T>
  void Keep(std::vector<T>& table, const T* value) {
    if (!value) return;
    // The size before the push is the index of the copy: with two matrices already kept, payload
    // becomes 2. A null pointer leaves kNoPayload.
    Record().payload = static_cast<UINT>(table.size());
    table.push_back(*value);
  }

  CallLog& log_;
  std::size_t index_;
  std::size_t slot_ = 0;
  IDirect3DTexture8** madeTexture_ = nullptr;
  IDirect3DVertexBuffer8** madeVertices_ = nullptr;
  IDirect3DIndexBuffer8** madeIndices_ = nullptr;
};

}  // namespace

// >>device

RecordingDevice::RecordingDevice(const D3DPRESENT_PARAMETERS& params, const D3DCAPS8& caps,
                                 const AdapterDescription& adapter)
    : DeviceBase(params, caps), textureFormats_(adapter.textureFormats) {}

// Both must agree, so a test can narrow the formats through the adapter's list but cannot add one
// that DeviceBase rejects.
bool RecordingDevice::TextureFormatSupported(D3DFORMAT format) {
  return DeviceBase::TextureFormatSupported(format) &&
         std::find(textureFormats_.begin(), textureFormats_.end(), format) != textureFormats_.end();
}

// Every operation: the call is noted, handed to DeviceBase, and its
// result (and what it made) noted after.
#define OCELOFT_D3D8_RECORD(result, name, parameters, arguments)     \
  result RecordingDevice::name parameters {                          \
    CallNotes notes(*log_, Call::k##name);                           \
    notes arguments;                                                 \
    return notes.Finish([&] { return DeviceBase::name arguments; }); \
  }
// The same operation list generates the Call enumerators, the overrides in the class and these
// bodies, so an operation added to it is recorded without further code here. Its parameter types
// must suit the Note overloads above.
OCELOFT_D3D8_DEVICE_OPERATIONS(OCELOFT_D3D8_RECORD)
#undef OCELOFT_D3D8_RECORD

bool RecordingDevice::ReadFrame(std::vector<std::uint8_t>* rgb, UINT* width, UINT* height) {
  *width = params_.BackBufferWidth;
  *height = params_.BackBufferHeight;
  // Three bytes per pixel, red first. Widening before the multiplication keeps the product out of
  // 32-bit arithmetic. A clear colour of 0xFF336699 fills the frame with 33 66 99; the alpha byte
  // is dropped.
  rgb->resize(std::size_t(*width) * *height * 3);
  for (std::size_t i = 0; i < rgb->size(); i += 3) {
    (*rgb)[i] = std::uint8_t(clearColor_ >> 16);
    (*rgb)[i + 1] = std::uint8_t(clearColor_ >> 8);
    (*rgb)[i + 2] = std::uint8_t(clearColor_);
  }
  return true;
}

RecordingDevice* AsRecording(IDirect3DDevice8* device) { return dynamic_cast<RecordingDevice*>(device); }

// >>object

AdapterDescription FakeAdapter(std::vector<D3DDISPLAYMODE> modes, bool dxt) {
  AdapterDescription a;
  // The formats have to be gathered before the modes are moved away below. Duplicates are skipped,
  // so six modes in two formats yield two display formats, in order of first appearance.
  for (const D3DDISPLAYMODE& m : modes)
    if (std::find(a.displayFormats.begin(), a.displayFormats.end(), m.Format) == a.displayFormats.end())
      a.displayFormats.push_back(m.Format);
  a.modes = std::move(modes);
  // The last mode serves as the desktop; with no modes the desktop keeps its default value.
  if (!a.modes.empty()) a.desktop = a.modes.back();
  a.caps = TypicalCaps();
  a.depthFormats = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D32};
  a.textureFormats = PlainTextureFormats();
  if (dxt) {
    std::vector<D3DFORMAT> compressed = DxtTextureFormats();
    a.textureFormats.insert(a.textureFormats.end(), compressed.begin(), compressed.end());
  }
  return a;
}

RecordingSetup::RecordingSetup() {
  std::vector<D3DDISPLAYMODE> modes;
  for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
    for (auto [w, h] : {std::pair<UINT, UINT>{640, 480}, {800, 600}, {1024, 768}}) modes.push_back({w, h, 60, format});
  AdapterDescription a = FakeAdapter(modes);
  // FakeAdapter would have picked the last mode, 1024x768 in R5G6B5, because the 16-bit modes are
  // added second. The desktop is set to 32-bit colour instead.
  a.desktop = {1024, 768, 60, D3DFMT_X8R8G8B8};
  a.sampleCounts = {2, 4};
  adapters.push_back(a);
}

RecordingDirect3D::RecordingDirect3D(RecordingSetup setup)
    : Direct3DBase(std::move(setup.adapters)), createAnswer_(std::move(setup.createAnswer)) {}

RecordingDirect3D::~RecordingDirect3D() {
  if (last_) last_->Release();
}

UINT RecordingDirect3D::GetAdapterCount() {
  // This method returns a count and no HRESULT, so the record's result stays D3D_OK.
  log_.Add(Call::kGetAdapterCount);
  return Direct3DBase::GetAdapterCount();
}

UINT RecordingDirect3D::GetAdapterModeCount(UINT adapter) {
  log_.Add(Call::kGetAdapterModeCount).arg[0] = adapter;
  return Direct3DBase::GetAdapterModeCount(adapter);
}

HRESULT RecordingDirect3D::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) {
  // The reference points into log_.calls and is used again after the base call, so nothing may add
  // a record to this log in between; growth of the vector could leave it dangling. The methods
  // below follow the same pattern.
  RecordedCall& c = log_.Add(Call::kEnumAdapterModes);
  c.arg[0] = adapter;
  c.arg[1] = mode;
  return c.result = Direct3DBase::EnumAdapterModes(adapter, mode, out);
}

HRESULT RecordingDirect3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) {
  RecordedCall& c = log_.Add(Call::kGetAdapterDisplayMode);
  c.arg[0] = adapter;
  return c.result = Direct3DBase::GetAdapterDisplayMode(adapter, out);
}

HRESULT RecordingDirect3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) {
  // Logged as kGetAdapterCaps and not under the method's own name; a test filtering the log must
  // ask for that value.
  RecordedCall& c = log_.Add(Call::kGetAdapterCaps);
  c.arg[0] = adapter;
  c.arg[1] = type;
  return c.result = Direct3DBase::GetDeviceCaps(adapter, type, caps);
}

HRESULT RecordingDirect3D::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                           D3DFORMAT backBufferFormat, BOOL windowed) {
  RecordedCall& c = log_.Add(Call::kCheckDeviceType);
  c.arg[0] = adapter;
  c.arg[1] = type;
  c.arg[2] = displayFormat;
  c.arg[3] = backBufferFormat;
  c.arg[4] = static_cast<DWORD>(windowed);
  return c.result = Direct3DBase::CheckDeviceType(adapter, type, displayFormat, backBufferFormat, windowed);
}

HRESULT RecordingDirect3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                             D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
  RecordedCall& c = log_.Add(Call::kCheckDeviceFormat);
  c.arg[0] = adapter;
  c.arg[1] = type;
  c.arg[2] = adapterFormat;
  c.arg[3] = usage;
  c.arg[4] = resourceType;
  c.arg[5] = checkFormat;
  return c.result = Direct3DBase::CheckDeviceFormat(adapter, type, adapterFormat, usage, resourceType, checkFormat);
}

HRESULT RecordingDirect3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat,
                                                      BOOL windowed, D3DMULTISAMPLE_TYPE multiSampleType) {
  RecordedCall& c = log_.Add(Call::kCheckDeviceMultiSampleType);
  c.arg[0] = adapter;
  c.arg[1] = type;
  c.arg[2] = surfaceFormat;
  c.arg[3] = static_cast<DWORD>(windowed);
  c.arg[4] = multiSampleType;
  return c.result = Direct3DBase::CheckDeviceMultiSampleType(adapter, type, surfaceFormat, windowed, multiSampleType);
}

HRESULT RecordingDirect3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                                  D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) {
  RecordedCall& c = log_.Add(Call::kCheckDepthStencilMatch);
  c.arg[0] = adapter;
  c.arg[1] = type;
  c.arg[2] = adapterFormat;
  c.arg[3] = renderTargetFormat;
  c.arg[4] = depthStencilFormat;
  return c.result = Direct3DBase::CheckDepthStencilMatch(adapter, type, adapterFormat, renderTargetFormat,
                                                         depthStencilFormat);
}

HRESULT RecordingDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                        D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device) {
  RecordedCall& c = log_.Add(Call::kCreateDevice);
  c.arg[0] = adapter;
  c.arg[1] = type;
  c.arg[2] = static_cast<DWORD>(focusWindow);
  c.arg[3] = behaviorFlags;
  // The parameters are copied before any check, so a refused creation still shows what was asked
  // for.
  if (params) {
    c.payload = static_cast<UINT>(log_.params.size());
    log_.params.push_back(*params);
  }
  HRESULT hr = device ? CheckCreation(adapter, type, params) : D3DERR_INVALIDCALL;
  // The test's answer is asked for only once CheckCreation has accepted the request. A failure
  // code from it becomes the result, and no device is made.
  if (SUCCEEDED(hr) && createAnswer_) hr = createAnswer_(*params, behaviorFlags);
  auto* made = SUCCEEDED(hr) ? new RecordingDevice(*params, adapters_[adapter].caps, adapters_[adapter]) : nullptr;
  if (made) {
    made->AddRef();  // the object's own reference, so tests can look after the code under test let go
    // The previous device loses only the object's reference; it lives on if the code under test
    // still holds its own.
    if (last_) last_->Release();
    last_ = made;
  }
  // A failed creation stores null here, so the caller never keeps a stale pointer.
  if (device) *device = made;
  // back() is still this call's record only because nothing has been added to the object's log
  // since the Add above.
  log_.calls.back().result = hr;
  return hr;
}

// >>factory

ScopedRecordingDirect3D::ScopedRecordingDirect3D(RecordingSetup setup)
    : object(new RecordingDirect3D(std::move(setup))) {
  // The lambda captures the object's pointer and not the guard, and takes a reference per call,
  // which the receiver must release.
  RecordingDirect3D* shared = object;
  previous_ = SetDirect3DFactory([shared](UINT) -> IDirect3D8* {
    shared->AddRef();
    return shared;
  });
}

ScopedRecordingDirect3D::~ScopedRecordingDirect3D() {
  // The old factory returns first, so Direct3DCreate8 can no longer hand out the object once the
  // guard's reference is gone.
  SetDirect3DFactory(std::move(previous_));
  object->Release();
}

}  // namespace d3d8
