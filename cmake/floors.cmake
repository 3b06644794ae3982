# The floors of the house, bottom first: each string is one floor, its
# rooms (folders) separated by blanks. A file may include its own room and
# any room on a floor below its own; never a floor above, never another
# room of its own floor. tests/house checks every #include against this
# list, and the top-level CMakeLists.txt adds the folders in this order.
# docs/architecture.md explains the floors.
set(OCELOFT_FLOORS
  # The platform: our stand-ins for the Windows interfaces. win32 is the
  # shared vocabulary; window and dialog sit over the stand-ins they use.
  "platform/win32"
  # The system's own services (clock, files, libraries, the quit signals),
  # which every stand-in above may use.
  "platform/system"
  "platform/audio platform/d3d8 platform/msgbox platform/registry platform/resources platform/screen"
  "platform/dialog platform/window"
  # What every floor above shares: math, binary readers and writers, the log.
  "core"
  # Resources, archives, textures; then the device and its helpers.
  "media"
  "graphics"
  # The parts a scene is made of, and the sound.
  "models overlay paths sound"
  # A scene over its parts.
  "scene"
  # The screen-saver framework, then the savers built on it.
  "shell"
  "aquarium"
  # Outside the program: the tools, the tests, the benchmarks.
  "tools/mediagen tools/rarpack"
  "tests"
  "bench")

# The rooms outside the program, which may use any floor below them.
set(OCELOFT_OUTSIDE_PROGRAM "^(tools|tests|bench)(/|$)")

# In the program only the platform includes the headers of the system
# libraries it wraps (SDL2, OpenGL and EGL, GTK and GDK, Xlib).
set(OCELOFT_PLATFORM_ONLY_HEADERS "SDL" "GL/" "EGL/" "gtk/" "gdk/" "X11/")
