#include "platform/resources/resources.h"

#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

// Defined by the generated table when the program links oceloft_resources;
// a weak reference, so programs without it simply have no resources.
extern "C" const EmbeddedResourceTable oceloft_embedded_resources __attribute__((weak));

namespace {

const EmbeddedResourceTable* g_tableOverride = nullptr;

const EmbeddedResourceTable* ActiveTable() {
  if (g_tableOverride != nullptr) return g_tableOverride;
  return &oceloft_embedded_resources;  // null when the table is not linked
}

// Returns the first match in table order, so a later entry with the same type and id is never
// reached.
template <typename Matches>
const EmbeddedResource* FindEntry(UINT id, Matches typeMatches) {
  const EmbeddedResourceTable* table = ActiveTable();
  if (table == nullptr) return nullptr;
  for (std::size_t i = 0; i < table->count; ++i) {
    const EmbeddedResource& entry = table->entries[i];
    if (entry.id == id && typeMatches(entry)) return &entry;
  }
  return nullptr;
}

const EmbeddedResource* FindByName(const char* typeName, UINT id) {
  if (typeName == nullptr) return nullptr;
  return FindEntry(id, [typeName](const EmbeddedResource& entry) {
    return entry.typeName != nullptr && strcasecmp(entry.typeName, typeName) == 0;
  });
}

const EmbeddedResource* FindByNumber(UINT typeNumber, UINT id) {
  return FindEntry(id, [typeNumber](const EmbeddedResource& entry) {
    // A named entry never matches by number, whatever its typeNumber holds.
    return entry.typeName == nullptr && entry.typeNumber == typeNumber;
  });
}

ResourceBytes BytesOf(const EmbeddedResource* entry) {
  if (entry == nullptr) return {};
  return {entry->begin, static_cast<DWORD>(entry->end - entry->begin)};
}

// Stands for the executable; only its identity matters.
const char kModuleToken = 0;

}  // namespace

ResourceBytes FindEmbeddedResource(const char* typeName, UINT id) { return BytesOf(FindByName(typeName, id)); }

ResourceBytes FindEmbeddedResource(UINT typeNumber, UINT id) { return BytesOf(FindByNumber(typeNumber, id)); }

void SetResourceTableForTesting(const EmbeddedResourceTable* table) { g_tableOverride = table; }

void ReleaseEmbeddedResourcePages(const char* typeName, UINT id) {
  // A test's table may point at memory of its own, which this would wipe.
  if (g_tableOverride != nullptr) return;
  const EmbeddedResource* entry = FindByName(typeName, id);
  if (entry == nullptr) return;
  // The whole pages inside the resource: the executable's read-only data,
  // mapped from its file, so dropping them loses nothing.
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = (reinterpret_cast<std::uintptr_t>(entry->begin) + page - 1) & ~(page - 1);
  const auto end = reinterpret_cast<std::uintptr_t>(entry->end) & ~(page - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

HMODULE GetModuleHandleA(const char* name) {
  if (name != nullptr) return nullptr;
  return const_cast<char*>(&kModuleToken);
}

HRSRC FindResourceA(HMODULE, const char* name, const char* type) {
  // A pointer value below 0x10000 is an integer in disguise: MAKEINTRESOURCEA(7) arrives as
  // address 7 and becomes id 7. A null type is refused first, as it would otherwise pass for type
  // number 0.
  if (!IS_INTRESOURCE(name) || type == nullptr) return nullptr;
  const UINT id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
  if (IS_INTRESOURCE(type)) return FindByNumber(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(type)), id);
  return FindByName(type, id);
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) { return resource; }

const void* LockResource(HGLOBAL loaded) {
  if (loaded == nullptr) return nullptr;
  return static_cast<const EmbeddedResource*>(loaded)->begin;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
  if (resource == nullptr) return 0;
  return static_cast<DWORD>(resource->end - resource->begin);
}
