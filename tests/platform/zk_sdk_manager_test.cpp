// The account SDK bridge end to end: calls reaching the stand-in SDK, reports from SDK threads
// delivered one per frame on the main thread, the configuration field by field.
#include <thread>

#include "host/engine_global.h"
#include "platform/tap_tap.h"
#include "platform/zk_sdk_manager.h"
#include "tests/platform/platform_fixture.h"

namespace orvel::platform_test {
namespace {

constexpr const char* kZk = "com.pelk.sdk.zk.ZkManager";

class ZkSdk : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    manager_ = world().createObject("SDK")->addComponent<ZKSDKManager>();
  }

  // The stand-in SDK reports `event` once per argument, on a thread of its own.
  void report(const std::string& event, std::vector<std::string> args) {
    ASSERT_TRUE(java::callStatic(kZk, "reportFromSdkThread", {event, std::move(args)}).has_value());
  }

  ZKSDKManager* manager_ = nullptr;
};

TEST_F(ZkSdk, OutgoingCallsReachTheSdkManagerMadeOnceWithTheActivity) {
  EXPECT_EQ(ZKSDKManager::Instance(), manager_);
  manager_->InitLoginSDK();
  manager_->Login();
  manager_->Logout();
  manager_->OpenPersonalCenter();
  EXPECT_EQ(manager_->GetUserInfo(), "{\"user\":\"zk-player\"}");
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"ZkManager.getInstance(Activity(main))",
                                                   "ZkManager.setLisnerStatic(listener)", "ZkManager.startLogin()",
                                                   "ZkManager.OutLogin()", "ZkManager.userInfo()"}));
  EXPECT_EQ(java::as<int32_t>(java::getStatic(kZk, "instancesCreated")), 1);
  EXPECT_EQ(SDKLocalAndroid::getLoginType(), "phone");
  EXPECT_EQ(SDKLocalAndroid::isBindState(), "0");
  EXPECT_EQ(manager_->getChannelLoginNumber(), "");
  EXPECT_FALSE(manager_->quickIsChannelHasExitDialog());
}

TEST_F(ZkSdk, ALoginReportedOnAnSdkThreadReachesTheHandlerOnTheMainThreadNextFrame) {
  manager_->InitLoginSDK();
  std::vector<std::pair<std::string, std::thread::id>> got;
  manager_->loginSuccess = [&](std::string token) { got.emplace_back(token, std::this_thread::get_id()); };
  report("loginSuccess", {"tok-1"});
  EXPECT_TRUE(got.empty()) << "nothing runs on the SDK thread";
  EXPECT_EQ(manager_->pendingReports(), 1u);
  EXPECT_FALSE(manager_->isLoginSuccess);
  step();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, "tok-1");
  EXPECT_EQ(got[0].second, std::this_thread::get_id());
  EXPECT_TRUE(manager_->isLoginSuccess);
  EXPECT_EQ(manager_->pendingReports(), 0u);
}

TEST_F(ZkSdk, SeveralReportsAreDeliveredOnePerFrameInArrivalOrder) {
  manager_->InitLoginSDK();
  std::vector<std::string> got;
  manager_->loginSuccess = [&](std::string t) { got.push_back("login " + t); };
  manager_->registerSuccess = [&](std::string t) { got.push_back("register " + t); };
  manager_->quickRegisterSuccess = [&](std::string t) { got.push_back("quick " + t); };
  manager_->signOutNowPlayer = [&] { got.push_back("signout"); };
  manager_->swtichAccount = [&] { got.push_back("switch"); };
  manager_->fastLoginSuccess = [&](std::string t) { got.push_back("fast " + t); };
  report("loginSuccess", {"a", "b", "c"});
  report("registerSuccess", {"r"});
  report("fastLoginSuccess", {"f"});
  report("quickRegisterSuccess", {"q"});
  report("switchUserAccount", {"flag"});
  report("signOutNowPlayer", {"-"});
  report("bindEmailSuccess", {"ignored"});
  EXPECT_EQ(manager_->pendingReports(), 8u) << "bind notices make no report";
  const std::vector<std::string> expected = {"login a", "login b", "login c", "register r",
                                             "",        "quick q", "switch",  "signout"};
  for (size_t frame = 0; frame < expected.size(); ++frame) {
    const size_t before = got.size();
    step();
    if (expected[frame].empty()) {
      EXPECT_EQ(got.size(), before) << "a quick-login report is consumed without a handler";
    } else {
      ASSERT_EQ(got.size(), before + 1) << "frame " << frame;
      EXPECT_EQ(got.back(), expected[frame]);
    }
  }
  EXPECT_EQ(manager_->pendingReports(), 0u);
}

