// The command line a screen-saver host writes, the options for the stored
// settings, and the two texts that must agree with them: the settings page
// for the host's settings tool (oceloft.xml) and the manual (oceloft.6).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "aquarium/aquarium_saver.h"
#include "shell/run_options.h"
#include "shell/saver_settings.h"

namespace {

// Puts the program name in front, as a real command line has it; the vector is taken by value so
// that the insertion stays local. No null entry closes the array, so the count is the only limit.
ParsedArguments Parse(std::vector<const char*> argv) {
  argv.insert(argv.begin(), "oceloft");
  return ParseArguments(static_cast<int>(argv.size()), argv.data());
}

// A file that cannot be opened gives an empty string and no error, which is why the callers assert
// that the text is not empty.
std::string ReadText(const char* path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(HostOptions, RootAndWindowIdInEverySpelling) {
  // What one command line should give: the host options taken out of it, and in switches the
  // arguments left for the saver, without the program name.
  struct Case {
    std::vector<const char*> argv;
    bool root, windowGiven;
    HWND window;
    std::vector<std::string> switches;
  };
  // Window ids come in hexadecimal or decimal, with the value in the next word or after an equals
  // sign; 2097153 is 0x200001 again. The 0x42 after /p belongs to that switch, so it passes on as
  // text and does not count as a window given.
  const Case cases[] = {
      {{"--root"}, true, false, 0, {}},
      {{"-root"}, true, false, 0, {}},
      {{"--window-id", "0x200001"}, false, true, 0x200001, {}},
      {{"-window-id", "2097153"}, false, true, 2097153, {}},
      {{"--window-id=0X2aB"}, false, true, 0x2AB, {}},
      // The settings tool appends its window to the command of the list.
      {{"--root", "--show-fps", "--window-id", "0x1a00007"}, true, true, 0x1A00007, {}},
      // The screen-saver switches pass on untouched.
      {{"-root", "/s"}, true, false, 0, {"/s"}},
      {{"/p", "0x42"}, false, false, 0, {"/p", "0x42"}},
      {{"-s", "-root"}, true, false, 0, {"-s"}},
  };
  for (const Case& c : cases) {
    const ParsedArguments parsed = Parse(c.argv);
    ASSERT_EQ(parsed.outcome, ParsedArguments::Run) << c.argv[0] << ": " << parsed.problem;
    EXPECT_EQ(parsed.options.host.root, c.root) << c.argv[0];
    EXPECT_EQ(parsed.options.host.windowGiven, c.windowGiven) << c.argv[0];
    EXPECT_EQ(parsed.options.host.window, c.window) << c.argv[0];
    // The program name stays first in saverArguments, so the comparison starts at the second
    // entry.
    std::vector<std::string> switches(parsed.saverArguments.begin() + 1, parsed.saverArguments.end());
    EXPECT_EQ(switches, c.switches) << c.argv[0];
  }
}

TEST(HostOptions, BadWindowIdsAreUsageErrorsThatSayWhy) {
  // Refused in turn: no value, the null window, a prefix without digits, a sign, a word, a
  // trailing space, 2^32 (one more than 32 bits hold), an empty value, and a value for a switch
  // that takes none.
  const std::vector<std::vector<const char*>> bad = {
      {"--window-id"},        {"--window-id", "0"},   {"--window-id", "0x"},          {"--window-id", "-5"},
      {"-window-id", "fish"}, {"--window-id", "12 "}, {"--window-id", "0x100000000"}, {"--window-id="},
      {"--root=1"},
  };
  for (const auto& argv : bad) {
    const ParsedArguments parsed = Parse(argv);
    EXPECT_EQ(parsed.outcome, ParsedArguments::BadUsage) << argv.back();
    // Skips one or two dashes and looks for the first four letters of the option name, "wind" or
    // "root", so the message must name the option but may spell the dashes either way.
    EXPECT_NE(parsed.problem.find(argv[0][1] == '-' ? argv[0] + 2 : argv[0] + 1, 0, 4), std::string::npos)
        << parsed.problem;
  }
}

TEST(HostOptions, TheWindowGivenThenTheHostsVariableThenTheRoot) {
  std::string problem;
  HostRequest root;
  root.root = true;
  // The second argument is the text of the host's variable, null when it is not set, and the third
  // is the root window. An empty variable counts as not set, so both calls give the root; 6291464
  // is 0x600008 in decimal.
  EXPECT_EQ(ChooseHostWindow(root, nullptr, 0x1EE, problem), 0x1EEu);
  EXPECT_EQ(ChooseHostWindow(root, "", 0x1EE, problem), 0x1EEu);
  EXPECT_EQ(ChooseHostWindow(root, "0x600008", 0x1EE, problem), 0x600008u);
  EXPECT_EQ(ChooseHostWindow(root, "6291464", 0x1EE, problem), 6291464u);
  // Checked before the failing call below, because all the calls share this one string.
  EXPECT_TRUE(problem.empty());
  // A variable that is set but unreadable gives 0 and a message; it does not fall back to the root
  // window.
  EXPECT_EQ(ChooseHostWindow(root, "window", 0x1EE, problem), 0u);
  EXPECT_NE(problem.find("XSCREENSAVER_WINDOW"), std::string::npos);
  HostRequest given = root;
  given.windowGiven = true;
  // A window from the command line wins over a readable variable and over the root, although root
  // is still set in this request.
  given.window = 0x77;
  EXPECT_EQ(ChooseHostWindow(given, "0x600008", 0x1EE, problem), 0x77u);
}

TEST(SettingOptions, EveryStoredSettingForOneRun) {
  // Mixes the forms an option can take: a flag, its --no- form, a value in the next word and a
  // value after an equals sign. --video-mode fills two settings, so 1024x768 must give both Width
  // and Height.
  const ParsedArguments parsed = Parse({"--show-fps", "--no-exit-on-mouse-move", "--no-show-time", "--no-music",
                                        "--no-sfx", "--music-volume", "55", "--video-mode", "1024x768",
                                        "--bit-count=16", "--fsaa", "4", "--no-use-desktop-settings", "--clock-24h",
                                        "--gamma", "150", "--no-bubbles", "--use-desktop", "--no-underwater"});
  ASSERT_EQ(parsed.outcome, ParsedArguments::Run) << parsed.problem;
  SaverSettings settings = kDefaultSettings;
  ApplySettingOverrides(parsed.options.settings, settings);
  EXPECT_TRUE(settings.ShowFPS);
  EXPECT_FALSE(settings.ExitOnMouseMove);
  EXPECT_FALSE(settings.ShowTime);
  EXPECT_FALSE(settings.Music);
  EXPECT_FALSE(settings.SFX);
  EXPECT_EQ(settings.MusicVolume, 55u);
  EXPECT_EQ(settings.Width, 1024u);
  EXPECT_EQ(settings.Height, 768u);
  EXPECT_EQ(settings.BitCount, 16u);
  EXPECT_EQ(settings.FSAA, 4u);
  EXPECT_FALSE(settings.UseDesktopSettings);
  EXPECT_TRUE(settings.DigClock_24H);
  EXPECT_EQ(settings.GmCntrl, 150);
  // The three scene switches are not part of SaverSettings and have a function of their own. Each
  // starts at the opposite of what the command line asks, so every check below proves a change.
  bool bubbles = true, desktop = false, underwater = true;
  ApplySceneSwitchOverrides(parsed.options.settings, bubbles, desktop, underwater);
  EXPECT_FALSE(bubbles);
  EXPECT_TRUE(desktop);
  EXPECT_FALSE(underwater);
  // What is not given stays as stored.
  SaverSettings untouched = kDefaultSettings;
  untouched.GmCntrl = 77;
  // Only --show-fps is given, so the stored gamma of 77 and the default volume must come through
  // unchanged.
  ApplySettingOverrides(Parse({"--show-fps"}).options.settings, untouched);
  EXPECT_EQ(untouched.GmCntrl, 77);
  EXPECT_EQ(untouched.MusicVolume, kDefaultSettings.MusicVolume);
}

TEST(SettingOptions, ValuesOutsideTheDialogsRangesAreRefused) {
  // The numbers sit just outside what is allowed: volume below 1 or above 100, gamma below 10 or
  // above 200, samples of 1 or 17. A video mode needs both its sides, a flag takes no value, and
  // an option with a value has no --no- form. 1e2 would be 100, well within the gamma range, but
  // numbers must be written in plain digits.
  const std::vector<std::vector<const char*>> bad = {
      {"--music-volume", "0"}, {"--music-volume", "101"}, {"--gamma", "9"},   {"--gamma", "201"},
      {"--bit-count", "24"},   {"--fsaa", "1"},           {"--fsaa", "17"},   {"--width", "0"},
      {"--video-mode", "800"}, {"--video-mode", "x600"},  {"--show-fps=yes"}, {"--music-volume"},
      {"--gamma", "1e2"},      {"--no-music-volume"},
  };
  for (const auto& argv : bad) {
    const ParsedArguments parsed = Parse(argv);
    EXPECT_EQ(parsed.outcome, ParsedArguments::BadUsage) << argv[0];
    EXPECT_FALSE(parsed.problem.empty());
  }
}

// One control of oceloft.xml: its switch (with % for a slider's value) and
// the attributes that matter here.
struct PageControl {
  std::string kind, text;  // kind: arg, arg-set or arg-unset
  // Keyed by attribute name, with the values as they stand in the page: character entities are not
  // decoded.
  std::map<std::string, std::string> attributes;
};

// Finds the controls with two regular expressions and not an XML parser: the first picks out a
// tag, the second takes its name="value" pairs. A tag may run over several lines, but a > inside a
// value would end it early.
std::vector<PageControl> ReadSettingsPage(const std::string& page) {
  std::vector<PageControl> controls;
  const std::regex tag("<(number|boolean|option)\\b([^>]*)>");
  const std::regex attribute("([a-z_-]+)=\"([^\"]*)\"");
  for (auto t = std::sregex_iterator(page.begin(), page.end(), tag); t != std::sregex_iterator(); ++t) {
    PageControl control;
    // A named copy, because the iterator below refers to the string it searches and that string
    // has to outlive the loop.
    const std::string body = (*t)[2];
    for (auto a = std::sregex_iterator(body.begin(), body.end(), attribute); a != std::sregex_iterator(); ++a) {
      control.attributes[(*a)[1]] = (*a)[2];
    }
    // The three kinds are tried in this order; should an element carry more than one, the last one
    // found is kept.
    for (const char* kind : {"arg", "arg-set", "arg-unset"}) {
      if (control.attributes.count(kind)) {
        control.kind = kind;
        control.text = control.attributes[kind];
      }
    }
    // An element without a switch writes nothing to the command line, so there is nothing to check
    // against the options.
    if (!control.kind.empty()) controls.push_back(control);
  }
  return controls;
}

// Looks up an option by the first word of a control's switch. An unknown name gives an empty entry
// whose option pointer is null, which the caller tests for; it is static so that the returned
// reference stays valid.
const SettingOption& OptionOf(const std::string& name) {
  for (const SettingOption& option : SettingOptionTable()) {
    if (name == option.option) return option;
  }
  static const SettingOption none{};
  return none;
}

// The stored default of a setting, read back through the options: what
// the record holds when nothing overrides it.
DWORD DefaultOf(StoredSetting setting) {
  SaverSettings settings = kDefaultSettings;
  // Thirteen of the sixteen settings are in SaverSettings; these three come from the scene
  // switches. A bool becomes 0 or 1 in the return value, the form the page test compares with.
  bool bubbles = kDefaultSceneSwitches.bubblesOn, desktop = kDefaultSceneSwitches.useDesktop,
       underwater = kDefaultSceneSwitches.underwaterOn;
  switch (setting) {
    case StoredSetting::ShowFPS: return settings.ShowFPS;
    case StoredSetting::ExitOnMouseMove: return settings.ExitOnMouseMove;
    case StoredSetting::ShowTime: return settings.ShowTime;
    case StoredSetting::Music: return settings.Music;
    case StoredSetting::SFX: return settings.SFX;
    case StoredSetting::MusicVolume: return settings.MusicVolume;
    case StoredSetting::Width: return settings.Width;
    case StoredSetting::Height: return settings.Height;
    case StoredSetting::BitCount: return settings.BitCount;
    case StoredSetting::FSAA: return settings.FSAA;
    case StoredSetting::UseDesktopSettings: return settings.UseDesktopSettings;
    case StoredSetting::DigClock_24H: return settings.DigClock_24H;
    case StoredSetting::GmCntrl: return settings.GmCntrl;
    case StoredSetting::BubblesOn: return bubbles;
    case StoredSetting::UseDesktop: return desktop;
    case StoredSetting::UWEffOn: return underwater;
  }
  // Reached only by a value outside the enumeration. The switch has no default label, so a
  // compiler that warns about unhandled enumerators can point out a new setting.
  return 0;
}

// Every control of the page writes an option the saver takes; sliders have
// the dialog's ranges and defaults; a check box that is off by default sets
// a flag that is off by default, and the other way round; the sixteen
// settings are all on the page.
TEST(SettingsPage, MatchesTheOptionsAndTheDialog) {
  const std::string page = ReadText(OCELOFT_SETTINGS_PAGE);
  ASSERT_FALSE(page.empty()) << OCELOFT_SETTINGS_PAGE;
  EXPECT_NE(page.find("<command arg=\"--root\"/>"), std::string::npos);
  const std::vector<PageControl> controls = ReadSettingsPage(page);
  // If the page's layout no longer suited the regular expressions, few or no controls would be
  // found; the test stops here and does not go on with a short list.
  ASSERT_GT(controls.size(), 10u);
  // Marks each setting that some control's switch changes; the loop at the end wants every entry
  // true.
  std::array<bool, kStoredSettingCount> covered{};
  for (const PageControl& control : controls) {
    std::string text = control.text;
    if (control.kind == "arg") {
      const std::string name = text.substr(0, text.find(' '));
      const SettingOption& option = OptionOf(name);
      ASSERT_NE(option.option, nullptr) << name;
      // Limits and defaults are compared as text, so the page must write them as plain decimal
      // numbers. A missing attribute makes at() throw, which fails the test as well.
      EXPECT_EQ(control.attributes.at("low"), std::to_string(option.low)) << name;
      EXPECT_EQ(control.attributes.at("high"), std::to_string(option.high)) << name;
      EXPECT_EQ(control.attributes.at("default"), std::to_string(DefaultOf(option.setting))) << name;
      // Turns the slider's pattern into a real command line: with a default of 50, "--music-volume
      // %" becomes "--music-volume 50". A slider's own default must therefore be a value the
      // parser accepts.
      text.replace(text.find('%'), 1, control.attributes.at("default"));
    }
    std::vector<std::string> words;
    std::istringstream split(text);
    for (std::string word; split >> word;) words.push_back(word);
    // Filled in a second pass, once words is complete: adding a word can move the strings, and
    // pointers taken earlier would then be invalid.
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    const ParsedArguments parsed = Parse(argv);
    ASSERT_EQ(parsed.outcome, ParsedArguments::Run) << text << ": " << parsed.problem;
    for (int s = 0; s < kStoredSettingCount; ++s) {
      // Empty when the command line did not give this setting. The same index picks the entry in
      // SettingOptionTable, so both must keep one order.
      const auto& value = parsed.options.settings.values[s];
      if (!value) continue;
      covered[s] = true;
      if (control.kind == "arg-set" || control.kind == "arg-unset") {
        const SettingOption& option = SettingOptionTable()[s];
        // A null valueName marks a plain flag. Options that take a value are left out here,
        // because their defaults are not limited to 0 and 1.
        if (option.valueName == nullptr) {
          // The box unchecked (arg-set) or checked (arg-unset) is the default.
          EXPECT_EQ(DefaultOf(option.setting), control.kind == "arg-set" ? 0u : 1u) << text;
          // A switch that only repeated the default would make the control useless: for a flag
          // that is off by default, the value parsed must be 1.
          EXPECT_NE(*value, DefaultOf(option.setting)) << text;
        }
      }
    }
  }
  for (int s = 0; s < kStoredSettingCount; ++s) {
    EXPECT_TRUE(covered[s]) << SettingOptionTable()[s].registryName << " is not on the settings page";
  }
}

// Every option --help names is in the manual.
TEST(Manual, NamesEveryOptionOfTheHelp) {
  std::string manual = ReadText(OCELOFT_MANUAL);
  ASSERT_FALSE(manual.empty()) << OCELOFT_MANUAL;
  // The manual's source writes a hyphen as a backslash and a hyphen; with the backslashes gone,
  // \-\-root reads as --root and a plain search finds it.
  manual = std::regex_replace(manual, std::regex("\\\\-"), "-");
  char* text = nullptr;
  std::size_t size = 0;
  // Gives PrintHelp a stream that writes to memory. The pointer and the size are sure to be up to
  // date only after a flush or a close, so the string is built after fclose; the buffer then
  // belongs to the caller, who frees it.
  std::FILE* out = open_memstream(&text, &size);
  PrintHelp(out, "oceloft");
  std::fclose(out);
  const std::string help(text, size);
  std::free(text);
  // Two dashes, then a letter or digit, then letters, digits and hyphens, so --clock-24h matches
  // whole and an equals sign or a space ends the name.
  const std::regex option("--[a-z0-9][a-z0-9-]*");
  int seen = 0;
  for (auto o = std::sregex_iterator(help.begin(), help.end(), option); o != std::sregex_iterator(); ++o, ++seen) {
    EXPECT_NE(manual.find(o->str()), std::string::npos) << o->str() << " is not in the manual";
  }
  // Without this, an empty help text would pass the loop unnoticed. An option that the help names
  // twice counts twice.
  EXPECT_GT(seen, 30);
  // Names that are not options and that the loop above would not look for, but which the manual
  // must mention too.
  for (const char* word : {"XSCREENSAVER_WINDOW", "registry.reg", "Saver_Log.txt", "SIGTERM", "~/.xscreensaver"}) {
    EXPECT_NE(manual.find(word), std::string::npos) << word;
  }
}

}  // namespace
