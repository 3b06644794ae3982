/*
 * Checks two tables of fixed results: the gamma ramp built from a one-byte setting, and the
 * message for each error code. The ramp is tested at chosen settings for exact values and at all
 * 256 for shape. ReportError is then followed from code to message to both places it lands, the
 * log file and the error box.
 */
#include "core/log_file.h"
#include "graphics/adapter_list.h"
#include "graphics/render_device.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace {

// Entries 0, 1 and 255 of a ramp. The first two give start and slope, and the last shows that the
// line keeps that slope to the end.
struct GammaCase {
  BYTE setting;
  WORD first, second, top;
};

TEST(GammaRamp, FollowsTheSettingOnEveryChannel) {
  // Up to 100 the ramp starts at 0, so setting 10 ends at 76 * 255 = 19380. The cases above 100
  // are anchored at the top instead: entry 255 stays 65355 and the slope shrinks, which lifts the
  // dark end. For 200 the slope is 106, and 65355 - 106 * 255 = 38325.
  const GammaCase cases[] = {
      {100, 0, 256, 65280},    // straight
      {10, 0, 76, 19380},      // darker: slope 76
      {101, 585, 839, 65355},  // slope 254 up to 65355
      {200, 38325, 38431, 65355},
      {150, 65355 - 181 * 255, 65355 - 181 * 254, 65355},  // 256 - 75 = 181
      {155, 65355 - 173 * 255, 65355 - 173 * 254, 65355},  // 173.5 truncated
  };
  for (const GammaCase& c : cases) {
    SCOPED_TRACE(c.setting);
    D3DGAMMARAMP ramp = {};
    BuildGammaRamp(c.setting, ramp);
    EXPECT_EQ(ramp.red[0], c.first);
    EXPECT_EQ(ramp.red[1], c.second);
    EXPECT_EQ(ramp.red[255], c.top);
    for (int i = 0; i < 256; ++i) {
      // ASSERT ends the test at the first mismatch instead of printing up to 256 of them.
      ASSERT_EQ(ramp.green[i], ramp.red[i]);
      ASSERT_EQ(ramp.blue[i], ramp.red[i]);
    }
  }
}

// A wrapped 16-bit entry would show as a step down.
TEST(GammaRamp, RisesWithoutWrappingForAnySetting) {
  for (int g = 0; g < 256; ++g) {
    D3DGAMMARAMP ramp = {};
    BuildGammaRamp(static_cast<BYTE>(g), ramp);
    // Strictly greater, so a flat stretch fails too. Starting from 0, a slope of 257 just fits, as
    // 257 * 255 = 65535, while 258 would wrap the last entry to 254.
    for (int i = 1; i < 256; ++i) ASSERT_GT(ramp.red[i], ramp.red[i - 1]) << "setting " << g;
  }
}

struct ErrorCase {
  HRESULT code;
  const char* message;
};

TEST(ErrorMessage, EveryCodeHasItsLines) {
  // Codes are written as numbers, so renumbering a constant shows up here. They exceed the signed
  // range of HRESULT, hence the casts from unsigned. Unknown codes, and even 0, get the generic
  // text.
  const ErrorCase cases[] = {
      {static_cast<HRESULT>(0x82000001u),
       "Could not initialize Direct3D. You may\nwant to check that the latest version of\n"
       "DirectX is correctly installed on your\nsystem."},
      {static_cast<HRESULT>(0x82000003u), "Could not find any compatible Direct3D\ndevices."},
      {static_cast<HRESULT>(0x82000004u),
       "This program cannot run in a desktop\nwindow with the current display settings.\n"
       "Please change your desktop settings to a\n16- or 32-bit display mode and re-run this\nprogram."},
      {static_cast<HRESULT>(0x82000005u), "No hardware-accelerated Direct3D devices\nwere found."},
      {static_cast<HRESULT>(0x82000006u),
       "This program requires functionality that is\nnot available on your Direct3D hardware\naccelerator."},
      {static_cast<HRESULT>(0x82000007u), "Your Direct3D hardware accelerator cannot\nrender into a window."},
      {static_cast<HRESULT>(0x82000008u),
       "Your Direct3D hardware accelerator cannot\nrender into a window with the current\n"
       "desktop display settings."},
      {static_cast<HRESULT>(0x82000009u),
       "This program requires functionality that is\nnot available on your Direct3D hardware\n"
       "accelerator with the current desktop display\nsettings."},
      {static_cast<HRESULT>(0x8200000Au),
       "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned up."},
      {static_cast<HRESULT>(0x8200000Bu), "Could not load required media."},
      {static_cast<HRESULT>(0x8200000Cu), "Could not reset the Direct3D device."},
      {static_cast<HRESULT>(0x8007000Eu), "Not enough memory."},
      {static_cast<HRESULT>(0x8876017Cu), "Not enough video memory."},
      {E_FAIL, "Generic application error."},
      {static_cast<HRESULT>(0x82000002u), "Generic application error."},  // a gap in the table
      {0, "Generic application error."},
  };
  for (const ErrorCase& c : cases) {
    EXPECT_STREQ(ErrorMessage(c.code), c.message) << std::hex << c.code;
  }
}

TEST(ReportError, LogsTheMessageShowsTheErrorBoxAndReturnsTheCode) {
  TempDir dir;
  LogFile log;
  log.Open(dir.File("Saver_Log.txt").c_str());
  // Create is never called: reporting needs only the log, not a Direct3D object.
  AdapterList adapters;
  adapters.log = &log;

  testing::internal::CaptureStderr();
  // The code comes back unchanged, so a caller can report and return in one statement.
  EXPECT_EQ(adapters.ReportError(ErrObjectsNotReleased), ErrObjectsNotReleased);
  const std::string box = testing::internal::GetCapturedStderr();
  log.Close();

  EXPECT_NE(box.find("[Error!] A D3D object has a non-zero reference\ncount"), std::string::npos) << box;
  // The log uses carriage return and line feed where the box has a bare line feed, and the message
  // begins on a line of its own.
  EXPECT_NE(ReadWholeFile(dir.File("Saver_Log.txt"))
                .find("\r\nA D3D object has a non-zero reference\r\ncount (meaning things were not properly\r\n"
                      "cleaned up.\r\n"),
            std::string::npos);
}

}  // namespace
