// The saver's own settings saves, for bench/settings/killed_saves.sh:
//   settings_saver seed    a settings file with another program's key beside ours
//   settings_saver loop    the configuration dialog's OK (the saver's settings,
//                          then the aquarium's) again and again, each round one
//                          number in the four number values; "saved" on
//                          standard output after the first round
//   settings_saver once    one such save
//   settings_saver check   exit 0 when the file is whole, 1 (and why) when not
// The file is ${XDG_CONFIG_HOME}/oceloft/registry.reg, as for the saver.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "aquarium/aquarium_saver.h"
#include "platform/registry/registry_document.h"

namespace {

constexpr const char* kOurs = "HKEY_CURRENT_USER\\Software\\Brindlework\\Oceloft";
constexpr const char* kTheirs = "HKEY_CURRENT_USER\\Control Panel\\Desktop";
constexpr const char* kTheirLine = "\"Wallpaper\"=\"C:\\\\pics\\\\sea.bmp\"";

std::filesystem::path SettingsFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config == nullptr || config[0] == '\0') {
    std::fprintf(stderr, "settings_saver: set XDG_CONFIG_HOME to a folder of its own\n");
    std::exit(2);
  }
  return std::filesystem::path(config) / "oceloft" / "registry.reg";
}

void Save(AquariumSaver& saver, DWORD round) {
  saver.settings.Width = round;
  saver.settings.Height = round;
  saver.settings.BitCount = round;
  saver.settings.FSAA = round;
  saver.bubblesOn = round % 2 == 0;
  saver.SaveSettings(saver.settings);
  saver.SaveExtraSettings();
}

int Check() {
  std::ifstream in(SettingsFile(), std::ios::binary);
  if (!in) {
    std::puts("damaged: no file");
    return 1;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::size_t> skipped;
  const RegistryDocument document = RegistryDocument::Parse(text, &skipped);
  const char* fault = nullptr;
  if (text.rfind(RegistryDocument::kHeader, 0) != 0) {
    fault = "no header";
  } else if (!skipped.empty()) {
    fault = "a line that does not parse";
  } else if (text.empty() || text.back() != '\n') {
    fault = "cut off inside a line";
  } else if (!document.HasKey(kTheirs) || text.find(kTheirLine) == std::string::npos) {
    fault = "the other program's key lost";
  } else {
    const auto width = document.FindDword(kOurs, "Width");
    for (const char* name : {"Height", "BitCount", "FSAA"}) {
      if (!width || document.FindDword(kOurs, name) != width) fault = "values of different saves";
    }
    for (const char* name : {"ShowFPS", "GmCntrl", "MusicVolume", "BubblesOn", "UseDesktop", "UWEffOn"}) {
      if (!document.FindDword(kOurs, name)) fault = "a value missing";
    }
  }
  if (fault == nullptr) return 0;
  std::printf("damaged: %s\n", fault);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 2 ? argv[1] : "";
  const std::filesystem::path file = SettingsFile();
  if (mode == "seed") {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << RegistryDocument::kHeader << "\n\n[" << kTheirs << "]\n"
                                          << kTheirLine << "\n\n";
    AquariumSaver saver;
    Save(saver, 1);
    return Check();
  }
  if (mode == "loop") {
    AquariumSaver saver;
    for (DWORD round = 1;; ++round) {
      Save(saver, round);
      if (round == 1 && (std::fputs("saved\n", stdout) < 0 || std::fflush(stdout) != 0)) return 1;
    }
  }
  if (mode == "once") {
    AquariumSaver saver;
    Save(saver, 0);
    return 0;
  }
  if (mode == "check") return Check();
  std::fprintf(stderr, "usage: settings_saver seed|loop|once|check\n");
  return 2;
}
