#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Does nothing when every package is present; uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  libvorbis-dev libstb-dev libx11-dev libxext-dev libgtk-3-dev zlib1g-dev
  libjpeg62-turbo-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev clang-format
  xvfb xauth xdotool x11-utils imagemagick
  unar libarchive-tools p7zip-full sox python3-markdown
  # the desktops the saver is tried on: monitors (XRandR, Xinerama), the
  # cursor (XFIXES), window managers
  libxrandr-dev libxinerama-dev libxfixes-dev x11-xserver-utils xserver-xephyr twm fvwm icewm openbox
  # a suspend announced on the system bus (GDBus), tried on a private bus
  libglib2.0-dev dbus-daemon python3-gi
  # XScreenSaver, its GL hacks and the package tools: the host-mode tests
  # and the benchmarks run beside atlantis and glschool, which Debian 12
  # ships in xscreensaver-gl-extra, not in xscreensaver-gl
  xscreensaver xscreensaver-data xscreensaver-gl xscreensaver-gl-extra dpkg-dev
  # cpack finds the shared libraries the package depends on with file(1)
  file
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
