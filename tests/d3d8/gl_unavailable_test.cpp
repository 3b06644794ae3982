// A machine where SDL cannot give a GL context: no Direct3D object, no crash.
#include "platform/d3d8/d3d8.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(GlUnavailableTest, Direct3DCreate8GivesNullWithoutVideo) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION), nullptr);
  EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION), nullptr);  // and stays so, without trying again
}
