/*
 * Turns command-line arguments into optional numbers and later lays them over settings already
 * loaded. One table drives both the parsing and the help text. TakeSettingOption matches one
 * argument against that table, checks its value and stores it in the slot for its setting. The two
 * Apply functions then copy just the filled slots, so they must run after the stored values have
 * been read. The table's rows must stay in StoredSetting order, because the video-mode parser
 * indexes it by enum value.
 */
#include "shell/setting_options.h"

#include <cerrno>
#include <cstdlib>

#include "shell/saver_settings.h"

namespace {

// Fills the range columns of flag rows, which are never read: a flag returns before any number is
// parsed.
constexpr DWORD kFlag = 0;

using enum StoredSetting;

// Ranges are those of the configuration dialog where it has one (volume,
// gamma); the display mode's numbers only pick among the modes on offer,
// as the stored ones do, and fall back in the same way.
constexpr std::array<SettingOption, kStoredSettingCount> kOptions = {{
    {ShowFPS, "ShowFPS", "--show-fps", nullptr, kFlag, kFlag, "the frames-per-second counter"},
    {ExitOnMouseMove, "ExitOnMouseMove", "--exit-on-mouse-move", nullptr, kFlag, kFlag,
     "moving the mouse ends the saver (not in a host's window)"},
    {ShowTime, "ShowTime", "--show-time", nullptr, kFlag, kFlag, "the clock"},
    {Music, "Music", "--music", nullptr, kFlag, kFlag, "the music"},
    {SFX, "SFX", "--sfx", nullptr, kFlag, kFlag, "the sound of the water"},
    {MusicVolume, "MusicVolume", "--music-volume", "N", 1, 100, "master volume, 1 to 100"},
    {Width, "Width", "--width", "N", 1, 16384, "display-mode width in pixels"},
    {Height, "Height", "--height", "N", 1, 16384, "display-mode height in pixels"},
    {BitCount, "BitCount", "--bit-count", "N", 16, 32, "display-mode colour depth, 16 or 32"},
    {FSAA, "FSAA", "--fsaa", "N", 0, 16, "antialiasing samples, 0 (none) or 2 to 16"},
    {UseDesktopSettings, "UseDesktopSettings", "--use-desktop-settings", nullptr, kFlag, kFlag,
     "the desktop's resolution instead of the display mode"},
    {DigClock_24H, "DigClock_24H", "--clock-24h", nullptr, kFlag, kFlag, "a 24-hour clock instead of 12 hours"},
    {GmCntrl, "GmCntrl", "--gamma", "N", 10, 200, "gamma in percent, 10 to 200"},
    {BubblesOn, "BubblesOn", "--bubbles", nullptr, kFlag, kFlag, "the rising bubbles"},
    {UseDesktop, "UseDesktop", "--use-desktop", nullptr, kFlag, kFlag, "the desktop's picture as the background"},
    {UWEffOn, "UWEffOn", "--underwater", nullptr, kFlag, kFlag, "the desktop seen through rippling water"},
}};

// Refuses what a plain range lets through: 24 lies within 16 to 32 but is no bit count on offer,
// and 1 lies within 0 to 16 but is no sample count.
bool ValidNumber(StoredSetting setting, DWORD value) {
  if (setting == BitCount) return value == 16 || value == 32;
  if (setting == FSAA) return value != 1;
  return true;
}

// The first character must be a digit because strtoull itself accepts leading blanks and signs,
// and would wrap "-1" to a huge number. `value` can already be overwritten when the result is
// false, as with 24 for the bit count, so callers use it only on success.
bool ReadNumber(const std::string& text, const SettingOption& spec, DWORD& value) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
  // errno catches overflow, and the end check refuses trailing text such as "50%". The range is
  // compared before the cast, while the number still has its full width.
  if (errno != 0 || *end != '\0' || parsed < spec.low || parsed > spec.high) return false;
  value = static_cast<DWORD>(parsed);
  return ValidNumber(spec.setting, value);
}

// Tests whether a value is present, not whether it is nonzero: "--no-music" stores 0 and still
// replaces a stored 1. An empty slot leaves the field as it was.
template <typename Field>
void Take(const SettingOverrides& overrides, StoredSetting setting, Field& field) {
  if (const auto& value = overrides[setting]) field = static_cast<Field>(*value);
}

