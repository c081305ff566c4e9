#include "engine/java/java.h"
#include "platform/zk_sdk_interface.h"

namespace orvel {

namespace {

// The desktop and iOS interface: empty in this build.
class ZKSDKInterfacePC : public ZKSDKInterface {
 public:
  void InitLoginSDK() override {}
  void Login() override {}
  void Logout() override {}
  void OpenPersonalCenter() override {}
  void SetConfig(const ZKSDKConfig&) override {}
  std::string GetUserInfo() override { return {}; }
  std::string GetUserName() override { return {}; }
  void OnApplicationFocus(bool) override {}
  void OnApplicationQuit() override {}
};

}  // namespace

ZKSDKInterface& zkSdkNull() {
  static ZKSDKInterfacePC pc;
  return pc;
}

}  // namespace orvel
