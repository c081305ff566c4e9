// The account manager's report queue under concurrent SDK threads (also run under
// ThreadSanitizer): every report delivered once, one per frame, in each thread's order, on the
// main thread; reports racing the manager's destruction are dropped, never delivered to it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "platform/zk_sdk_manager.h"

namespace orvel {
namespace {

class ReportQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setStderrLevel(engine::LogLevel::Warning);
    world_ = std::make_unique<engine::World>();
  }
  std::unique_ptr<engine::World> world_;
};

TEST_F(ReportQueue, ReportsFromManyThreadsAreDeliveredOncePerFrameInEachThreadsOrder) {
  ZKSDKManager* manager = world_->createObject("SDK")->addComponent<ZKSDKManager>();
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::string> delivered;
  bool offMain = false;
  manager->loginSuccess = [&](std::string token) {
    offMain = offMain || std::this_thread::get_id() != mainThread;
    delivered.push_back(token);
  };
  constexpr int kThreads = 4, kEach = 50;
  std::atomic<bool> go{false};
  std::atomic<int> finished{0};
  std::vector<std::thread> sdk;
  for (int t = 0; t < kThreads; ++t) {
    sdk.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kEach; ++i) {
        const std::string token = std::to_string(t) + ":" + std::to_string(i);
        // Half through the listener path, half through the manager's own entry point.
        if (i % 2) {
          ZKSDKManager::ReportToLiveManager(SDKCBType::LoginSuccess, {token});
        } else {
          manager->LoginSuccess(token);
        }
      }
      ++finished;
    });
  }
  go = true;
  size_t before = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Frames run while the SDK threads report, until they are done and the queue is drained.
  while ((finished < kThreads || manager->pendingReports() > 0) && std::chrono::steady_clock::now() < deadline) {
    world_->step(1.0f / 60);
    ASSERT_LE(delivered.size(), before + 1) << "at most one report per frame";
    before = delivered.size();
  }
  for (auto& t : sdk) t.join();
  ASSERT_EQ(delivered.size(), static_cast<size_t>(kThreads * kEach));
  EXPECT_FALSE(offMain);
  std::map<int, int> next;
  for (const std::string& token : delivered) {
    const int t = std::stoi(token.substr(0, token.find(':')));
    const int i = std::stoi(token.substr(token.find(':') + 1));
    EXPECT_EQ(i, next[t]) << "thread " << t << " out of order";
    next[t] = i + 1;
  }
  EXPECT_TRUE(manager->isLoginSuccess);
  EXPECT_EQ(manager->pendingReports(), 0u);
}

TEST_F(ReportQueue, ReportsRacingTheManagersDestructionAreDropped) {
  ZKSDKManager* manager = world_->createObject("SDK")->addComponent<ZKSDKManager>();
  std::atomic<bool> stop{false};
  std::atomic<int> accepted{0}, dropped{0};
  std::thread sdk([&] {
    while (!stop) {
      if (ZKSDKManager::ReportToLiveManager(SDKCBType::SignOutNowPlayer)) {
        ++accepted;
      } else {
        ++dropped;
      }
    }
  });
  while (accepted < 100) world_->step(1.0f / 60);  // reports flowing while frames deliver them
  engine::Object::DestroyImmediate(manager->sceneObject());
  while (dropped == 0) std::this_thread::yield();
  stop = true;
  sdk.join();
  EXPECT_GT(accepted.load(), 0);
  EXPECT_FALSE(ZKSDKManager::ReportToLiveManager(SDKCBType::loginFail));
  // A new manager starts with an empty queue and takes reports again.
  ZKSDKManager* fresh = world_->createObject("SDK2")->addComponent<ZKSDKManager>();
  EXPECT_EQ(fresh->pendingReports(), 0u);
  EXPECT_TRUE(ZKSDKManager::ReportToLiveManager(SDKCBType::loginFail));
  int fails = 0;
  fresh->loginFail = [&] { ++fails; };
  world_->step(1.0f / 60);
  EXPECT_EQ(fails, 1);
}

}  // namespace
}  // namespace orvel
