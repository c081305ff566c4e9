#include "platform/csj_ad_manager.h"

#include <cmath>
#include <map>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "platform/main_thread.h"
#include "platform/share_manager.h"

namespace orvel {

namespace java = engine::java;
using java::Value;

namespace {

constexpr const char* kRewardListener = "com.pelk.ads.csj.AdNative$RewardVideoAdListener";
constexpr const char* kFullScreenListener = "com.pelk.ads.csj.AdNative$FullScreenVideoAdListener";
constexpr const char* kNativeListener = "com.pelk.ads.csj.AdNative$NativeAdListener";
constexpr const char* kExpressListener = "com.pelk.ads.csj.AdNative$ExpressAdListener";
constexpr const char* kSplashListener = "com.pelk.ads.csj.AdNative$SplashAdListener";
constexpr const char* kRewardInteraction = "com.pelk.ads.csj.RewardVideoAd$InteractionListener";
constexpr const char* kPlayAgainController = "com.pelk.ads.csj.RewardVideoAd$PlayAgainController";
constexpr const char* kFullScreenInteraction = "com.pelk.ads.csj.FullScreenVideoAd$InteractionListener";
constexpr const char* kExpressInteraction = "com.pelk.ads.csj.ExpressAd$InteractionListener";
constexpr const char* kExpressDislike = "com.pelk.ads.csj.ExpressAd$DislikeListener";
constexpr const char* kSplashInteraction = "com.pelk.ads.csj.SplashAd$InteractionListener";
constexpr const char* kNativeInteraction = "com.pelk.ads.csj.NativeAdManager$NativeInteraction";
constexpr const char* kDownloadListener = "com.pelk.ads.csj.DownloadListener";
constexpr const char* kInitCallback = "com.pelk.ads.csj.AdSdk$InitCallback";
constexpr const char* kNotLoaded = "请先加载广告";
constexpr int kHorizontal = 2, kVertical = 1;
constexpr int kTypeBanner = 1, kTypeInteraction = 2;

int argInt(const std::vector<Value>& a, size_t i) {
  if (i < a.size()) {
    if (const auto* v = std::get_if<int32_t>(&a[i])) return *v;
    if (const auto* v = std::get_if<int64_t>(&a[i])) return static_cast<int>(*v);
  }
  return 0;
}
std::string argString(const std::vector<Value>& a, size_t i) {
  if (i < a.size()) {
    if (const auto* v = std::get_if<std::string>(&a[i])) return *v;
  }
  return {};
}
bool argBool(const std::vector<Value>& a, size_t i) {
  if (i < a.size()) {
    if (const auto* v = std::get_if<bool>(&a[i])) return *v;
  }
  return false;
}
float argFloat(const std::vector<Value>& a, size_t i) {
  if (i < a.size()) {
    if (const auto* v = std::get_if<float>(&a[i])) return *v;
    if (const auto* v = std::get_if<double>(&a[i])) return static_cast<float>(*v);
  }
  return 0;
}
java::Object argObject(const std::vector<Value>& a, size_t i) {
  if (i < a.size()) {
    if (const auto* v = std::get_if<java::Object>(&a[i])) return *v;
  }
  return {};
}

const char* flag(bool b) { return b ? "True" : "False"; }

void setSlot(const java::Object& slot, const char* field, const Value& v) {
  if (!java::setField(slot, field, v)) engine::Log::error(std::string("CSJAdManager: the ad request's ") + field + " was not set");
}

}  // namespace

struct CSJAdManager::Guard {
  std::recursive_mutex life;  // held by listeners on SDK threads while they use the manager
  std::mutex fields;          // the current ads
  CSJAdManager* owner = nullptr;
};

CSJAdManager::CSJAdManager() : guard_(std::make_shared<Guard>()) {
  mSplashExpressWidthDp = engine::Application::screenWidth();
  mSplashExpressHeightDp = engine::Application::screenHeight();
}

CSJAdManager::~CSJAdManager() = default;

void CSJAdManager::awake() {
  mainThreadId = std::this_thread::get_id();
  PlatformMainThread::Instance();  // where handlers raised on SDK threads run
  guard_->owner = this;
}

void CSJAdManager::onDestroy() {
  {
    std::lock_guard lock(guard_->life);
    guard_->owner = nullptr;
  }
  std::map<std::string, std::shared_ptr<java::Proxy>> listeners;
  {
    std::lock_guard lock(guard_->fields);
    listeners.swap(listeners_);
  }
}

java::Object CSJAdManager::currentAd(java::Object CSJAdManager::*slot) const {
  std::lock_guard lock(guard_->fields);
  return this->*slot;
}

template <class... A, class F>
void CSJAdManager::raise(const F& handler, A&&... args) const {
  if (onMainThread() && handler) handler(std::forward<A>(args)...);
}

// A handler the event clears after one call: it may install a new one while it runs.
template <class F, class... A>
static void raiseOnce(bool mainThread, F& handler, A&&... args) {
  if (!mainThread || !handler) return;
  F once = std::move(handler);
  handler = nullptr;
  once(std::forward<A>(args)...);
}

java::Object CSJAdManager::activity() {
  std::lock_guard lock(guard_->fields);
  if (!activity_) activity_ = java::currentActivity();
  return activity_;
}

java::Object CSJAdManager::javaManager(java::Object CSJAdManager::*slot, const char* className) {
  std::lock_guard lock(guard_->fields);
  if (!(this->*slot)) this->*slot = java::as<java::Object>(java::callStatic(className, "getInstance"));
  return this->*slot;
}

java::Object CSJAdManager::adNative() {
  if (!adNative_) adNative_ = java::as<java::Object>(java::callStatic(kSdk, "createAdNative", {activity()}));
  java::callStatic(kSdk, "requestPermissionIfNecessary", {activity()});
  return adNative_;
}

std::optional<java::Object> CSJAdManager::newSlot(const std::string& codeId) {
  std::optional<java::Object> slot = java::construct(kSlot);
  if (!slot) return std::nullopt;
  setSlot(*slot, "codeId", codeId);
  setSlot(*slot, "supportDeepLink", true);
  return slot;
}

std::shared_ptr<java::Proxy> CSJAdManager::listen(const std::string& role, const std::string& interfaceName,
                                                  java::ProxyHandler handler) {
  std::shared_ptr<Guard> guard = guard_;
  auto proxy = java::makeProxy(interfaceName, [guard, handler = std::move(handler)](
                                                  std::string_view method, const std::vector<Value>& args) -> Value {
    if (std::this_thread::get_id() == mainThreadId) {
      if (!guard->owner) return {};
      return handler(method, args);
    }
    std::lock_guard lock(guard->life);  // the manager stays alive while its listener runs
    if (!guard->owner) return {};
    return handler(method, args);
  });
  if (proxy) {
    // One listener per role: a new load or show replaces the one its forgotten ad had.
    std::lock_guard lock(guard_->fields);
    listeners_[role] = proxy;
  }
  return proxy;
}

void CSJAdManager::logMediaExtra(const java::Object& ad) {
  java::Object extra = java::as<java::Object>(java::call(ad, "getMediaExtraInfo"));
  if (!extra) return;
  for (const char* key : {"expireTimestamp", "materialMetaIsFromPreload"}) {
    std::optional<Value> v = java::call(extra, "get", {std::string(key)});
    std::string text = v ? java::describe(*v) : "null";
    if (v && std::holds_alternative<int64_t>(*v)) text = std::to_string(std::get<int64_t>(*v));
    engine::Log::info(std::string(key) + ": " + text);
  }
}

// ---------------------------------------------------------------- init and splash

void CSJAdManager::InitSdk(const std::string& ios_appid) {
  if (!platformJavaBridge("CSJAdManager")) return;
  auto done = listen("init", kInitCallback, [](std::string_view, const std::vector<Value>& a) -> Value {
    engine::Log::info(std::string("`````````````````初始化``````") + flag(argBool(a, 0)) + "-----" + argString(a, 1));
    return {};
  });
  if (done) java::callStatic(kSdk, "init", {activity(), callbackOnMainThread, done->object()});
}

void CSJAdManager::LoadSplashAd(const std::string& SlotID, int SplashTime) {
  if (!platformJavaBridge("CSJAdManager")) return;
  const float density = java::as<float>(java::callStatic(kSdk, "getScreenDensity", {activity()}), 1.0f);
  const int width = engine::Application::screenWidth(), height = engine::Application::screenHeight();
  if (density > 0) {
    mSplashExpressWidthDp = static_cast<int>(std::lround(width / density));
    mSplashExpressHeightDp = static_cast<int>(std::lround(height / density));
  }
  std::optional<java::Object> slot = newSlot(SlotID);
  if (!slot) return;
  setSlot(*slot, "expressWidth", static_cast<float>(mSplashExpressWidthDp));
  setSlot(*slot, "expressHeight", static_cast<float>(mSplashExpressHeightDp));
  setSlot(*slot, "imageWidth", int32_t{width});
  setSlot(*slot, "imageHeight", int32_t{height});
  auto l = listen("splash.load", kSplashListener, [this](std::string_view m, const std::vector<Value>& a) -> Value {
    if (m == "onSplashRenderSuccess") {
      onSplashRendered(argObject(a, 0));
    } else if (m == "onSplashRenderFail") {
      engine::Log::info("OnSplashRenderFail: " + argString(a, 1) + " on main thread: " + flag(onMainThread()));
      // Raised whatever thread reports it; the handler itself runs on the main thread.
      PlatformMainThread::Run([code = argInt(a, 0), message = argString(a, 1)] {
        if (SplashAdRenderFail) SplashAdRenderFail(code, message);
      });
    } else if (m == "onSplashLoadFail") {
      engine::Log::info("OnSplashLoadFail: " + std::to_string(argInt(a, 0)) + " " + argString(a, 1) +
                        " on main thread: " + flag(onMainThread()));
      if (onMainThread()) {
        java::Object ad = currentAd(&CSJAdManager::splashAd);
        if (ad) java::call(ad, "dispose");
        std::lock_guard lock(guard_->fields);
        splashAd = {};
      }
    }
    return {};
  });
  if (l) java::call(adNative(), "loadSplashAd", {*slot, l->object(), int32_t{SplashTime}, callbackOnMainThread});
}

void CSJAdManager::onSplashRendered(const java::Object& ad) {
  engine::Log::info(std::string("OnSplashRenderSuccess on main thread: ") + flag(onMainThread()));
  {
    std::lock_guard lock(guard_->fields);
    splashAd = ad;
  }
  if (java::as<int32_t>(java::call(ad, "getInteractionType")) == 4) engine::Log::info("splash is download type ");
  auto l = listen("splash.interaction", kSplashInteraction, [this](std::string_view m, const std::vector<Value>& a) -> Value {
    onSplashEvent(m, a);
    return {};
  });
  if (l) java::call(ad, "setSplashInteractionListener", {l->object()});
  java::Object manager = javaManager(&CSJAdManager::splashManager_, kSplashManager);
  if (ad && manager && activity()) java::call(manager, "showSplashAd", {activity(), ad});
}

void CSJAdManager::onSplashEvent(std::string_view m, const std::vector<Value>& a) {
  const bool main = onMainThread();
  const int type = argInt(a, 0);
  if (m == "onAdShow") {
    engine::Log::info(std::string("OnAdShow on main thread: ") + flag(main));
    raise(SplashAdOnAdShow, type);
  } else if (m == "onAdClicked") {
    engine::Log::info(std::string("OnAdClicked on main thread: ") + flag(main));
    raise(SplashAdOnAdClicked, type);
  } else if (m == "onAdClose") {
    raiseOnce(main, SplashAdOnAdClose, type);
    engine::Log::info("OnAdClose tpye = " + std::to_string(type));
  } else if (m == "onSplashDestroy") {
    java::Object manager = javaManager(&CSJAdManager::splashManager_, kSplashManager);
    if (manager) java::call(manager, "destorySplashView", {activity()});
  }
}

// ---------------------------------------------------------------- native banner and interstitial

void CSJAdManager::LoadNativeAdBannerOrIntersititialAd(const std::string& SlotID, int width, int height,
                                                       int NativeAdType) {
  if (!platformJavaBridge("CSJAdManager")) return;
  java::Object banner = currentAd(&CSJAdManager::bannerAd);
  if (banner) java::call(banner, "dispose");
  {
    std::lock_guard lock(guard_->fields);
    bannerAd = {};
  }
  std::optional<java::Object> slot = newSlot(SlotID);
  if (!slot) return;
  setSlot(*slot, "imageWidth", int32_t{width});
  setSlot(*slot, "imageHeight", int32_t{height});
  setSlot(*slot, "nativeAdType", int32_t{NativeAdType == 0 ? kTypeBanner : kTypeInteraction});
  setSlot(*slot, "adCount", int32_t{1});
  const int type = NativeAdType;
  auto l = listen("native.load", kNativeListener, [this, type](std::string_view m, const std::vector<Value>& a) -> Value {
    if (m == "onError") {
      engine::Log::info("OnNativeAdError: " + std::to_string(argInt(a, 0)) + " " + argString(a, 1) +
                        " on main thread: " + flag(onMainThread()));
      return {};
    }
    const auto* ads = a.empty() ? nullptr : std::get_if<std::vector<java::Object>>(&a[0]);
    if (!ads || ads->empty()) {
      engine::Log::info("OnNativeAdLoad: no ad loaded");
      return {};
    }
    {
      std::lock_guard lock(guard_->fields);
      (type == 1 ? intersititialAd : bannerAd) = ads->front();
    }
    engine::Log::info(std::string("OnNativeAdLoad on main thread: ") + flag(onMainThread()));
    raise(onLoadSuccess);
    return {};
  });
  if (l) java::call(adNative(), "loadNativeAd", {*slot, l->object(), callbackOnMainThread});
}

void CSJAdManager::ShowNativeBannerAdOrIntersititialAd(int width, int height, int NativeAdType) {
  java::Object ad = currentAd(NativeAdType == 0 ? &CSJAdManager::bannerAd : &CSJAdManager::intersititialAd);
  if (!ad) {
    engine::Log::error(kNotLoaded);
    return;
  }
  java::Object manager = javaManager(&CSJAdManager::nativeManager_, kNativeManager);
  auto l = listen("native.interaction", kNativeInteraction, [this](std::string_view m, const std::vector<Value>& a) -> Value {
    onNativeEvent(m, a);
    return {};
  });
  if (l && manager) {
    java::call(manager, "showNativeAd",
               {activity(), ad, int32_t{width}, int32_t{height}, int32_t{NativeAdType}, l->object()});
  }
}

void CSJAdManager::onNativeEvent(std::string_view m, const std::vector<Value>& a) {
  engine::Log::info("Native " + std::string(m) + " on main thread: " + flag(onMainThread()));
  if (m == "onAdClose") {
    std::vector<java::Object> ads;
    {
      std::lock_guard lock(guard_->fields);
      ads = {feedAd, bannerAd, intersititialAd};
      feedAd = bannerAd = intersititialAd = {};
    }
    for (const java::Object& ad : ads) {
      if (ad) java::call(ad, "dispose");
    }
  } else if (m == "onDislikeShow") {
    raise(NativeAdDislikeShow);
  } else if (m == "onDislikeCancel") {
    raise(NativeAdDislikeCancel);
  } else if (m == "onDislikeSelected") {
    raise(NativeAdDislikeSelect, argInt(a, 0), argString(a, 1), argBool(a, 2));
  }
}

// ---------------------------------------------------------------- rewarded video

void CSJAdManager::LoadRewardAd(const std::string& slotID, const std::string& userId, const std::string& extraInfo,
                                int OrientationType, int width, int height) {
  loadReward(slotID, userId, extraInfo, OrientationType, width, height);
}

void CSJAdManager::LoadExpressRewardAd(const std::string& slotID, const std::string& userId,
                                       const std::string& extraInfo, int OrientationType, int width, int height) {
  loadReward(slotID, userId, extraInfo, OrientationType, width, height);
}

void CSJAdManager::loadReward(const std::string& slotID, const std::string& userId, const std::string& extraInfo,
                              int OrientationType, int width, int height) {
  if (!platformJavaBridge("CSJAdManager")) return;
  {
    std::lock_guard lock(guard_->fields);
    rewardAd = {};
  }
  std::optional<java::Object> slot = newSlot(slotID);
  if (!slot) return;
  setSlot(*slot, "imageWidth", int32_t{width});
  setSlot(*slot, "imageHeight", int32_t{height});
  setSlot(*slot, "userId", userId);
  setSlot(*slot, "mediaExtra", extraInfo);
  setSlot(*slot, "orientation", int32_t{OrientationType == 0 ? kHorizontal : kVertical});
  auto l = listen("reward.load", kRewardListener, [this](std::string_view m, const std::vector<Value>& a) -> Value {
    if (m == "onRewardVideoAdLoad") {
      onRewardLoaded(argObject(a, 0));
    } else if (m == "onError") {
      engine::Log::info("OnRewardError: " + argString(a, 1) + "  on main thread: " + flag(onMainThread()));
      raise(SplashAdLoadError, argInt(a, 0), argString(a, 1));
    }
    return {};
  });
  if (l) java::call(adNative(), "loadRewardVideoAd", {*slot, l->object(), callbackOnMainThread});
}

void CSJAdManager::onRewardLoaded(const java::Object& ad) {
  engine::Log::info(std::string("OnRewardVideoAdLoad on main thread: ") + flag(onMainThread()));
  logMediaExtra(ad);
  auto interaction = listen("reward.interaction", kRewardInteraction, [this](std::string_view m, const std::vector<Value>& a) -> Value {
    onRewardEvent(m, a, false);
    return {};
  });
  auto again = listen("reward.again", kRewardInteraction, [this](std::string_view m, const std::vector<Value>& a) -> Value {
    onRewardEvent(m, a, true);
    return {};
  });
  auto download = listen("reward.download", kDownloadListener, [](std::string_view m, const std::vector<Value>& a) -> Value {
    engine::Log::info("download " + std::string(m) + (a.size() > 1 ? " " + java::describe(a[1]) : std::string()));
    return {};
  });
  auto controller = listen("reward.controller", kPlayAgainController, [](std::string_view m, const std::vector<Value>& a) -> Value {
    if (m == "getPlayAgainCondition") {
      mNextPlayAgainCount = argInt(a, 0);
      java::call(argObject(a, 1), "onConditionReturn",
                 {true, std::string("金币"), std::to_string(mNextPlayAgainCount) + "个"});
    }
    return {};
  });
  if (interaction) java::call(ad, "setRewardAdInteractionListener", {interaction->object()});
  if (again) java::call(ad, "setRewardPlayAgainInteractionListener", {again->object()});
  if (download) java::call(ad, "setDownloadListener", {download->object()});
  if (controller) java::call(ad, "setRewardPlayAgainController", {controller->object()});
  {
    std::lock_guard lock(guard_->fields);
    rewardAd = ad;
  }
  raise(RewardAdLoadFinish);
}

void CSJAdManager::onRewardEvent(std::string_view m, const std::vector<Value>& a, bool playAgain) {
  const bool main = onMainThread();
  engine::Log::info("rewardVideoAd " + std::string(m) + (playAgain ? " (again)" : "") + " on main thread: " + flag(main));
  if (m == "onRewardVerify") {
    const bool verified = argBool(a, 0);
    const int amount = argInt(a, 1);
    const std::string name = argString(a, 2);
    engine::Log::info("rewardVideoAd verify:" + std::string(flag(verified)) + " amount:" + std::to_string(amount) +
                      " name:" + name);
    if (playAgain) {
      raiseOnce(main, MultipleRewardAdVerifyReward, verified, amount, name, argInt(a, 3), argFloat(a, 4));
    } else {
      raise(RewardAdVerifyReward, verified, amount, name, argInt(a, 3), argFloat(a, 4));
    }
  } else if (m == "onAdClose" && !playAgain) {
    {
      std::lock_guard lock(guard_->fields);
      rewardAd = {};
    }
    raise(RewardAdOnClose);
  } else if (m == "onVideoError" && !playAgain) {
    raise(RewardAdOnError);
  }
}

void CSJAdManager::ShowRewardAd() { showReward(); }
void CSJAdManager::ShowExpressRewardAd() { showReward(); }

void CSJAdManager::showReward() {
  java::Object ad = currentAd(&CSJAdManager::rewardAd);
  if (!ad) {
    engine::Log::error(kNotLoaded);
    return;
  }
  java::call(ad, "showRewardVideoAd", {activity()});
}

// ---------------------------------------------------------------- full-screen video

void CSJAdManager::LoadFullScreenVideoAd(const std::string& slotID, int OrientationType, int width, int height) {
  if (!platformJavaBridge("CSJAdManager")) return;
  java::Object old;
  {
    std::lock_guard lock(guard_->fields);
    old = fullScreenVideoAd;
    fullScreenVideoAd = {};
  }
  if (old) java::call(old, "dispose");
  std::optional<java::Object> slot = newSlot(slotID);
  if (!slot) return;
  setSlot(*slot, "imageWidth", int32_t{width});
  setSlot(*slot, "imageHeight", int32_t{height});
  setSlot(*slot, "orientation", int32_t{OrientationType == 0 ? kHorizontal : kVertical});
  auto l = listen("fullscreen.load", kFullScreenListener, [this](std::string_view m, const std::vector<Value>& a) -> Value {
    if (m == "onFullScreenVideoAdLoad") {
      const java::Object ad = argObject(a, 0);
      engine::Log::info(std::string("OnFullScreenVideoAdLoad on main thread: ") + flag(onMainThread()));
      logMediaExtra(ad);
      auto interaction = listen("fullscreen.interaction", kFullScreenInteraction, [this](std::string_view m2, const std::vector<Value>&) -> Value {
        onFullScreenEvent(m2);
        return {};
      });
      auto download = listen("fullscreen.download", kDownloadListener, [](std::string_view m2, const std::vector<Value>&) -> Value {
        engine::Log::info("download " + std::string(m2));
        return {};
      });
      if (interaction) java::call(ad, "setFullScreenVideoAdInteractionListener", {interaction->object()});
      if (download) java::call(ad, "setDownloadListener", {download->object()});
      {
        std::lock_guard lock(guard_->fields);
        fullScreenVideoAd = ad;
      }
      raise(FullScreenVideoLoadOnSuccess);
    } else if (m == "onError") {
      engine::Log::info("OnFullScreenError: " + argString(a, 1) + " on main thread: " + flag(onMainThread()));
      if (callbackOnMainThread) raise(FullScreenVideoLoadOnError, argInt(a, 0), argString(a, 1));
    }
    return {};
  });
  if (l) java::call(adNative(), "loadFullScreenVideoAd", {*slot, l->object(), callbackOnMainThread});
}

void CSJAdManager::LoadExpressFullScreenVideoAd(const std::string& slotID) {
  LoadFullScreenVideoAd(slotID, 0, 1080, 1920);
}

void CSJAdManager::onFullScreenEvent(std::string_view m) {
  const bool main = onMainThread();
  engine::Log::info("fullScreenVideoAd " + std::string(m) + " on main thread: " + flag(main));
  if (m == "onAdClose") {
    raiseOnce(main, FullScreenVideoOnClose);
    java::Object ad;
    {
      std::lock_guard lock(guard_->fields);
      ad = fullScreenVideoAd;
      fullScreenVideoAd = {};
    }
    if (ad) java::call(ad, "dispose");
  } else if (m == "onVideoError") {
    raise(FullScreenVideoOnError);
  }
}

void CSJAdManager::ShowFullScreenVideoAd() { showFullScreen(); }
void CSJAdManager::ShowExpressFullScreenVideoAd() { showFullScreen(); }

void CSJAdManager::showFullScreen() {
  java::Object ad = currentAd(&CSJAdManager::fullScreenVideoAd);
  if (!ad) {
    engine::Log::error(kNotLoaded);
    return;
  }
  java::call(ad, "showFullScreenVideoAd", {activity()});
}

// ---------------------------------------------------------------- express ads

namespace {
java::Object CSJAdManager::*expressSlot(int kind) {
  switch (kind) {
    case 0: return &CSJAdManager::mExpressFeedad;
    case 1: return &CSJAdManager::mExpressBannerAd;
    default: return &CSJAdManager::mExpressInterstitialAd;
  }
}
}  // namespace

void CSJAdManager::destroyExpress(java::Object CSJAdManager::*slot) {
  java::Object ad;
  {
    std::lock_guard lock(guard_->fields);
    ad = this->*slot;
    this->*slot = {};
  }
  if (!ad) return;
  java::Object manager = javaManager(&CSJAdManager::nativeManager_, kNativeManager);
  if (manager) java::call(manager, "destroyExpressAd", {ad});
}

void CSJAdManager::loadExpress(const std::string& slotID, int kind, float width, float height, int count,
                               bool horizontal) {
  std::optional<java::Object> slot = newSlot(slotID);
  if (!slot) return;
  setSlot(*slot, "expressWidth", width);
  setSlot(*slot, "expressHeight", height);
  setSlot(*slot, "imageWidth", int32_t{1080});
  setSlot(*slot, "imageHeight", int32_t{1920});
  setSlot(*slot, "adCount", int32_t{count});
  if (horizontal) setSlot(*slot, "orientation", int32_t{kHorizontal});
  auto l = listen("express.load" + std::to_string(kind), kExpressListener, [this, kind](std::string_view m, const std::vector<Value>& a) -> Value {
    if (m == "onExpressAdLoad") {
      const auto* ads = a.empty() ? nullptr : std::get_if<std::vector<java::Object>>(&a[0]);
      onExpressLoaded(kind, ads ? *ads : std::vector<java::Object>{});
    } else if (m == "onError") {
      engine::Log::info("OnExpressAdError: " + std::to_string(argInt(a, 0)) + " " + argString(a, 1) +
                        " on main thread: " + flag(onMainThread()));
    }
    return {};
  });
  if (l) java::call(adNative(), "loadExpressAd", {*slot, int32_t{kind}, l->object(), callbackOnMainThread});
}

void CSJAdManager::onExpressLoaded(int kind, const std::vector<java::Object>& ads) {
  engine::Log::info("OnExpressAdLoad " + std::to_string(kind) + " on main thread: " + flag(onMainThread()));
  if (ads.empty()) return;
  {
    std::lock_guard lock(guard_->fields);
    this->*expressSlot(kind) = ads.front();
  }
  if (kind == 0) {
    auto interaction = listen("express0.interaction", kExpressInteraction, [this](std::string_view m, const std::vector<Value>& a) -> Value {
      onExpressEvent(0, m, a);
      return {};
    });
    auto download = listen("express0.download", kDownloadListener, [](std::string_view m, const std::vector<Value>&) -> Value {
      engine::Log::info("download " + std::string(m));
      return {};
    });
    if (interaction) java::call(ads.front(), "setExpressInteractionListener", {interaction->object()});
    if (download) java::call(ads.front(), "setDownloadListener", {download->object()});
  }
}

void CSJAdManager::onExpressEvent(int kind, std::string_view m, const std::vector<Value>& a) {
  engine::Log::info("express " + std::to_string(kind) + " " + std::string(m) + " on main thread: " + flag(onMainThread()));
  if (m == "onAdClicked") {
    raise(ExpressAdOnClick, kind);
  } else if (m == "onRenderFail") {
    raise(ExpressAdRenderError, argInt(a, 0), argString(a, 1));
  } else if (m == "onAdClose") {
    raise(ExpressAdClose);
  } else if (m == "onCancel") {
    raise(ExpressDislikeOnCancel, kind);
  } else if (m == "onSelected") {
    raise(ExpressDislikeOnSelect, kind, argInt(a, 0), argString(a, 1), argBool(a, 2));
    if (kind == 0 || kind == 1) destroyExpress(expressSlot(kind));
  }
}

void CSJAdManager::LoadExpressBannerAd(const std::string& slotID, int OrientationType, int width, int height,
                                       int intervalTime) {
  if (!platformJavaBridge("CSJAdManager")) return;
  destroyExpress(&CSJAdManager::mExpressBannerAd);
  engine::Log::info("SetExpressViewAcceptedSize:" +
                    java::describe(static_cast<double>(engine::Application::screenWidth()) / 600.0 * 90.0));
  loadExpress(slotID, 1, static_cast<float>(width), static_cast<float>(height), 1, true);
}

void CSJAdManager::ShowExpressBannerAd(int intervalTime, float x, float y) {
  java::Object ad = currentAd(&CSJAdManager::mExpressBannerAd);
  if (!ad) {
    engine::Log::error(kNotLoaded);
    return;
  }
  const int32_t interval = intervalTime <= 0 ? 30000 : intervalTime * 1000;
  java::call(ad, "setSlideIntervalTime", {interval});
  auto interaction = listen("express1.interaction", kExpressInteraction, [this](std::string_view m, const std::vector<Value>& a) -> Value {
    onExpressEvent(1, m, a);
    return {};
  });
  auto dislike = listen("express1.dislike", kExpressDislike, [this](std::string_view m, const std::vector<Value>& a) -> Value {
    onExpressEvent(1, m, a);
    return {};
  });
  auto download = listen("express1.download", kDownloadListener, [](std::string_view, const std::vector<Value>&) -> Value { return {}; });
  if (interaction) java::call(ad, "setExpressInteractionListener", {interaction->object()});
  if (dislike) java::call(ad, "setDislikeCallback", {activity(), dislike->object()});
  if (download) java::call(ad, "setDownloadListener", {download->object()});
  java::call(ad, "showExpressAd", {activity(), x, y});
}

void CSJAdManager::LoadExpressInterstitialAd(const std::string& slotID, int width, int height) {
  if (!platformJavaBridge("CSJAdManager")) return;
  loadExpress(slotID, 2, static_cast<float>(width), static_cast<float>(height), 1, false);
}

void CSJAdManager::ShowExpressInterstitialAd(float x, float y) {
  java::Object ad = currentAd(&CSJAdManager::mExpressInterstitialAd);
  if (!ad) {
    engine::Log::error(kNotLoaded);
    return;
  }
  auto interaction = listen("express2.interaction", kExpressInteraction, [this](std::string_view m, const std::vector<Value>& a) -> Value {
    onExpressEvent(2, m, a);
    return {};
  });
  auto download = listen("express2.download", kDownloadListener, [](std::string_view, const std::vector<Value>&) -> Value { return {}; });
  if (interaction) java::call(ad, "setExpressInteractionListener", {interaction->object()});
  if (download) java::call(ad, "setDownloadListener", {download->object()});
  java::call(ad, "showExpressAd", {activity(), x, y});
}

void CSJAdManager::LoadExpressFeedAd(const std::string& slotID, int width, int height, int AdCount) {
  if (!platformJavaBridge("CSJAdManager")) return;
  loadExpress(slotID, 0, static_cast<float>(width), static_cast<float>(height), AdCount, true);
}

void CSJAdManager::ShowExpressFeedAd(float x, float y) {
  java::Object ad = currentAd(&CSJAdManager::mExpressFeedad);
  if (!ad) {
    engine::Log::error(kNotLoaded);
    return;
  }
  auto interaction = listen("express0.interaction", kExpressInteraction, [this](std::string_view m, const std::vector<Value>& a) -> Value {
    onExpressEvent(0, m, a);
    return {};
  });
  auto dislike = listen("express0.dislike", kExpressDislike, [this](std::string_view m, const std::vector<Value>& a) -> Value {
    onExpressEvent(0, m, a);
    return {};
  });
  auto download = listen("express0.download", kDownloadListener, [](std::string_view, const std::vector<Value>&) -> Value { return {}; });
  if (interaction) java::call(ad, "setExpressInteractionListener", {interaction->object()});
  if (dislike) java::call(ad, "setDislikeCallback", {activity(), dislike->object()});
  if (download) java::call(ad, "setDownloadListener", {download->object()});
  java::call(ad, "showExpressAd", {activity(), x, y});
}

// ---------------------------------------------------------------- disposal and handlers

void CSJAdManager::DisposeAds() {
  java::Object banner, interstitial;
  {
    std::lock_guard lock(guard_->fields);
    rewardAd = fullScreenVideoAd = splashAd = {};
    banner = bannerAd;
    interstitial = intersititialAd;
    bannerAd = intersititialAd = {};
  }
  destroyExpress(&CSJAdManager::mExpressFeedad);
  destroyExpress(&CSJAdManager::mExpressBannerAd);
  destroyExpress(&CSJAdManager::mExpressInterstitialAd);
  if (banner) java::call(banner, "dispose");
  if (interstitial) java::call(interstitial, "dispose");
}

void CSJAdManager::ClearAction() {
  onLoadSuccess = NativeAdDislikeCancel = NativeAdDislikeShow = nullptr;
  NativeAdDislikeSelect = nullptr;
  SplashAdRenderFail = SplashAdLoadError = ExpressRewardAdLoadError = FullScreenVideoLoadOnError =
      ExpressAdRenderError = nullptr;
  SplashAdOnAdShow = SplashAdOnAdClicked = SplashAdOnAdClose = ExpressAdOnClick = ExpressDislikeOnCancel = nullptr;
  RewardAdLoadFinish = ExpressRewardAdLoadFinish = RewardAdOnClose = RewardAdOnError = nullptr;
  RewardAdVerifyReward = MultipleRewardAdVerifyReward = nullptr;
  FullScreenVideoLoadOnSuccess = FullScreenVideoOnClose = FullScreenVideoOnError = ExpressAdClose = nullptr;
  ExpressDislikeOnSelect = nullptr;
}

// ---------------------------------------------------------------- the second SDK

using RVL = TobidListenerManager::RewardVideoAdListener;

// Every event is raised, whatever thread the SDK uses; the handlers run on the main thread.
namespace {
void raiseAction(std::function<void()>& handler) {
  PlatformMainThread::Run([&handler] {
    if (handler) handler();
  });
}
}  // namespace

void RVL::onVideoAdLoadSuccess(const std::string&) { raiseAction(RewardAdLoadFinish); }
void RVL::onVideoAdLoadFail(const std::string&, const std::string&) { raiseAction(RewardAdOnError); }
void RVL::onVideoAdPlayStart(const std::string&) { raiseAction(RewardOnAdShow); }
void RVL::onVideoRewarded(const std::string&, bool rewarded) {
  PlatformMainThread::Run([rewarded] {
    if (RewardAdVerifyReward) RewardAdVerifyReward(rewarded);
  });
}
void RVL::onVideoAdClosed(const std::string&) { raiseAction(RewardAdOnClose); }
void RVL::onVideoAdPlayEnd(const std::string&) { raiseAction(RewardAdOnClose); }
void RVL::onVideoAdSkipped(const std::string&) { raiseAction(RewardAdOnClose); }
void RVL::onVideoAdPlayError(const std::string&, const std::string&) { raiseAction(RewardAdOnClose); }

std::shared_ptr<java::Proxy> RVL::MakeProxy(std::string_view interfaceName) {
  PlatformMainThread::Instance();
  auto listener = std::make_shared<RVL>();
  return java::makeProxy(interfaceName, [listener](std::string_view m, const std::vector<Value>& a) -> Value {
    const std::string id = argString(a, 0);
    if (m == "onVideoAdLoadSuccess") listener->onVideoAdLoadSuccess(id);
    else if (m == "onVideoAdLoadFail") listener->onVideoAdLoadFail(id, argString(a, 1));
    else if (m == "onVideoAdPlayStart") listener->onVideoAdPlayStart(id);
    else if (m == "onVideoAdClicked") listener->onVideoAdClicked(id);
    else if (m == "onVideoRewarded") listener->onVideoRewarded(id, argBool(a, 1));
    else if (m == "onVideoAdClosed") listener->onVideoAdClosed(id);
    else if (m == "onVideoAdPlayEnd") listener->onVideoAdPlayEnd(id);
    else if (m == "onVideoAdSkipped") listener->onVideoAdSkipped(id);
    else if (m == "onVideoAdPlayError") listener->onVideoAdPlayError(id, argString(a, 1));
    return {};
  });
}

}  // namespace orvel
