// The registry file is user-editable text: parsing any bytes must stay in
// bounds, and whatever parses must serialize to text that parses the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registry/registry_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto document = RegistryDocument::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!document) return 0;
  const std::string text = document->Serialize();
  const auto again = RegistryDocument::Parse(text);
  if (!again || again->Serialize() != text) std::abort();
  return 0;
}
