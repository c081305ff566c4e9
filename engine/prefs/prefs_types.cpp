// engine.Prefs: the process-wide preferences store as scripts see it.
#include "engine/meta/builder.h"
#include "engine/prefs/prefs.h"

namespace engine {

namespace {
// An empty tag: the builder needs a C++ type to register the class under, and since the methods
// below are static, nothing here creates one.
struct PrefsApi {};
}  // namespace

// The lambdas call Prefs::shared() at the moment a script calls them and never keep the reference,
// because close() invalidates earlier ones and open() replaces the store. A script call made
// before open() therefore opens "./prefs.sqlite".
void registerPrefsTypes(meta::Registry& r) {
  using meta::arg;
  // The default arguments are spelled out here because lambdas carry none of those declared in
  // prefs.h; keep 0, 0.0f and the empty string equal on both sides.
  meta::ClassBuilder<PrefsApi>(r, "engine.Prefs")
      .staticMethod("GetInt", [](const std::string& key, int def) { return Prefs::shared().getInt(key, def); },
                    {arg("key"), arg("defaultValue", 0)})
      .staticMethod("GetFloat", [](const std::string& key, float def) { return Prefs::shared().getFloat(key, def); },
                    {arg("key"), arg("defaultValue", 0.0f)})
      .staticMethod("GetString",
                    [](const std::string& key, const std::string& def) { return Prefs::shared().getString(key, def); },
                    {arg("key"), arg("defaultValue", std::string())})
      .staticMethod("SetInt", [](const std::string& key, int v) { Prefs::shared().setInt(key, v); },
                    {arg("key"), arg("value")})
      .staticMethod("SetFloat", [](const std::string& key, float v) { Prefs::shared().setFloat(key, v); },
                    {arg("key"), arg("value")})
      .staticMethod("SetString",
                    [](const std::string& key, const std::string& v) { Prefs::shared().setString(key, v); },
                    {arg("key"), arg("value")})
      .staticMethod("HasKey", [](const std::string& key) { return Prefs::shared().hasKey(key); }, {arg("key")})
      .staticMethod("DeleteKey", [](const std::string& key) { Prefs::shared().deleteKey(key); }, {arg("key")})
      .staticMethod("DeleteAll", [] { Prefs::shared().deleteAll(); })
      // Every write is already durable; kept for scripts that call it.
      .staticMethod("Save", [] {});
}

}  // namespace engine
