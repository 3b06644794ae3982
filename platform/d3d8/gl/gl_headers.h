// OpenGL declarations for the GL device. The functions above 1.1 come from
// the dispatch library directly (GLVND exports every entry point), so no
// loader is needed.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
