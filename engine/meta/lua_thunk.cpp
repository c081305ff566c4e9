/*
 * Holds the one marker address and hook table all callers share.
 */
#include "engine/meta/lua_thunk.h"

namespace engine::meta::lua {

const void* boxMarker() {
  static const char marker = 0;
  return &marker;
}

Hooks& hooks() {
  static Hooks h;
  return h;
}

}  // namespace engine::meta::lua
