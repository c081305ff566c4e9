#pragma once
// The account SDK's platform side: the Android bridge over Java, and the empty desktop and iOS
// interface used where there is no Java VM.
#include <string>

namespace orvel {

struct ZKSDKConfig {
  std::string url, secretAccessKeyID, secretAccessKey;
  double apiVersion = 0;
  std::string GAME_ID, WECHAT_APP_ID, APP_SECRET_WX, QQ_LOGIN_APP_ID;
  int localEnviron = 0;
  std::string FaceBook_APP_ID, Google_APP_ID, Universal_Links;
};

class ZKSDKInterface {
 public:
  virtual ~ZKSDKInterface() = default;
  virtual void InitLoginSDK() = 0;
  virtual void Login() = 0;
  virtual void Logout() = 0;
  virtual void OpenPersonalCenter() = 0;
  virtual void SetConfig(const ZKSDKConfig& config) = 0;
  virtual std::string GetUserInfo() = 0;
  virtual std::string GetUserName() = 0;
  virtual void OnApplicationFocus(bool focused) = 0;
  virtual void OnApplicationQuit() = 0;
};

// The Android bridge when a Java VM is attached, else the empty interface (which logs once).
ZKSDKInterface& zkSdkInterface();

ZKSDKInterface& zkSdkAndroid();  // zk_sdk_android.cpp
ZKSDKInterface& zkSdkNull();     // zk_sdk_null.cpp

}  // namespace orvel