// "--video-mode WxH": Width and Height at once, as one entry of a list.
int TakeVideoMode(const std::string& name, const std::string* attachedValue, const char* next,
                  SettingOverrides& overrides, std::string& problem) {
  if (attachedValue == nullptr && next == nullptr) {
    problem = name + " needs a value";
    return -1;
  }
  // An attached value wins, and the next argument is then left for the caller to parse.
  const std::string value = attachedValue != nullptr ? *attachedValue : next;
  const std::size_t x = value.find('x');
  DWORD width = 0, height = 0;
  // "1024x768" splits at index 4 into "1024" and "768". "x600" fails on its empty width, and
  // "800x600x2" fails because the height part is "600x2".
  if (x == std::string::npos || !ReadNumber(value.substr(0, x), kOptions[static_cast<int>(Width)], width) ||
      !ReadNumber(value.substr(x + 1), kOptions[static_cast<int>(Height)], height)) {
    problem = "bad value for " + name + ": " + value + " (WIDTHxHEIGHT in pixels)";
    return -1;
  }
  // Stored only after both halves have passed, so a bad height never leaves a new width behind.
  overrides.values[static_cast<int>(Width)] = width;
  overrides.values[static_cast<int>(Height)] = height;
  return attachedValue != nullptr ? 1 : 2;
}

}  // namespace

const std::array<SettingOption, kStoredSettingCount>& SettingOptionTable() { return kOptions; }

// Options can be repeated: each success overwrites the slot, so the last one wins, also between
// --video-mode and --width or --height. On an error the slot keeps its earlier value.
int TakeSettingOption(const std::string& name, const std::string* attachedValue, const char* next,
                      SettingOverrides& overrides, std::string& problem) {
  if (name == "--video-mode") return TakeVideoMode(name, attachedValue, next, overrides, problem);
  for (const SettingOption& spec : kOptions) {
    std::optional<DWORD>& slot = overrides.values[static_cast<int>(spec.setting)];
    const std::string option = spec.option;
    if (spec.valueName == nullptr) {
      const bool on = name == option;
      // Dropping the two leading dashes turns "--music" into "--no-music".
      const bool off = name == "--no-" + option.substr(2);
      if (!on && !off) continue;
      if (attachedValue != nullptr) {
        problem = name + " takes no value";
        return -1;
      }
      slot = on ? 1 : 0;
      return 1;
    }
    if (name != option) continue;
    // The next argument is taken whatever it looks like: "--width --music" reports "--music" as a
    // bad value. An empty attached value, as in "--width=", is refused by ReadNumber.
    const std::string value = attachedValue != nullptr ? *attachedValue : (next != nullptr ? next : "");
    if (attachedValue == nullptr && next == nullptr) {
      problem = name + " needs a value";
      return -1;
    }
    DWORD number = 0;
    if (!ReadNumber(value, spec, number)) {
      problem = "bad value for " + name + ": " + value + " (" + spec.help + ")";
      return -1;
    }
    slot = number;
    // The caller skips this many arguments: "--music-volume=50" gives 1, "--music-volume 50" gives
    // 2.
    return attachedValue != nullptr ? 1 : 2;
  }
  return 0;
}

// Run calls this between LoadSettings and SelectSettingsMode, so that an overridden size or colour
// depth takes part in choosing the display mode.
void ApplySettingOverrides(const SettingOverrides& overrides, SaverSettings& settings) {
  Take(overrides, ShowFPS, settings.ShowFPS);
  Take(overrides, ExitOnMouseMove, settings.ExitOnMouseMove);
  Take(overrides, ShowTime, settings.ShowTime);
  Take(overrides, Music, settings.Music);
  Take(overrides, SFX, settings.SFX);
  Take(overrides, MusicVolume, settings.MusicVolume);
  Take(overrides, Width, settings.Width);
  Take(overrides, Height, settings.Height);
  Take(overrides, BitCount, settings.BitCount);
  Take(overrides, FSAA, settings.FSAA);
  Take(overrides, UseDesktopSettings, settings.UseDesktopSettings);
  Take(overrides, DigClock_24H, settings.DigClock_24H);
  Take(overrides, GmCntrl, settings.GmCntrl);
}

void ApplySceneSwitchOverrides(const SettingOverrides& overrides, bool& bubblesOn, bool& useDesktop,
                               bool& underwaterOn) {
  Take(overrides, BubblesOn, bubblesOn);
  Take(overrides, UseDesktop, useDesktop);
  Take(overrides, UWEffOn, underwaterOn);
}

void PrintSettingOptionsHelp(std::FILE* out) {
  std::fputs("\nSettings for this run only (they replace the stored ones without changing them):\n", out);
  for (const SettingOption& spec : kOptions) {
    std::string names = spec.option;
    if (spec.valueName == nullptr) {
      names += ", --no-" + names.substr(2);
    } else {
      names += std::string(" ") + spec.valueName;
    }
    // 34 is the width of the name column. "--show-fps, --no-show-fps" has 25 characters and shares
    // a line with its help; the pair for --use-desktop-settings has 49, so its help goes on the
    // next line, indented to the same column.
    if (names.size() > 34) {
      std::fprintf(out, "  %s\n  %-34s %s\n", names.c_str(), "", spec.help);
    } else {
      std::fprintf(out, "  %-34s %s\n", names.c_str(), spec.help);
    }
  }
  std::fprintf(out, "  %-34s %s\n", "--video-mode WxH", "--width W --height H in one");
}
