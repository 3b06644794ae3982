// The picture that covers the screen while the scene loads: drawn once over
// the whole viewport and presented twice, so that it stays up whichever
// buffer is shown. It also makes the four-vertex screen quad that the clock
// and counter later draw every glyph with.
#pragma once

#include "platform/d3d8/d3d8.h"

#include <functional>

class LogFile;
class VertexBufferPool;

// Shows the loading picture of media archive 452. `overlayQuad` receives
// the quad's slot; `flipParity` toggles at each Present and so ends as it
// began. A missing picture draws a white quad instead. Returns S_OK.
// `shown`, when given, is called once, right after the first Present.
HRESULT ShowLoadingScreen(IDirect3DDevice8* device, int& overlayQuad, UINT& flipParity, LogFile* log,
                          const std::function<void()>& shown = {});

// The same with the picture file (JPEG, TGA or BMP) handed in, or none
// (null), and the pool given.
HRESULT DrawLoadingScreen(IDirect3DDevice8* device, const void* picture, UINT pictureSize, int& overlayQuad,
                          UINT& flipParity, LogFile* log, VertexBufferPool& pool,
                          const std::function<void()>& shown = {});
