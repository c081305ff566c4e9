#pragma once

namespace orvel::player {

// Adds every library's reflected classes to the registry before the script host binds them.
void registerModules();

}  // namespace orvel::player
