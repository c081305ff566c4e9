#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "platform/sdk_local_android.h"
#include "platform/zk_sdk_manager.h"

namespace orvel {

namespace java = engine::java;

namespace {

std::mutex g_mutex;
java::Object g_activity;
java::Object g_manager;
std::shared_ptr<java::Proxy> g_listener;
std::string g_userName;

std::string firstString(const std::vector<java::Value>& args) {
  if (args.empty()) return {};
  if (const auto* s = std::get_if<std::string>(&args[0])) return *s;
  return {};
}

class ZKSDKInterfaceAndroid : public ZKSDKInterface {
 public:
  void InitLoginSDK() override { SDKLocalAndroid::InitLoginSDK(); }
  void Login() override { SDKLocalAndroid::startLogin(); }
  void Logout() override { SDKLocalAndroid::OutLogin(); }
  void OpenPersonalCenter() override { SDKLocalAndroid::userInfo(); }
  void SetConfig(const ZKSDKConfig& config) override { SDKLocalAndroid::SetConfig(config); }
  std::string GetUserInfo() override { return SDKLocalAndroid::getUserInfo(); }
  std::string GetUserName() override { return SDKLocalAndroid::userName(); }
  // Nothing to tell the SDK in this build.
  void OnApplicationFocus(bool) override {}
  void OnApplicationQuit() override {}
};

}  // namespace

ZKSDKInterface& zkSdkAndroid() {
  static ZKSDKInterfaceAndroid bridge;
  return bridge;
}

java::Object SDKLocalAndroid::currentActivity() {
  std::lock_guard lock(g_mutex);
  if (!g_activity) g_activity = java::currentActivity();
  return g_activity;
}

java::Object SDKLocalAndroid::sdkManager() {
  {
    std::lock_guard lock(g_mutex);
    if (g_manager) return g_manager;
  }
  java::Object activity = currentActivity();
  java::Object manager = java::as<java::Object>(java::callStatic(kManagerClass, "getInstance", {activity}));
  std::lock_guard lock(g_mutex);
  if (manager && !g_manager) g_manager = manager;
  return g_manager;
}

void SDKLocalAndroid::managerCall(std::string_view method, const java::Args& args) {
  java::Object manager = sdkManager();
  if (!manager) {
    engine::Log::error("SDKLocalAndroid: the account SDK manager is unavailable; " + std::string(method) +
                       " not sent");
    return;
  }
  java::call(manager, method, args);
}

std::string SDKLocalAndroid::managerString(std::string_view method) {
  java::Object manager = sdkManager();
  if (!manager) return {};
  return java::as<std::string>(java::call(manager, method));
}

void SDKLocalAndroid::InitLoginSDK() {
  std::shared_ptr<java::Proxy> listener = makeCBListener();
  if (!listener) return;
  managerCall("setLisnerStatic", {listener->object()});
  std::lock_guard lock(g_mutex);
  g_listener = std::move(listener);  // the SDK holds the Java side; keep the native side alive
}

void SDKLocalAndroid::startLogin() { managerCall("startLogin"); }
void SDKLocalAndroid::OutLogin() { managerCall("OutLogin"); }
void SDKLocalAndroid::userInfo() { managerCall("userInfo"); }
void SDKLocalAndroid::userBind() { managerCall("userBind"); }
std::string SDKLocalAndroid::getToken() { return managerString("getToken"); }
std::string SDKLocalAndroid::getUserInfo() { return managerString("getUserInfo"); }
std::string SDKLocalAndroid::isAutherVerifica() { return managerString("isAutherVerifica"); }
std::string SDKLocalAndroid::isBindState() { return managerString("isBindState"); }
std::string SDKLocalAndroid::getLoginType() { return managerString("getLoginType"); }

void SDKLocalAndroid::SetConfig(const ZKSDKConfig& c) {
  // The values are credentials: they go to Java and nowhere else (never into the log).
  std::optional<java::Object> config = java::construct(kConfigClass);
  if (!config) {
    engine::Log::error("SDKLocalAndroid: the SDK configuration could not be created");
    return;
  }
  const std::pair<const char*, java::Value> fields[] = {
      {"baseUrl", c.url},
      {"secretAcccessKeyID", c.secretAccessKeyID},
      {"secretAccessKey", c.secretAccessKey},
      {"apiVersion", c.apiVersion},
      {"GAME_ID", c.GAME_ID},
      {"WECHAT_APP_ID", c.WECHAT_APP_ID},
      {"APP_SECRET_WX", c.APP_SECRET_WX},
      {"QQ_LOGIN_APP_ID", c.QQ_LOGIN_APP_ID},
      {"localEnviron", int32_t{c.localEnviron}},
      {"FaceBook_APP_ID", c.FaceBook_APP_ID},
      {"Google_APP_ID", c.Google_APP_ID},
  };
  for (const auto& [name, value] : fields) {
    if (!java::setStatic(kConfigClass, name, value)) {
      engine::Log::error(std::string("SDKLocalAndroid: the SDK configuration field ") + name + " could not be set");
    }
  }
  java::Object configManager = java::as<java::Object>(java::callStatic(kConfigManagerClass, "getInstance"));
  if (!configManager) {
    engine::Log::error("SDKLocalAndroid: the SDK configuration manager is unavailable");
    return;
  }
  java::call(configManager, "setConfig", {*config});
}

std::string SDKLocalAndroid::userName() {
  std::lock_guard lock(g_mutex);
  return g_userName;
}

void SDKLocalAndroid::setUserName(std::string name) {
  std::lock_guard lock(g_mutex);
  g_userName = std::move(name);
}

void SDKLocalAndroid::Reset() {
  std::lock_guard lock(g_mutex);
  g_activity = {};
  g_manager = {};
  g_listener.reset();
  g_userName.clear();
}

std::shared_ptr<java::Proxy> makeCBListener() {
  return java::makeProxy(SDKLocalAndroid::kCallbackInterface,
                         [](std::string_view method, const std::vector<java::Value>& args) -> java::Value {
                           // Runs on the SDK's thread: only enqueue.
                           if (method == "loginSuccess") {
                             ZKSDKManager::ReportToLiveManager(SDKCBType::LoginSuccess, {firstString(args)});
                           } else if (method == "fastLoginSuccess") {
                             ZKSDKManager::ReportToLiveManager(SDKCBType::FastLoginSucccess, {firstString(args)});
                           } else if (method == "registerSuccess") {
                             ZKSDKManager::ReportToLiveManager(SDKCBType::RegisterSuccess, {firstString(args)});
                           } else if (method == "quickRegisterSuccess") {
                             ZKSDKManager::ReportToLiveManager(SDKCBType::QuickRegisterSuccess, {firstString(args)});
                           } else if (method == "switchUserAccount") {
                             ZKSDKManager::ReportToLiveManager(SDKCBType::SwtichAccount, {firstString(args)});
                           } else if (method == "signOutNowPlayer") {
                             ZKSDKManager::ReportToLiveManager(SDKCBType::SignOutNowPlayer);
                           }
                           // The failure, bind, password and verification notices are not used.
                           return {};
                         });
}

std::shared_ptr<java::Proxy> makeBsAndroidListener(std::string_view interfaceName) {
  return java::makeProxy(interfaceName, [](std::string_view, const std::vector<java::Value>& args) -> java::Value {
    dispatchBsReport(firstString(args));
    return {};
  });
}

void dispatchBsReport(const std::string& json) {
  nlohmann::json report = nlohmann::json::parse(json, nullptr, false);
  if (report.is_discarded() || !report.is_object()) {
    engine::Log::warning("BsAndroidListener: a report that is not a JSON object was ignored");
    return;
  }
  const auto event = report.find("event");
  if (event != report.end() && event->is_string() && *event == "login") {
    const auto name = report.find("userName");
    if (name != report.end() && name->is_string()) SDKLocalAndroid::setUserName(name->get<std::string>());
  }
}

}  // namespace orvel
