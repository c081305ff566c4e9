// Sharing, device information, update and crash reporting through the embedded JVM: each call
// reaches the stand-in class with the arguments in the documented order.
#include <filesystem>
#include <fstream>

#include "platform/share_manager.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/test_dir.h"

namespace orvel::platform_test {
namespace {

class ShareDevice : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ShareAndroid::Reset();
    ShareManager::shareImagePath.clear();
  }
};

TEST_F(ShareDevice, EachShareCallsItsJavaMethodWithTheArgumentsInOrder) {
  ShareManager::shareImagePath = "/sdcard/shot.png";
  const struct {
    void (*share)();
    const char* expected;
  } cases[] = {
      {[] { ShareManager::Wechat_Init("wx-id"); }, "Wechatshare.InitWechat(Activity(main), wx-id)"},
      {[] { ShareManager::QQ_Init("qq-id"); }, "QQshareManager.InitQQ(Activity(main), qq-id)"},
      {[] { ShareManager::Weibo_Init("wb-id"); }, "WeiboshareManager.Weibo_init(Activity(main), wb-id)"},
      {[] { ShareManager::WechatShare_Url(1, "标题", "desc", "https://u", 120, 90); },
       "Wechatshare.WechatShareUrl([/sdcard/shot.png], 1, 标题, desc, https://u, 120, 90)"},
      {[] { ShareManager::WechatShare_Text("hello", 2); }, "Wechatshare.WechatshareTXT(hello, 2)"},
      {[] { ShareManager::WechatShare_Image(0, 64, 32); }, "Wechatshare.WechatshareImage([/sdcard/shot.png], 0, 64, 32)"},
      {[] { ShareManager::QQ_share_image("me", 3); }, "QQshareManager.QQshareRawImage([/sdcard/shot.png], me, 3)"},
      {[] { ShareManager::QQ_share_image_and_text("me", 1, "url", "t", "s"); },
       "QQshareManager.QQshareImage_and_text([/sdcard/shot.png], me, 1, url, t, s)"},
      {[] { ShareManager::QQ_share_image_and_text_zone("url", "t", "s"); },
       "QQshareManager.QQshareImage_and_text_to_zone([/sdcard/shot.png], url, t, s)"},
      {[] { ShareManager::Weibo_doshare("txt", "url", "t", "d"); },
       "WeiboshareManager.Weibo_doshare(txt, [/sdcard/shot.png], url, t, d)"},
  };
  for (const auto& c : cases) {
    c.share();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{c.expected}));
  }
  EXPECT_EQ(java::as<int32_t>(java::getStatic(ShareAndroid::kWechat, "instances")), 4) << "a new object per call";
}

TEST_F(ShareDevice, AnImageShareWithAnEmptyPathStillCallsJava) {
  ShareManager::WechatShare_Image(1, 10, 20);
  ShareManager::QQ_share_image("n", 0);
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"Wechatshare.WechatshareImage([], 1, 10, 20)",
                                                   "QQshareManager.QQshareRawImage([], n, 0)"}));
}

TEST_F(ShareDevice, InitsAndUrlShareNeedAnActivityWhichIsLookedUpOnce) {
  ASSERT_TRUE(java::setStatic("orvel.engine.EngineActivity", "currentActivity", std::monostate{}));
  ShareManager::Wechat_Init("wx");
  ShareManager::WechatShare_Url(0, "t", "d", "u", 1, 1);
  ShareManager::WechatShare_Text("still sent", 0);
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"Wechatshare.WechatshareTXT(still sent, 0)"}));

  std::optional<java::Object> first = java::construct("android.app.Activity", {std::string("first")});
  ASSERT_TRUE(java::setStatic("orvel.engine.EngineActivity", "currentActivity", *first));
  ShareManager::QQ_Init("q");
  std::optional<java::Object> second = java::construct("android.app.Activity", {std::string("second")});
  ASSERT_TRUE(java::setStatic("orvel.engine.EngineActivity", "currentActivity", *second));
  ShareManager::Weibo_Init("w");
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"QQshareManager.InitQQ(Activity(first), q)",
                                                   "WeiboshareManager.Weibo_init(Activity(first), w)"}))
      << "the activity is cached after the first lookup";
}

TEST_F(ShareDevice, DeviceInformationAndActions) {
  EXPECT_EQ(DeviceInfo::GetDeviceID(), "uuid-0042");
  for (int version : {30, 7, 2147483647}) {
    ASSERT_TRUE(java::setStatic(DeviceInfoAndroid::kClass, "osVersion", int32_t{version}));
    EXPECT_EQ(DeviceInfo::GetOperateSystemVer(), std::to_string(version));
  }
  ASSERT_TRUE(java::setStatic(DeviceInfoAndroid::kClass, "osVersion", int32_t{30}));
  EXPECT_EQ(DeviceInfo::GetOperateSystemVer(), "30") << "plain decimal digits";
  EXPECT_FALSE(DeviceInfo::GetDeviceModel().empty());
  DeviceInfo::Vibrate(int64_t{5000000000}, 128);
  DeviceInfo::SetClipText("复制 this");
  DeviceInfo::CallAppTrackingRequest();
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"DeviceInfo.ShakePhoneFunc(Activity(main), 5000000000, 128)",
                                                   "DeviceInfo.SetClipText(Activity(main), 复制 this)"}));
  EXPECT_EQ(java::as<std::string>(java::getStatic(DeviceInfoAndroid::kClass, "clip")), "复制 this");

  ASSERT_TRUE(java::setStatic("orvel.engine.EngineActivity", "currentActivity", std::monostate{}));
  DeviceInfo::Vibrate(10, 1);
  DeviceInfo::SetClipText("x");
  EXPECT_TRUE(takeCalls().empty()) << "nothing without an activity";
}

TEST_F(ShareDevice, InstallApkPassesThePathAndAJavaFailureIsLoggedAndSurvived) {
  const std::filesystem::path dir = orvel::testing::freshTestDir("platform");
  const std::string apk = (dir / "update.apk").string();
  std::ofstream(apk) << "PK";
  UpdateApp::InstallApk(apk);
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"UpdateApp.InstallApk(" + apk + ")"}));

  engine::LogCapture log;
  UpdateApp::InstallApk((dir / "missing.apk").string());
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_TRUE(log.contains("IllegalArgumentException: no package at"));
  UpdateApp::InstallApk(apk);
  EXPECT_EQ(takeCalls().size(), 1u) << "the bridge keeps working after the exception";
}

TEST_F(ShareDevice, CrashReporterIsConfiguredInOrderAndGetsTheEnginesExceptions) {
  BuglyManager::InitBugly("bugly-app");
  BuglyManager::SetUserId("player-9");
  engine::Log::exception("lua: attempt to index a nil value");
  engine::Log::error("plain errors are not crashes");
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"CrashReport.setDebugMode(false)",
                                                   "CrashReport.init(Activity(main), bugly-app)",
                                                   "CrashReport.enableExceptionCapture()",
                                                   "CrashReport.setUserId(player-9)",
                                                   "CrashReport.postException(lua: attempt to index a nil value)"}));
  BuglyManager::Shutdown();
  engine::Log::exception("after shutdown");
  EXPECT_TRUE(takeCalls().empty());
}

}  // namespace
}  // namespace orvel::platform_test
