// Character files that are not what they claim: each kind is a load error naming the file, never
// an exception out of the loader. A number too large for a double is the case the fuzzer found.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/clip.h"
#include "engine/anim/skeleton.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

TEST(AnimBadFiles, TooLargeNumbersAndBrokenJsonAreLoadErrors) {
  using Load = std::function<bool(const std::string&, std::string*)>;
  const struct {
    const char* name;
    Load load;
  } kinds[] = {
      {"fuzz.anim", [](const std::string& t, std::string* e) { return AnimationClip::fromJsonText(t, "fuzz.anim", e) != nullptr; }},
      {"fuzz.controller",
       [](const std::string& t, std::string* e) { return AnimatorController::fromJsonText(t, "fuzz.controller", e) != nullptr; }},
      {"fuzz.skeleton",
       [](const std::string& t, std::string* e) {
         return SkeletonData::fromJsonText(t, "fuzz.skeleton", e, Texture2D::whiteTexture()) != nullptr;
       }},
  };
  for (const auto& kind : kinds) {
    for (const std::string text : {std::string("80821e05862285055748089742"), std::string(R"({"length": 1e999})"),
                                   std::string("{\"name\": \"x\""), std::string("")}) {
      std::string error;
      bool loaded = true;
      EXPECT_NO_THROW(loaded = kind.load(text, &error)) << kind.name << ": " << text;
      EXPECT_FALSE(loaded) << kind.name << ": " << text;
      EXPECT_NE(error.find(kind.name), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace engine
