#include "fuzz/fuzz_support.h"

#include "player/modules.h"

namespace orvel::fuzz {

void registerPlayerModules() {
  static const bool done = [] {
    orvel::player::registerModules();
    return true;
  }();
  (void)done;
}

}  // namespace orvel::fuzz
