#pragma once
// Advertisements of the ad network SDK: splash, native banner and interstitial, rewarded video
// (plain and express), full-screen video, and express banner, interstitial and feed ads. Every
// event handler runs only when the SDK delivers the event on the main thread; whether it does is
// the class-wide switch passed with every load.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/component.h"
#include "engine/java/java.h"

namespace orvel {

class CSJAdManager : public engine::Behaviour {
 public:
  static constexpr const char* kSdk = "com.pelk.ads.csj.AdSdk";
  static constexpr const char* kSlot = "com.pelk.ads.csj.AdSlot";
  static constexpr const char* kSplashManager = "com.pelk.ads.csj.SplashAdManager";
  static constexpr const char* kNativeManager = "com.pelk.ads.csj.NativeAdManager";

  using Action = std::function<void()>;
  using IntAction = std::function<void(int)>;
  using CodeMessage = std::function<void(int, std::string)>;
  using Reward = std::function<void(bool, int, std::string, int, float)>;

  // ---- class-wide state
  static inline std::thread::id mainThreadId;
  static inline bool callbackOnMainThread = false;
  static inline int mNowPlayAgainCount = 0;
  static inline int mNextPlayAgainCount = 0;

  static inline Action onLoadSuccess, NativeAdDislikeCancel, NativeAdDislikeShow;
  static inline std::function<void(int, std::string, bool)> NativeAdDislikeSelect;
  static inline CodeMessage SplashAdRenderFail;
  static inline IntAction SplashAdOnAdShow, SplashAdOnAdClicked, SplashAdOnAdClose;
  static inline CodeMessage SplashAdLoadError;
  static inline Action RewardAdLoadFinish, ExpressRewardAdLoadFinish;
  static inline CodeMessage ExpressRewardAdLoadError;
  static inline Reward RewardAdVerifyReward, MultipleRewardAdVerifyReward;
  static inline Action RewardAdOnClose, RewardAdOnError;
  static inline CodeMessage FullScreenVideoLoadOnError;
  static inline Action FullScreenVideoLoadOnSuccess, FullScreenVideoOnClose, FullScreenVideoOnError;
  static inline IntAction ExpressAdOnClick;
  static inline CodeMessage ExpressAdRenderError;
  static inline Action ExpressAdClose;
  static inline IntAction ExpressDislikeOnCancel;
  static inline std::function<void(int, int, std::string, bool)> ExpressDislikeOnSelect;

  // ---- instance fields
  int screenOrientation = 0;
  int mSplashExpressWidthDp = 0, mSplashExpressHeightDp = 0;
  bool splashClickByDownloadBar = false, showDownloadConfirmDialog = false;
  engine::java::Object rewardAd, fullScreenVideoAd, bannerAd, intersititialAd, feedAd, splashAd, mExpressFeedad,
      mExpressBannerAd, mExpressInterstitialAd;

  CSJAdManager();
  ~CSJAdManager() override;

  void InitSdk(const std::string& ios_appid);
  void LoadSplashAd(const std::string& SlotID, int SplashTime);
  void LoadNativeAdBannerOrIntersititialAd(const std::string& SlotID, int width, int height, int NativeAdType);
  void ShowNativeBannerAdOrIntersititialAd(int width, int height, int NativeAdType);
  void LoadRewardAd(const std::string& slotID, const std::string& userId, const std::string& extraInfo,
                    int OrientationType, int width, int height);
  void LoadExpressRewardAd(const std::string& slotID, const std::string& userId, const std::string& extraInfo,
                           int OrientationType, int width, int height);
  void ShowRewardAd();
  void ShowExpressRewardAd();
  void LoadFullScreenVideoAd(const std::string& slotID, int OrientationType, int width, int height);
  void LoadExpressFullScreenVideoAd(const std::string& slotID);
  void ShowFullScreenVideoAd();
  void ShowExpressFullScreenVideoAd();
  void LoadExpressBannerAd(const std::string& slotID, int OrientationType, int width, int height, int intervalTime);
  void ShowExpressBannerAd(int intervalTime, float x, float y);
  void LoadExpressInterstitialAd(const std::string& slotID, int width, int height);
  void ShowExpressInterstitialAd(float x, float y);
  void LoadExpressFeedAd(const std::string& slotID, int width, int height, int AdCount);
  void ShowExpressFeedAd(float x, float y);
  void DisposeAds();
  static void ClearAction();
  int getScreenOrientationConfig() const { return screenOrientation; }
  void setScreenOrientationConfig(int orientationType) { screenOrientation = orientationType; }

