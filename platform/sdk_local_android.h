#pragma once
// The account SDK's Android bridge over the engine's Java bridge, and its listener proxy.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/java/java.h"
#include "platform/zk_sdk_interface.h"

namespace orvel {

class SDKLocalAndroid {
 public:
  static constexpr const char* kManagerClass = "com.pelk.sdk.zk.ZkManager";
  static constexpr const char* kConfigClass = "com.pelk.sdk.zk.constant.Config";
  static constexpr const char* kConfigManagerClass = "com.pelk.sdk.zk.constant.ConfigManager";
  static constexpr const char* kCallbackInterface = "com.pelk.sdk.zk.IZkCallBack";

  // The engine's current activity and the SDK manager, each looked up once.
  static engine::java::Object currentActivity();
  static engine::java::Object sdkManager();

  static void InitLoginSDK();
  static void startLogin();
  static void OutLogin();
  static void userInfo();
  static void userBind();
  static std::string getToken();
  static std::string getUserInfo();
  static std::string isAutherVerifica();
  static std::string isBindState();
  static std::string getLoginType();
  static void SetConfig(const ZKSDKConfig& config);

  // The channel account's user name, stored by the second channel SDK's login report.
  static std::string userName();
  static void setUserName(std::string name);

  // Forgets the cached activity, manager and listener (a new VM session in tests).
  static void Reset();

 private:
  static std::string managerString(std::string_view method);
  static void managerCall(std::string_view method, const engine::java::Args& args = {});
};

// A proxy implementing the account SDK's callback interface: its reports go to the live
// ZKSDKManager's queue on the calling SDK thread.
std::shared_ptr<engine::java::Proxy> makeCBListener();

// The second channel SDK's completion listener: each JSON report goes unchanged to the dispatcher.
std::shared_ptr<engine::java::Proxy> makeBsAndroidListener(std::string_view interfaceName);
// The second channel SDK's callback dispatcher: a login report stores the channel user name.
void dispatchBsReport(const std::string& json);

}  // namespace orvel
