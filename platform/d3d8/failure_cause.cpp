/*
 * Keeps one failure text for the whole process under a mutex; readers get a copy, made while the
 * lock is held.
 */
#include "platform/d3d8/failure_cause.h"

#include <SDL2/SDL.h>

#include <mutex>

namespace d3d8 {

namespace {

struct Cause {
  std::mutex mutex;
  std::string text;
};

Cause& Last() {
  static Cause cause;
  return cause;
}

}  // namespace

void NoteFailureCause(std::string cause) {
  std::lock_guard<std::mutex> lock(Last().mutex);
  Last().text = std::move(cause);
}

std::string LastFailureCause() {
  std::lock_guard<std::mutex> lock(Last().mutex);
  return Last().text;
}

void NoteSdlFailure(const std::string& what) {
  // SDL keeps its error per thread, so call this on the failing thread.
  const char* said = SDL_GetError();
  NoteFailureCause(what + ": " + (said != nullptr && said[0] != '\0' ? said : "no reason given"));
}

}  // namespace d3d8