  // A copy of the current ad of a kind, taken under the lock (the SDK may store from its thread).
  engine::java::Object currentAd(engine::java::Object CSJAdManager::*slot) const;

  std::string typeName() const override { return "CSJAdManager"; }
  void awake() override;
  void onDestroy() override;

  struct Guard;  // shared with the listener proxies, which may outlive the component

 private:
  bool onMainThread() const { return std::this_thread::get_id() == mainThreadId; }
  engine::java::Object activity();
  engine::java::Object javaManager(engine::java::Object CSJAdManager::*slot, const char* className);
  engine::java::Object adNative();
  std::optional<engine::java::Object> newSlot(const std::string& codeId);
  std::shared_ptr<engine::java::Proxy> listen(const std::string& role, const std::string& interfaceName,
                                              engine::java::ProxyHandler handler);
  void loadReward(const std::string& slotID, const std::string& userId, const std::string& extraInfo,
                  int OrientationType, int width, int height);
  void showReward();
  void showFullScreen();
  void loadExpress(const std::string& slotID, int kind, float width, float height, int count, bool horizontal);
  void destroyExpress(engine::java::Object CSJAdManager::*slot);
  void logMediaExtra(const engine::java::Object& ad);
  template <class... A, class F>
  void raise(const F& handler, A&&... args) const;

  // Handlers of the SDK's listeners (any thread).
  void onRewardLoaded(const engine::java::Object& ad);
  void onRewardEvent(std::string_view method, const std::vector<engine::java::Value>& args, bool playAgain);
  void onFullScreenEvent(std::string_view method);
  void onExpressLoaded(int kind, const std::vector<engine::java::Object>& ads);
  void onExpressEvent(int kind, std::string_view method, const std::vector<engine::java::Value>& args);
  void onSplashRendered(const engine::java::Object& ad);
  void onSplashEvent(std::string_view method, const std::vector<engine::java::Value>& args);
  void onNativeEvent(std::string_view method, const std::vector<engine::java::Value>& args);

  std::shared_ptr<Guard> guard_;
  engine::java::Object activity_, adNative_, splashManager_, nativeManager_;
  std::map<std::string, std::shared_ptr<engine::java::Proxy>> listeners_;
  int nativeAdType_ = 0;
};

// The second ad SDK's rewarded-video listener: it relays every event, whatever thread the SDK
// reports on, to its class-wide handlers, which run on the main thread (at once there, else at the
// next frame). MakeProxy must be called on the main thread.
class TobidListenerManager {
 public:
  class RewardVideoAdListener {
   public:
    static inline std::function<void()> RewardAdLoadFinish, RewardOnAdShow, RewardAdOnClose, RewardAdOnError;
    static inline std::function<void(bool)> RewardAdVerifyReward;

    void onVideoAdLoadSuccess(const std::string& placementId);
    void onVideoAdLoadFail(const std::string& placementId, const std::string& error);
    void onVideoAdPlayStart(const std::string& placementId);
    void onVideoAdClicked(const std::string& placementId) {}
    void onVideoRewarded(const std::string& placementId, bool rewarded);
    void onVideoAdClosed(const std::string& placementId);
    void onVideoAdPlayEnd(const std::string& placementId);
    void onVideoAdSkipped(const std::string& placementId);
    void onVideoAdPlayError(const std::string& placementId, const std::string& error);

    // A Java proxy of the second SDK's listener interface that forwards here.
    static std::shared_ptr<engine::java::Proxy> MakeProxy(std::string_view interfaceName);
  };
};

}  // namespace orvel
