// The channel SDK listener feeding the account queue, and the debug overlay.
#include <thread>

#include "engine/ui/graphic.h"
#include "platform/profile.h"
#include "platform/quick_sdk_handle.h"
#include "platform/zk_sdk_manager.h"
#include "tests/platform/platform_fixture.h"

namespace orvel::platform_test {
namespace {

using Channel = PlatformTest;

TEST_F(Channel, ChannelReportsFeedTheAccountQueueAndLogoutAsksForALogin) {
  ZKSDKManager* manager = world().createObject("SDK")->addComponent<ZKSDKManager>();
  world().createObject("Quick")->addComponent<QuickSDKHandle>();
  step();  // starts the handle, which registers itself
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"QuickChannel.setListener(listener)"}));
  std::vector<std::string> got;
  manager->loginSuccess = [&](std::string token) { got.push_back("login " + token); };
  manager->swtichAccount = [&] { got.push_back("switch"); };
  manager->loginFail = [&] { got.push_back("fail"); };
  ASSERT_TRUE(java::callStatic(QuickSDKHandle::kChannelClass, "reportSession").has_value());
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"QuickChannel.login(Activity(main))",
                                                   "QuickChannel.exitGame(Activity(main))"}));
  const std::vector<SDKCallBack> queued = manager->CBList();
  ASSERT_EQ(queued.size(), 3u);
  EXPECT_EQ(queued[1].param, (std::vector<std::string>{R"({"token":"t2","uid":"u2","userName":"second"})"}));
  step(3);
  EXPECT_EQ(got, (std::vector<std::string>{"login qtoken", "switch", "fail"}));
}

class ProfileOverlay : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    engine::SceneObject* holder = world().createObject("Debug");
    info_ = world().createObject("Info")->addComponent<engine::Text>();
    output_ = world().createObject("Output")->addComponent<engine::Text>();
    profile_ = holder->addComponent<Profile>();
    profile_->_systemInfo = info_;
    profile_->_debugOutput = output_;
  }
  engine::Text* info_ = nullptr;
  engine::Text* output_ = nullptr;
  Profile* profile_ = nullptr;
};

TEST_F(ProfileOverlay, ShowsFramesMemoryAndSpeedEachSecond) {
  step(61);
  const std::string text = info_->text();
  EXPECT_EQ(text.rfind("FPS ", 0), 0u) << text;
  EXPECT_NE(text.find("\nAllocated "), std::string::npos) << text;
  EXPECT_NE(text.find(" MB\nReserved "), std::string::npos) << text;
  EXPECT_NE(text.find(" MB\nUnused "), std::string::npos) << text;
  EXPECT_NE(text.find(" MB\nSpeed 1.00 X"), std::string::npos) << text;
  // Frames counted between two refreshes one second apart: 60 at 60 frames a second.
  step(60);
  EXPECT_EQ(info_->text().rfind("FPS 60.00\n", 0), 0u) << info_->text();
  engine::Time::setTimeScale(2.7f);
  step(61);
  EXPECT_NE(info_->text().find("Speed 2.00 X"), std::string::npos) << "rounded down";
  engine::Time::setTimeScale(1.0f);
}

TEST_F(ProfileOverlay, ErrorsShowUntilTwentyQuietSecondsAndANewErrorPostponesTheClearing) {
  engine::Log::warning("warnings are not shown");
  engine::Log::error("first error");
  engine::Log::exception("an exception");
  EXPECT_EQ(output_->text(), "first error\nan exception\n");
  step(19 * 60);  // 19 s
  engine::Log::error("at 19 s");
  step(10 * 60);  // 29 s: the clearing moved to 39 s
  EXPECT_EQ(output_->text(), "first error\nan exception\nat 19 s\n");
  step(11 * 60 + 2);  // past 39 s
  EXPECT_EQ(output_->text(), "");

  std::thread worker([] { engine::Log::error("from a worker"); });
  worker.join();
  EXPECT_EQ(output_->text(), "") << "shown on the main thread";
  step();
  EXPECT_EQ(output_->text(), "from a worker\n");
}

}  // namespace
}  // namespace orvel::platform_test
