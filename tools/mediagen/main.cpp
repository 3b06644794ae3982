// mediagen OUTDIR: writes the whole media tree below OUTDIR.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/mediagen/gallery.h"
#include "tools/mediagen/media_tree.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--gallery") == 0) return mediagen::WriteGallery(argv[2]) ? 0 : 1;
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: mediagen OUTDIR | mediagen --gallery DIR\n");
    return 2;
  }
  return mediagen::GenerateMediaTree(argv[1]) ? 0 : 1;
}
