// Advertising through the embedded JVM: requests reaching the stand-in SDK, events raised only
// when delivered on the main thread, the one-shot handlers, the second SDK's listener.
#include <thread>

#include "engine/core/application.h"
#include "platform/csj_ad_manager.h"
#include "tests/platform/platform_fixture.h"

namespace orvel::platform_test {
namespace {

constexpr const char* kSdk = "com.pelk.ads.csj.AdSdk";

class Ads : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    java::callStatic(kSdk, "reset");
    CSJAdManager::ClearAction();
    CSJAdManager::callbackOnMainThread = true;
    engine::Application::setScreenSize(1280, 720);
    ads_ = world().createObject("Ads")->addComponent<CSJAdManager>();
    takeCalls();
  }
  void TearDown() override {
    CSJAdManager::ClearAction();
    PlatformTest::TearDown();
  }

  // A listener the stand-in ad keeps in a public field, to fire events on it directly.
  java::Object listenerOf(java::Object CSJAdManager::*slot, const char* field) {
    return java::as<java::Object>(java::getField(ads_->currentAd(slot), field));
  }

  CSJAdManager* ads_ = nullptr;
};

TEST_F(Ads, InitLogsTheSdksAnswer) {
  engine::LogCapture log;
  ads_->InitSdk("ios-only");
  EXPECT_TRUE(log.contains("`````````````````初始化``````True-----sdk ready"));
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"AdSdk.init(Activity(main), true)"}));
}

TEST_F(Ads, ARewardedVideoLoadsShowsRewardsAndClosesOnTheMainThread) {
  int loaded = 0, closed = 0;
  std::vector<std::string> rewards;
  CSJAdManager::RewardAdLoadFinish = [&] { ++loaded; };
  CSJAdManager::RewardAdOnClose = [&] { ++closed; };
  CSJAdManager::RewardAdVerifyReward = [&](bool ok, int amount, std::string name, int type, float propose) {
    rewards.push_back(std::to_string(ok) + " " + std::to_string(amount) + " " + name + " " + std::to_string(type) +
                      " " + std::to_string(propose));
  };
  engine::LogCapture log;
  ads_->LoadRewardAd("slot-r", "user-1", "extra", 1, 1080, 1920);
  EXPECT_EQ(takeCalls(),
            (std::vector<std::string>{"AdSdk.createAdNative(Activity(main))",
                                      "AdNative.loadRewardVideoAd(slot slot-r deepLink=true express=0.0x0.0 "
                                      "image=1080x1920 count=0 orientation=1 native=0 user=user-1 extra=extra, true)"}));
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(ads_->currentAd(&CSJAdManager::rewardAd));
  EXPECT_TRUE(log.contains("expireTimestamp: 1767225600"));
  EXPECT_TRUE(log.contains("materialMetaIsFromPreload: false"));
  ads_->ShowRewardAd();
  EXPECT_EQ(rewards, (std::vector<std::string>{"1 10 金币 0 1.500000"}));
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(ads_->currentAd(&CSJAdManager::rewardAd)) << "forgotten when closed";
  EXPECT_TRUE(log.contains("rewardVideoAd verify:True amount:10 name:金币"));

  ads_->LoadExpressRewardAd("slot-x", "u", "", 0, 10, 20);
  EXPECT_EQ(loaded, 2) << "express rewarded videos load through the same listener";
  EXPECT_EQ(java::as<int32_t>(java::getStatic(kSdk, "adNativesCreated")), 1) << "the loader is made once";
  EXPECT_EQ(java::as<int32_t>(java::getStatic(kSdk, "permissionRequests")), 2) << "permission asked at each access";
}

TEST_F(Ads, EventsFromAnotherThreadAreLoggedAndDropped) {
  CSJAdManager::callbackOnMainThread = false;
  int loaded = 0, errors = 0;
  CSJAdManager::RewardAdLoadFinish = [&] { ++loaded; };
  CSJAdManager::RewardAdOnError = [&] { ++errors; };
  engine::LogCapture log;
  ads_->LoadRewardAd("slot-r", "u", "", 0, 1, 1);
  EXPECT_TRUE(ads_->currentAd(&CSJAdManager::rewardAd)) << "stored though the event came on an SDK thread";
  EXPECT_EQ(loaded, 0);
  EXPECT_TRUE(log.contains("OnRewardVideoAdLoad on main thread: False"));

  // The same listener called on the main thread does raise.
  const java::Object interaction = listenerOf(&CSJAdManager::rewardAd, "interaction");
  ASSERT_TRUE(interaction);
  std::thread other([&] { java::call(interaction, "onVideoError"); });
  other.join();
  EXPECT_EQ(errors, 0);
  java::call(interaction, "onVideoError");
  EXPECT_EQ(errors, 1);
}

