// mediagen OUTDIR: writes the whole media tree below OUTDIR.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/mediagen/media_tree.h"

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: mediagen OUTDIR\n");
    return 2;
  }
  return mediagen::GenerateMediaTree(argv[1]) ? 0 : 1;
}
