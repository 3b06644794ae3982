// The entry point of `oceloft`.
#include "aquarium/aquarium_saver.h"
#include "shell/entry_point.h"

namespace {

// The application object has static storage for the life of the process.
AquariumSaver g_aquarium;

}  // namespace

int main(int argc, char** argv) { return RunSaverProcess(g_aquarium, argc, argv); }
