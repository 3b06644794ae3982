// The one place the Ogg Vorbis decoder's implementation is compiled.
#include <stb_vorbis.h>
