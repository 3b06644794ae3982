// Why the last step of the Direct3D stand-in that failed did fail, in the
// words of the layer under it: which SDL, OpenGL or X call it was and what
// that call said. The Direct3D interface itself has only result codes, and
// a user shown "Could not initialize Direct3D" on Linux needs the real
// cause; the start-up error reporting prints it beside its message box.
// Each failure noted replaces the one before.
#pragma once

#include <string>

namespace d3d8 {

void NoteFailureCause(std::string cause);
// "" while nothing has failed.
std::string LastFailureCause();
// The cause and SDL's own last error: "WHAT: SDL's error".
void NoteSdlFailure(const std::string& what);

}  // namespace d3d8