TEST_F(ZkSdk, EntryPointsMakeTheirReportTypes) {
  const struct {
    void (*enqueue)(ZKSDKManager&);
    SDKCBType type;
    std::vector<std::string> param;
  } cases[] = {
      {[](ZKSDKManager& m) { m.LoginSuccess("t"); }, SDKCBType::LoginSuccess, {"t"}},
      {[](ZKSDKManager& m) { m.LoginFailed("why"); }, SDKCBType::LoginFailed, {"why"}},
      {[](ZKSDKManager& m) { m.FastLoginSuccess("t"); }, SDKCBType::FastLoginSucccess, {"t"}},
      {[](ZKSDKManager& m) { m.RegisterSuccess("t"); }, SDKCBType::RegisterSuccess, {"t"}},
      {[](ZKSDKManager& m) { m.QuickRegisterSuccess("t"); }, SDKCBType::QuickRegisterSuccess, {"t"}},
      {[](ZKSDKManager& m) { m.SwitchUserAccount("s"); }, SDKCBType::SwtichAccount, {"s"}},
      {[](ZKSDKManager& m) { m.SignOutNowPlayer(); }, SDKCBType::SignOutNowPlayer, {}},
      {[](ZKSDKManager& m) { m.LoginFail(); }, SDKCBType::loginFail, {}},
  };
  for (const auto& c : cases) {
    c.enqueue(*manager_);
    ASSERT_EQ(manager_->CBList().size(), 1u);
    EXPECT_EQ(manager_->CBList()[0].type, c.type);
    EXPECT_EQ(manager_->CBList()[0].param, c.param);
    manager_->clear();
  }
}

TEST_F(ZkSdk, ALoginFailureCarriesItsTextAndLoginFailHasNone) {
  std::string failed;
  int fails = 0;
  manager_->loginFailed = [&](std::string text) { failed = text; };
  manager_->loginFail = [&] { ++fails; };
  manager_->LoginFailed("密码错误");
  manager_->LoginFail();
  step();
  EXPECT_EQ(failed, "密码错误");
  EXPECT_EQ(fails, 0);
  step();
  EXPECT_EQ(fails, 1);
}

TEST_F(ZkSdk, ClearEmptiesTheQueueAndHandlersButKeepsLoginFailAndLaterReportsFlow) {
  int logins = 0, fails = 0;
  manager_->loginSuccess = [&](std::string) { ++logins; };
  manager_->loginFail = [&] { ++fails; };
  manager_->LoginSuccess("dropped");
  manager_->clear();
  EXPECT_EQ(manager_->pendingReports(), 0u);
  EXPECT_FALSE(manager_->loginSuccess);
  EXPECT_TRUE(manager_->loginFail);
  int later = 0;
  manager_->loginSuccess = [&](std::string) { ++later; };
  manager_->LoginSuccess("kept");
  manager_->LoginFail();
  step(2);
  EXPECT_EQ(logins, 0);
  EXPECT_EQ(later, 1);
  EXPECT_EQ(fails, 1);
}