TEST_F(Ads, ShowsBeforeALoadLogThatTheAdMustBeLoaded) {
  engine::LogCapture log;
  ads_->ShowRewardAd();
  ads_->ShowFullScreenVideoAd();
  ads_->ShowExpressBannerAd(0, 0, 0);
  ads_->ShowExpressFeedAd(0, 0);
  ads_->ShowExpressInterstitialAd(0, 0);
  ads_->ShowNativeBannerAdOrIntersititialAd(1, 1, 0);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 6);
  EXPECT_TRUE(log.contains("请先加载广告"));
  EXPECT_TRUE(takeCalls().empty());
}

TEST_F(Ads, TheExpressBannerCarouselIntervalDefaultsToThirtySeconds) {
  engine::LogCapture log;
  ads_->LoadExpressBannerAd("slot-b", 0, 600, 90, 0);
  EXPECT_TRUE(log.contains("SetExpressViewAcceptedSize:192.000000"));
  const struct {
    int interval;
    const char* expected;
  } cases[] = {{0, "ExpressAd.setSlideIntervalTime(1, 30000)"}, {-3, "ExpressAd.setSlideIntervalTime(1, 30000)"},
               {5, "ExpressAd.setSlideIntervalTime(1, 5000)"}};
  takeCalls();
  for (const auto& c : cases) {
    ads_->ShowExpressBannerAd(c.interval, 10, 20);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{c.expected, "ExpressAd.showExpressAd(1, 10.0, 20.0)"}));
  }
}

TEST_F(Ads, ExpressEventsAndADislikedFeedIsDestroyed) {
  std::vector<std::string> got;
  CSJAdManager::ExpressAdOnClick = [&](int kind) { got.push_back("click " + std::to_string(kind)); };
  CSJAdManager::ExpressDislikeOnSelect = [&](int kind, int pos, std::string v, bool enforce) {
    got.push_back("select " + std::to_string(kind) + " " + std::to_string(pos) + " " + v + " " + std::to_string(enforce));
  };
  ads_->LoadExpressFeedAd("slot-f", 300, 200, 3);
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"AdSdk.createAdNative(Activity(main))",
                                                   "AdNative.loadExpressAd(slot slot-f deepLink=true express=300.0x200.0 "
                                                   "image=1080x1920 count=3 orientation=2 native=0 user= extra=, 0, true)"}));
  const java::Object feed = ads_->currentAd(&CSJAdManager::mExpressFeedad);
  ASSERT_TRUE(feed);
  ads_->ShowExpressFeedAd(1, 2);
  const java::Object interaction = java::as<java::Object>(java::getField(feed, "interaction"));
  const java::Object dislike = java::as<java::Object>(java::getField(feed, "dislike"));
  ASSERT_TRUE(interaction && dislike);
  java::call(interaction, "onAdClicked");
  java::call(dislike, "onSelected", {int32_t{2}, std::string("不感兴趣"), true});
  EXPECT_EQ(got, (std::vector<std::string>{"click 0", "select 0 2 不感兴趣 1"}));
  EXPECT_FALSE(ads_->currentAd(&CSJAdManager::mExpressFeedad));
  const std::vector<std::string> calls = takeCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "NativeAdManager.destroyExpressAd(express0)");
}

TEST_F(Ads, TheSplashIsSizedInDensityUnitsShownAndItsCloseHandlerRunsOnce) {
  int closes = 0;
  CSJAdManager::SplashAdOnAdClose = [&](int type) { closes += type; };
  engine::LogCapture log;
  ads_->LoadSplashAd("slot-s", 3000);
  EXPECT_EQ(ads_->mSplashExpressWidthDp, 640);
  EXPECT_EQ(ads_->mSplashExpressHeightDp, 360);
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{
                             "AdSdk.createAdNative(Activity(main))",
                             "AdNative.loadSplashAd(slot slot-s deepLink=true express=640.0x360.0 image=1280x720 "
                             "count=0 orientation=0 native=0 user= extra=, 3000, true)",
                             "SplashAdManager.showSplashAd(Activity(main), splash)"}));
  const java::Object interaction = listenerOf(&CSJAdManager::splashAd, "interaction");
  ASSERT_TRUE(interaction);
  java::call(interaction, "onAdClose", {int32_t{1}});
  java::call(interaction, "onAdClose", {int32_t{1}});
  EXPECT_EQ(closes, 1) << "a second close finds no handler";
  EXPECT_TRUE(log.contains("OnAdClose tpye = 1"));
  java::call(interaction, "onSplashDestroy");
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"SplashAdManager.destorySplashView(Activity(main))"}));
}

