#include "sound/sound_resources.h"

namespace {

ResourceBytes FindEmbeddedResource(const char*, int) { return {}; }

SoundResourceLookup currentLookup = FindEmbeddedResource;

}  // namespace

ResourceBytes FindSoundResource(const char* type, int id) { return currentLookup(type, id); }

SoundResourceLookup SetSoundResourceLookup(SoundResourceLookup lookup) {
  const SoundResourceLookup previous = currentLookup;
  currentLookup = lookup != nullptr ? lookup : FindEmbeddedResource;
  return previous;
}
