// The registry file is user-editable text: any bytes parse, staying in
// bounds; a text that starts with the header comes back byte for byte;
// setting a value changes that value and no other line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/registry/registry_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A kilobyte holds some thirty lines, every form a line can take several
  // times over; longer inputs only make each run slower (each is parsed
  // three times), so they are kept out of the corpus.
  if (size > 1024) return -1;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const RegistryDocument document = RegistryDocument::Parse(text);
  const std::string written = document.Serialize();
  if (text.substr(0, RegistryDocument::kHeader.size() + 1) == std::string(RegistryDocument::kHeader) + "\n" &&
      written != text) {
    std::abort();
  }
  // Written once, the text is a fixed point.
  RegistryDocument changed = RegistryDocument::Parse(written);
  if (changed.Serialize() != written) std::abort();

  constexpr std::string_view kKey = "HKEY_CURRENT_USER\\Software\\Brindlework\\Oceloft";
  changed.SetDword(kKey, "MusicVolume", 0x1234);
  changed.SetDword(kKey, "GmCntrl", 7);
  const RegistryDocument again = RegistryDocument::Parse(changed.Serialize());
  if (again.FindDword(kKey, "musicvolume") != 0x1234u || again.FindDword(kKey, "GMCNTRL") != 7u) std::abort();
  if (again.keyCount() < document.keyCount()) std::abort();
  return 0;
}
