// The Android sides of sharing and device information, over the Java bridge.
#include "engine/core/log.h"
#include "platform/share_manager.h"

namespace orvel {

namespace java = engine::java;

bool platformJavaBridge(const char* who) {
  if (java::available()) return true;
  java::logUnavailableOnce(who);
  return false;
}

bool ShareAndroid::EnsureActivity() {
  if (!activity_) activity_ = java::currentActivity();
  return static_cast<bool>(activity_);
}

void ShareAndroid::Reset() { activity_ = {}; }

void ShareAndroid::InitWechat(const std::string& app_id) {
  if (!EnsureActivity()) return;
  std::optional<java::Object> share = java::construct(kWechat);
  if (share) java::call(*share, "InitWechat", {activity_, app_id});
}

void ShareAndroid::InitQQ(const std::string& app_id) {
  if (!EnsureActivity()) return;
  StaticThroughNew(kQQ, "InitQQ", {activity_, app_id});
}

void ShareAndroid::InitWeibo(const std::string& app_id) {
  if (!EnsureActivity()) return;
  StaticThroughNew(kWeibo, "Weibo_init", {activity_, app_id});
}

void ShareAndroid::StaticThroughNew(const char* className, const char* method, const java::Args& args) {
  // The share classes expect to exist before their static methods run.
  if (!java::construct(className)) return;
  java::callStatic(className, method, args);
}

std::string DeviceInfoAndroid::getUUID() { return java::as<std::string>(java::callStatic(kClass, "getUUID")); }

int32_t DeviceInfoAndroid::GetOperateSystemVer() {
  return java::as<int32_t>(java::callStatic(kClass, "GetOperateSystemVer"));
}

void DeviceInfoAndroid::ShakePhoneFunc(int64_t time, int32_t amplitude) {
  java::Object activity = java::currentActivity();
  if (!activity) return;
  java::callStatic(kClass, "ShakePhoneFunc", {activity, time, amplitude});
}

void DeviceInfoAndroid::SetClipText(const std::string& text) {
  java::Object activity = java::currentActivity();
  if (!activity) return;
  java::callStatic(kClass, "SetClipText", {activity, text});
}

}  // namespace orvel
