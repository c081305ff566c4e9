#pragma once
// Small static bridges from the scripts to the phone: sharing to three social networks, device
// information and actions, installing a downloaded update, crash reporting.
#include <string>

#include "engine/java/java.h"

namespace orvel {

class ShareManager {
 public:
  // The image file every image share sends; the scripts set it before sharing.
  static inline std::string shareImagePath;

  static void Wechat_Init(const std::string& app_id);
  static void QQ_Init(const std::string& app_id);
  static void Weibo_Init(const std::string& app_id);
  static void WechatShare_Url(int type, const std::string& title, const std::string& desc, const std::string& url,
                              int width, int length);
  static void WechatShare_Text(const std::string& text, int type);
  static void WechatShare_Image(int type, int width, int height);
  static void QQ_share_image(const std::string& name, int option);
  static void QQ_share_image_and_text(const std::string& name, int option, const std::string& url,
                                      const std::string& title, const std::string& summary);
  static void QQ_share_image_and_text_zone(const std::string& url, const std::string& title,
                                           const std::string& summary);
  static void Weibo_doshare(const std::string& text, const std::string& url, const std::string& title,
                            const std::string& desc);
  static void SetIsiOSShare(bool isShare) {}  // nothing on Android
};

// The Android side of sharing: the maker's share classes over the Java bridge.
class ShareAndroid {
 public:
  static constexpr const char* kWechat = "com.dunvelt.quarle.sharesdk.Wechatshare";
  static constexpr const char* kQQ = "com.dunvelt.quarle.sharesdk.QQshareManager";
  static constexpr const char* kWeibo = "com.dunvelt.quarle.sharesdk.WeiboshareManager";

  // The engine's current activity, looked up once; false when there is none.
  static bool EnsureActivity();
  static void Reset();  // forgets the cached activity

  static void InitWechat(const std::string& app_id);
  static void InitQQ(const std::string& app_id);
  static void InitWeibo(const std::string& app_id);
  // A new object of `className` per call, then its static method with the arguments.
  static void StaticThroughNew(const char* className, const char* method, const engine::java::Args& args);

 private:
  static inline engine::java::Object activity_;
};

class DeviceInfo {
 public:
  static std::string GetDeviceModel();
  static std::string GetDeviceID();
  static std::string GetOperateSystemVer();
  static void Vibrate(int64_t time, int amplitude);
  static void SetClipText(const std::string& text);
  static void CallAppTrackingRequest() {}  // nothing on Android
};

class DeviceInfoAndroid {
 public:
  static constexpr const char* kClass = "com.zk.deviceinfo.DeviceInfo";
  static std::string getUUID();
  static int32_t GetOperateSystemVer();
  static void ShakePhoneFunc(int64_t time, int32_t amplitude);
  static void SetClipText(const std::string& text);
};

class UpdateApp {
 public:
  static constexpr const char* kClass = "com.zk.updateapp.UpdateApp";
  static void InstallApk(const std::string& downloadApk);
};

class BuglyManager {
 public:
  // The crash reporter's Java side: any reporter with these operations serves.
  static inline std::string ReporterClass = "com.zk.crashreport.CrashReport";

  // Debug mode off, initialise with the id, capture unhandled exceptions: in that order.
  static void InitBugly(const std::string& BuglyAppID);
  static void SetUserId(const std::string& userId);
  // Stops forwarding the engine's exceptions (tests, shutdown).
  static void Shutdown();

 private:
  static inline int logListener_ = -1;
};

// True when the Java bridge can be used; else logs once, naming who asked.
bool platformJavaBridge(const char* who);

}  // namespace orvel
