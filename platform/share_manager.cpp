#include "platform/share_manager.h"

#include <sys/utsname.h>

#include <fstream>

#include "engine/core/log.h"

namespace orvel {

namespace java = engine::java;

namespace {
const std::string& path() { return ShareManager::shareImagePath; }
}  // namespace

void ShareManager::Wechat_Init(const std::string& app_id) {
  if (platformJavaBridge("ShareManager")) ShareAndroid::InitWechat(app_id);
}

void ShareManager::QQ_Init(const std::string& app_id) {
  if (platformJavaBridge("ShareManager")) ShareAndroid::InitQQ(app_id);
}

void ShareManager::Weibo_Init(const std::string& app_id) {
  if (platformJavaBridge("ShareManager")) ShareAndroid::InitWeibo(app_id);
}

void ShareManager::WechatShare_Url(int type, const std::string& title, const std::string& desc,
                                   const std::string& url, int width, int length) {
  if (!platformJavaBridge("ShareManager") || !ShareAndroid::EnsureActivity()) return;
  ShareAndroid::StaticThroughNew(ShareAndroid::kWechat, "WechatShareUrl",
                                 {path(), int32_t{type}, title, desc, url, int32_t{width}, int32_t{length}});
}

void ShareManager::WechatShare_Text(const std::string& text, int type) {
  if (!platformJavaBridge("ShareManager")) return;
  ShareAndroid::StaticThroughNew(ShareAndroid::kWechat, "WechatshareTXT", {text, int32_t{type}});
}

void ShareManager::WechatShare_Image(int type, int width, int height) {
  if (!platformJavaBridge("ShareManager")) return;
  ShareAndroid::StaticThroughNew(ShareAndroid::kWechat, "WechatshareImage",
                                 {path(), int32_t{type}, int32_t{width}, int32_t{height}});
}

void ShareManager::QQ_share_image(const std::string& name, int option) {
  if (!platformJavaBridge("ShareManager")) return;
  ShareAndroid::StaticThroughNew(ShareAndroid::kQQ, "QQshareRawImage", {path(), name, int32_t{option}});
}

void ShareManager::QQ_share_image_and_text(const std::string& name, int option, const std::string& url,
                                           const std::string& title, const std::string& summary) {
  if (!platformJavaBridge("ShareManager")) return;
  ShareAndroid::StaticThroughNew(ShareAndroid::kQQ, "QQshareImage_and_text",
                                 {path(), name, int32_t{option}, url, title, summary});
}

void ShareManager::QQ_share_image_and_text_zone(const std::string& url, const std::string& title,
                                                const std::string& summary) {
  if (!platformJavaBridge("ShareManager")) return;
  ShareAndroid::StaticThroughNew(ShareAndroid::kQQ, "QQshareImage_and_text_to_zone", {path(), url, title, summary});
}

void ShareManager::Weibo_doshare(const std::string& text, const std::string& url, const std::string& title,
                                 const std::string& desc) {
  if (!platformJavaBridge("ShareManager")) return;
  ShareAndroid::StaticThroughNew(ShareAndroid::kWeibo, "Weibo_doshare", {text, path(), url, title, desc});
}

// ---------------------------------------------------------------- device

std::string DeviceInfo::GetDeviceModel() {
  // The machine's product name where the firmware tells it, else the hardware class.
  std::ifstream product("/sys/class/dmi/id/product_name");
  std::string model;
  if (product && std::getline(product, model) && !model.empty()) return model;
  utsname names{};
  if (uname(&names) == 0) return std::string(names.sysname) + " " + names.machine;
  return "unknown";
}

std::string DeviceInfo::GetDeviceID() {
  return platformJavaBridge("DeviceInfo") ? DeviceInfoAndroid::getUUID() : std::string();
}

std::string DeviceInfo::GetOperateSystemVer() {
  if (!platformJavaBridge("DeviceInfo")) return {};
  return std::to_string(DeviceInfoAndroid::GetOperateSystemVer());
}

void DeviceInfo::Vibrate(int64_t time, int amplitude) {
  if (platformJavaBridge("DeviceInfo")) DeviceInfoAndroid::ShakePhoneFunc(time, amplitude);
}

void DeviceInfo::SetClipText(const std::string& text) {
  if (platformJavaBridge("DeviceInfo")) DeviceInfoAndroid::SetClipText(text);
}

// ---------------------------------------------------------------- update

void UpdateApp::InstallApk(const std::string& downloadApk) {
  if (platformJavaBridge("UpdateApp")) java::callStatic(kClass, "InstallApk", {downloadApk});
}

// ---------------------------------------------------------------- crash reporting

void BuglyManager::InitBugly(const std::string& BuglyAppID) {
  if (!platformJavaBridge("BuglyManager")) return;
  java::callStatic(ReporterClass, "setDebugMode", {false});
  java::callStatic(ReporterClass, "init", {java::currentActivity(), BuglyAppID});
  java::callStatic(ReporterClass, "enableExceptionCapture");
  // Unhandled exceptions on this side reach the log at the exception level: report them too.
  if (logListener_ < 0) {
    logListener_ = engine::Log::addListener([](engine::LogLevel level, std::string_view text) {
      if (level == engine::LogLevel::Exception) java::callStatic(ReporterClass, "postException", {std::string(text)});
    });
  }
}

void BuglyManager::SetUserId(const std::string& userId) {
  if (platformJavaBridge("BuglyManager")) java::callStatic(ReporterClass, "setUserId", {userId});
}

void BuglyManager::Shutdown() {
  if (logListener_ >= 0) engine::Log::removeListener(logListener_);
  logListener_ = -1;
}

}  // namespace orvel