TEST_F(ZkSdk, AFailingHandlerStillRemovesItsReportAndAClearInsideAHandlerLosesNothingElse) {
  int calls = 0;
  manager_->loginSuccess = [&](std::string t) {
    ++calls;
    if (t == "throw") throw std::runtime_error("handler broke");
  };
  manager_->LoginSuccess("throw");
  manager_->LoginSuccess("next");
  engine::LogCapture log;
  step();
  EXPECT_TRUE(log.contains("handler broke"));
  EXPECT_EQ(manager_->pendingReports(), 1u);
  step();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(manager_->pendingReports(), 0u);

  // A handler that clears and re-queues: the new report is not taken for the delivered one.
  manager_->registerSuccess = [&](std::string) {
    manager_->clear();
    manager_->LoginFail();
  };
  int fails = 0;
  manager_->loginFail = [&] { ++fails; };
  manager_->RegisterSuccess("r");
  step();
  EXPECT_EQ(manager_->pendingReports(), 1u);
  step();
  EXPECT_EQ(fails, 1);
}

TEST_F(ZkSdk, CancelLogoutCallsItsHandlerAtOnce) {
  int cancels = 0;
  manager_->cancelLogout = [&] { ++cancels; };
  manager_->CancelLogout();
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(manager_->pendingReports(), 0u);
}

TEST_F(ZkSdk, ReportsWithoutAManagerAreDroppedAndDestroyingClearsIt) {
  manager_->InitLoginSDK();
  manager_->LoginSuccess("queued");
  engine::Object::DestroyImmediate(manager_->sceneObject());
  EXPECT_EQ(ZKSDKManager::Instance(), nullptr);
  report("loginSuccess", {"nobody hears"});  // must not crash or enqueue anywhere
  EXPECT_FALSE(ZKSDKManager::ReportToLiveManager(SDKCBType::loginFail));

  ZKSDKManager* fresh = world().createObject("SDK2")->addComponent<ZKSDKManager>();
  EXPECT_EQ(ZKSDKManager::Instance(), fresh);
  EXPECT_EQ(fresh->pendingReports(), 0u);
  report("loginSuccess", {"heard"});
  EXPECT_EQ(fresh->pendingReports(), 1u);
}

TEST_F(ZkSdk, SetConfigArrivesFieldByFieldAndNoSecretIsLogged) {
  engine::LogCapture log;
  manager_->SetConfig("https://acc.example", "AKID-123", "s3cr3t-key", 2.5, "g1", "wx-app", "wx-secret-9",
                      "qq-77", 3, "fb-1", "gg-2", "https://links");
  EXPECT_EQ(java::as<std::string>(java::getStatic("com.pelk.sdk.zk.constant.ConfigManager", "snapshot")),
            "https://acc.example|AKID-123|s3cr3t-key|2.5|g1|wx-app|wx-secret-9|qq-77|3|fb-1|gg-2");
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"ConfigManager.setConfig(config)"}));
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.text.find("s3cr3t"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("wx-secret"), std::string::npos) << line.text;
  }
}

TEST_F(ZkSdk, TheForumOpensForTheStoreAppIdOnlyOnceInitialised) {
  TapTap::Reset();
  EngineGlobal::TapTapAppId = "tap-555";
  engine::LogCapture log;
  manager_->OpenTapTapForum();
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_TRUE(log.contains("not initialised"));
  ASSERT_TRUE(TapTap::Init());
  manager_->OpenTapTapForum();
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"TapForum.init(Activity(main))",
                                                   "TapForum.open(Activity(main), tap-555, -1, , , , )"}));
  TapTap::Reset();
  EngineGlobal::TapTapAppId.clear();
}

TEST_F(ZkSdk, TheSecondChannelSdksLoginReportStoresTheUserName) {
  EXPECT_EQ(manager_->GetUserName(), "");
  auto listener = makeBsAndroidListener("com.pelk.sdk.bs.IBsCompleteListener");
  ASSERT_TRUE(listener);
  engine::LogCapture log;
  std::thread sdk([&] {
    java::call(listener->object(), "onComplete", {std::string("not json")});
    java::call(listener->object(), "onComplete", {std::string(R"({"event":"pay","userName":"ignored"})")});
    java::call(listener->object(), "onComplete", {std::string(R"({"event":"login","userName":"渠道玩家"})")});
  });
  sdk.join();
  EXPECT_TRUE(log.contains("not a JSON object"));
  EXPECT_EQ(manager_->GetUserName(), "渠道玩家");
}

}  // namespace
}  // namespace orvel::platform_test
