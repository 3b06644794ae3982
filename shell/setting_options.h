// The sixteen stored settings as options for one run, in the style of the
// X screen-saver hosts' own savers: "--show-fps" and "--no-show-fps" for a
// flag, "--music-volume 50" for a number. A value given here replaces the
// stored one for this run only; nothing is written. The host's settings
// tool (oceloft.xml) writes exactly these options.
#pragma once

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/win32/win32.h"

struct SaverSettings;

// The settings in the order of the registry's value names.
enum class StoredSetting {
  ShowFPS,
  ExitOnMouseMove,
  ShowTime,
  Music,
  SFX,
  MusicVolume,
  Width,
  Height,
  BitCount,
  FSAA,
  UseDesktopSettings,
  DigClock_24H,
  GmCntrl,
  BubblesOn,
  UseDesktop,
  UWEffOn,
};
constexpr int kStoredSettingCount = 16;

struct SettingOption {
  StoredSetting setting;
  const char* registryName;  // the value's name under the settings key
  const char* option;        // "--show-fps"; a flag also has "--no-" + the rest
  const char* valueName;     // "N" for a number, null for a flag
  DWORD low, high;           // a number's range (both ends included)
  const char* help;
};

// Every option, one per stored setting, in StoredSetting order.
const std::array<SettingOption, kStoredSettingCount>& SettingOptionTable();

// What the command line gave: flags as 0 or 1, numbers as given.
struct SettingOverrides {
  std::array<std::optional<DWORD>, kStoredSettingCount> values;
  const std::optional<DWORD>& operator[](StoredSetting s) const { return values[static_cast<int>(s)]; }
};

// When `name` (without any "=value") is one of the options, takes it into
// `overrides` and returns how many arguments it used: 1, or 2 when its
// value was the next argument (`next`, null at the end). 0 when it is not
// one; -1 with `problem` set when its value is missing or out of range.
int TakeSettingOption(const std::string& name, const std::string* attachedValue, const char* next,
                      SettingOverrides& overrides, std::string& problem);

// The thirteen values of the record that the overrides replace.
void ApplySettingOverrides(const SettingOverrides& overrides, SaverSettings& settings);
// The aquarium's three switches.
void ApplySceneSwitchOverrides(const SettingOverrides& overrides, bool& bubblesOn, bool& useDesktop,
                               bool& underwaterOn);

// The options' part of --help.
void PrintSettingOptionsHelp(std::FILE* out);
