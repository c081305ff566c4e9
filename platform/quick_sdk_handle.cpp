#include "platform/quick_sdk_handle.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "platform/share_manager.h"
#include "platform/zk_sdk_manager.h"

namespace orvel {

namespace java = engine::java;

namespace {
std::string text(const std::vector<java::Value>& a, size_t i) {
  if (i < a.size()) {
    if (const auto* s = std::get_if<std::string>(&a[i])) return *s;
  }
  return {};
}
}  // namespace

void QuickSDKHandle::start() {
  engine::World::current().DontDestroyOnLoad(sceneObject());
  if (!platformJavaBridge("QuickSDKHandle")) return;
  listener_ = java::makeProxy(kListenerInterface, [](std::string_view m, const std::vector<java::Value>& a) {
    OnChannelReport(m, a);
    return java::Value{};
  });
  if (listener_) java::callStatic(kChannelClass, "setListener", {listener_->object()});
}

void QuickSDKHandle::onDestroy() { listener_.reset(); }

void QuickSDKHandle::OnChannelReport(std::string_view m, const std::vector<java::Value>& a) {
  // Login and switch carry the user: (uid, user name, token).
  if (m == "onLoginSuccess") {
    ZKSDKManager::ReportToLiveManager(SDKCBType::LoginSuccess, {text(a, 2)});
  } else if (m == "onLoginFailed") {
    ZKSDKManager::ReportToLiveManager(SDKCBType::loginFail);
  } else if (m == "onSwitchAccount") {
    const nlohmann::json user = {{"uid", text(a, 0)}, {"userName", text(a, 1)}, {"token", text(a, 2)}};
    ZKSDKManager::ReportToLiveManager(SDKCBType::SwtichAccount, {user.dump()});
  } else if (m == "onLogoutSuccess") {
    java::callStatic(kChannelClass, "login", {java::currentActivity()});
  } else if (m == "onExitSuccess") {
    java::callStatic(kChannelClass, "exitGame", {java::currentActivity()});
  }
  // Init and the generic success / failure reports need nothing.
}

}  // namespace orvel
