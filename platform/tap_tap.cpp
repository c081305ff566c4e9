#include "platform/tap_tap.h"

#include <mutex>

#include "engine/core/log.h"
#include "engine/java/java.h"

namespace orvel {

namespace java = engine::java;

namespace {
std::mutex g_mutex;
std::shared_ptr<java::Proxy> g_callback;
}  // namespace

bool TapTap::Init() {
  if (!java::available()) {
    java::logUnavailableOnce("TapTap");
    return false;
  }
  auto callback = java::makeProxy(kCallbackInterface, [](std::string_view method, const std::vector<java::Value>&) {
    if (method == "onForumAppear") OnForumAppear();
    if (method == "onForumDisappear") OnForumDisappear();
    return java::Value{};
  });
  if (!callback) return false;
  if (!java::callStatic(kForumClass, "init", {java::currentActivity(), callback->object()})) return false;
  std::lock_guard lock(g_mutex);
  g_callback = std::move(callback);
  return true;
}

bool TapTap::IsInitialised() {
  std::lock_guard lock(g_mutex);
  return g_callback != nullptr;
}

bool TapTap::OpenForum(const std::string& appId, int orientation, const std::string& link, const std::string& language,
                       const std::string& country, const std::string& site) {
  if (!IsInitialised()) {
    engine::Log::warning("TapTap: the forum binding is not initialised; the forum is not opened");
    return false;
  }
  return java::callStatic(kForumClass, "open",
                          {java::currentActivity(), appId, int32_t{orientation}, link, language, country, site})
      .has_value();
}

void TapTap::Reset() {
  std::lock_guard lock(g_mutex);
  g_callback.reset();
}

}  // namespace orvel
