// The whole life of the process around one application object: our own
// options first, then the screen-saver command line rebuilt from what is
// left, then the object's start-up and run. Returns the exit status.
#pragma once

class ScreenSaverBase;

int RunSaverProcess(ScreenSaverBase& saver, int argc, char** argv);
