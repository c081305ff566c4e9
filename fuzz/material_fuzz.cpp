// Material files: a shader by name and property values checked against its declarations.
#include <string>

#include "engine/content/resources.h"
#include "engine/render/material.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orvel::fuzz::quietLog();
  orvel::fuzz::registerPlayerModules();
  engine::content::Resources::setRoot(ORVEL_FUZZ_CONTENT_DIR);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto material = engine::Material::parse(orvel::fuzz::text(data, size), "fuzz.mat", &error);
  if (!material && error.empty()) __builtin_trap();
  engine::content::Resources::clearCache();
  return 0;
}