TEST_F(Ads, PlayAgainAsksForAnotherPlayAndItsRewardHandlerIsOneShot) {
  int again = 0;
  CSJAdManager::MultipleRewardAdVerifyReward = [&](bool, int, std::string, int, float) { ++again; };
  ads_->LoadRewardAd("slot-r", "u", "", 0, 1, 1);
  const java::Object controller = listenerOf(&CSJAdManager::rewardAd, "playAgainController");
  ASSERT_TRUE(controller);
  std::optional<java::Object> answer = java::construct("com.pelk.ads.csj.RewardVideoAd$PlayAgainCallback");
  ASSERT_TRUE(answer);
  java::call(controller, "getPlayAgainCondition", {int32_t{3}, *answer});
  EXPECT_EQ(CSJAdManager::mNextPlayAgainCount, 3);
  EXPECT_EQ(java::as<bool>(java::getField(*answer, "allowed")), true);
  EXPECT_EQ(java::as<std::string>(java::getField(*answer, "rewardName")), "金币");
  EXPECT_EQ(java::as<std::string>(java::getField(*answer, "rewardCount")), "3个");

  const java::Object playAgain = listenerOf(&CSJAdManager::rewardAd, "playAgainInteraction");
  ASSERT_TRUE(playAgain);
  for (int i = 0; i < 2; ++i) {
    java::call(playAgain, "onRewardVerify", {true, int32_t{5}, std::string("金币"), int32_t{0}, 1.0f});
  }
  EXPECT_EQ(again, 1);
}

TEST_F(Ads, FullScreenLoadErrorsAreRaisedOnlyWithTheMainThreadSwitch) {
  std::vector<std::string> errors;
  CSJAdManager::FullScreenVideoLoadOnError = [&](int code, std::string m) { errors.push_back(std::to_string(code) + " " + m); };
  int loaded = 0, closed = 0;
  CSJAdManager::FullScreenVideoLoadOnSuccess = [&] { ++loaded; };
  CSJAdManager::FullScreenVideoOnClose = [&] { ++closed; };
  ASSERT_TRUE(java::setStatic("com.pelk.ads.csj.AdNative", "failNext", int32_t{40018}));
  ads_->LoadFullScreenVideoAd("slot-v", 0, 1080, 1920);
  EXPECT_EQ(errors, (std::vector<std::string>{"40018 load failed 40018"}));
  CSJAdManager::callbackOnMainThread = false;
  ASSERT_TRUE(java::setStatic("com.pelk.ads.csj.AdNative", "failNext", int32_t{2}));
  ads_->LoadFullScreenVideoAd("slot-v", 0, 1080, 1920);
  EXPECT_EQ(errors.size(), 1u);

  CSJAdManager::callbackOnMainThread = true;
  ads_->LoadExpressFullScreenVideoAd("slot-v2");
  EXPECT_EQ(loaded, 1);
  ads_->ShowExpressFullScreenVideoAd();
  ads_->LoadFullScreenVideoAd("slot-v3", 1, 720, 1280);
  ads_->ShowFullScreenVideoAd();
  EXPECT_EQ(closed, 1) << "the close handler is cleared after one call";
  EXPECT_FALSE(ads_->currentAd(&CSJAdManager::fullScreenVideoAd));
}

TEST_F(Ads, NativeAdsLoadShowAndCloseDisposesThem) {
  int loaded = 0, shown = 0;
  CSJAdManager::onLoadSuccess = [&] { ++loaded; };
  CSJAdManager::NativeAdDislikeShow = [&] { ++shown; };
  ads_->LoadNativeAdBannerOrIntersititialAd("slot-n", 600, 300, 1);
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(ads_->currentAd(&CSJAdManager::intersititialAd));
  ads_->ShowNativeBannerAdOrIntersititialAd(600, 300, 1);
  const java::Object interaction =
      java::as<java::Object>(java::getStatic("com.pelk.ads.csj.NativeAdManager", "lastInteraction"));
  ASSERT_TRUE(interaction);
  java::call(interaction, "onDislikeShow");
  EXPECT_EQ(shown, 1);
  takeCalls();
  java::call(interaction, "onAdClose");
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"NativeAd.dispose(native0)"}));
  EXPECT_FALSE(ads_->currentAd(&CSJAdManager::intersititialAd));

  ASSERT_TRUE(java::setStatic("com.pelk.ads.csj.AdNative", "nativeAdsToLoad", int32_t{0}));
  ads_->LoadNativeAdBannerOrIntersititialAd("slot-n", 600, 300, 0);
  EXPECT_EQ(loaded, 1) << "an empty list loads nothing";
}

