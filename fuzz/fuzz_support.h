#pragma once
// Shared set-up of the fuzz targets: a quiet log and, for targets that build scene content, the
// player's registry of reflected types.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"

namespace orvel::fuzz {

inline std::string_view text(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Log lines are the expected outcome of bad input; printing them only slows the run.
inline void quietLog() { engine::Log::setStderrEnabled(false); }

// Every module the player registers (types, asset loaders), once.
void registerPlayerModules();

}  // namespace orvel::fuzz