TEST_F(Ads, DisposeAdsForgetsEveryKind) {
  ads_->LoadRewardAd("r", "u", "", 0, 1, 1);
  ads_->LoadExpressBannerAd("b", 0, 1, 1, 0);
  ads_->LoadNativeAdBannerOrIntersititialAd("n", 1, 1, 0);
  takeCalls();
  ads_->DisposeAds();
  EXPECT_FALSE(ads_->currentAd(&CSJAdManager::rewardAd));
  EXPECT_FALSE(ads_->currentAd(&CSJAdManager::mExpressBannerAd));
  EXPECT_FALSE(ads_->currentAd(&CSJAdManager::bannerAd));
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"NativeAdManager.destroyExpressAd(express1)",
                                                   "NativeAd.dispose(native0)"}));
}

TEST_F(Ads, ASplashRenderFailureFromAnSdkThreadReachesItsHandlerOnTheMainThread) {
  std::vector<std::string> got;
  std::thread::id seenOn;
  CSJAdManager::SplashAdRenderFail = [&](int code, std::string message) {
    got.push_back(std::to_string(code) + " " + message);
    seenOn = std::this_thread::get_id();
  };
  ads_->LoadSplashAd("slot-s", 3000);
  const java::Object listener = java::as<java::Object>(java::getStatic("com.pelk.ads.csj.AdNative", "lastSplashListener"));
  ASSERT_TRUE(listener);
  std::thread sdk([&] { java::call(listener, "onSplashRenderFail", {int32_t{-7}, std::string("render failed")}); });
  sdk.join();
  EXPECT_TRUE(got.empty()) << "the script VM is never entered from the SDK's thread";
  step();
  EXPECT_EQ(got, (std::vector<std::string>{"-7 render failed"}));
  EXPECT_EQ(seenOn, std::this_thread::get_id());
  java::call(listener, "onSplashRenderFail", {int32_t{1}, std::string("on main")});
  EXPECT_EQ(got.size(), 2u) << "raised at once on the main thread, whatever the switch";
}

TEST_F(Ads, AListenerOutlivingTheManagerDoesNothing) {
  CSJAdManager::callbackOnMainThread = false;
  ads_->LoadRewardAd("r", "u", "", 0, 1, 1);
  const java::Object interaction = listenerOf(&CSJAdManager::rewardAd, "interaction");
  ASSERT_TRUE(interaction);
  engine::Object::DestroyImmediate(ads_->sceneObject());
  std::thread sdk([&] { java::call(interaction, "onAdClose"); });
  sdk.join();  // must neither crash nor touch the destroyed manager
  java::call(interaction, "onAdClose");
}

TEST_F(Ads, TheSecondSdksRewardListenerRelaysToTheMainThreadInTheNextFrame) {
  using L = TobidListenerManager::RewardVideoAdListener;
  std::vector<std::string> got;
  std::thread::id seenOn;
  L::RewardAdLoadFinish = [&] { got.push_back("load"); };
  L::RewardOnAdShow = [&] { got.push_back("show"); };
  L::RewardAdVerifyReward = [&](bool granted) { got.push_back(granted ? "reward yes" : "reward no"); };
  L::RewardAdOnClose = [&] {
    got.push_back("close");
    seenOn = std::this_thread::get_id();
  };
  L::RewardAdOnError = [&] { got.push_back("error"); };
  auto proxy = L::MakeProxy("com.pelk.ads.tobid.RewardVideoListener");
  ASSERT_TRUE(proxy);
  std::thread sdk([&] {
    const java::Object o = proxy->object();
    java::call(o, "onVideoAdLoadSuccess", {std::string("p")});
    java::call(o, "onVideoAdPlayStart", {std::string("p")});
    java::call(o, "onVideoAdClicked", {std::string("p")});
    java::call(o, "onVideoRewarded", {std::string("p"), true});
    java::call(o, "onVideoAdPlayEnd", {std::string("p")});
    java::call(o, "onVideoAdSkipped", {std::string("p")});
    java::call(o, "onVideoAdPlayError", {std::string("p"), std::string("e")});
    java::call(o, "onVideoAdClosed", {std::string("p")});
    java::call(o, "onVideoAdLoadFail", {std::string("p"), std::string("e")});
  });
  sdk.join();
  EXPECT_TRUE(got.empty()) << "script handlers never run on the SDK's thread";
  step();
  EXPECT_EQ(got, (std::vector<std::string>{"load", "show", "reward yes", "close", "close", "close", "close", "error"}));
  EXPECT_EQ(seenOn, std::this_thread::get_id());
  // Reported on the main thread, they run at once.
  java::call(proxy->object(), "onVideoAdPlayStart", {std::string("p")});
  EXPECT_EQ(got.back(), "show");
  EXPECT_EQ(got.size(), 9u);
  L::RewardAdLoadFinish = L::RewardOnAdShow = L::RewardAdOnClose = L::RewardAdOnError = nullptr;
  L::RewardAdVerifyReward = nullptr;
}

}  // namespace
}  // namespace orvel::platform_test
