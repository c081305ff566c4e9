#include "platform/register_types.h"

#include "engine/meta/builder.h"
#include "platform/csj_ad_manager.h"
#include "platform/main_thread.h"
#include "platform/profile.h"
#include "platform/quick_sdk_handle.h"
#include "platform/share_manager.h"
#include "platform/tap_tap.h"
#include "platform/zk_sdk_manager.h"

namespace orvel {

using engine::meta::arg;
using engine::meta::ClassBuilder;
using engine::meta::Value;

void registerPlatformTypes(engine::meta::Registry& r) {
  engine::meta::enumeration<SDKCBType>(r, "SDKCBType",
                                       {{"LoginSuccess", 1},
                                        {"LoginFailed", 2},
                                        {"FastLoginSucccess", 3},
                                        {"RegisterSuccess", 4},
                                        {"SignOutNowPlayer", 5},
                                        {"QuickRegisterSuccess", 6},
                                        {"BindAccount", 7},
                                        {"ModifyPassword", 8},
                                        {"SwtichAccount", 9},
                                        {"loginFail", 14}});
  ClassBuilder<SDKCallBack>(r, "SDKCallBack")
      .constructor<>()
      .field("type", &SDKCallBack::type)
      .field("param", &SDKCallBack::param)
      .field("param1", &SDKCallBack::param1);

  ClassBuilder<ZKSDKMonoSingleton<ZKSDKManager>, engine::Behaviour>(r, "ZKSDKMonoSingleton_ZKSDKManager")
      .staticProperty("Instance", [] { return ZKSDKManager::Instance(); });
  const Value none;
  // Channel operations that do nothing in this build take whatever the scripts pass.
  const std::vector<engine::meta::ArgSpec> anyArgs = {arg("a", none), arg("b", none), arg("c", none),
                                                      arg("d", none), arg("e", none), arg("f", none),
                                                      arg("g", none), arg("h", none)};
  auto ignore = [](ZKSDKManager&, const Value&, const Value&, const Value&, const Value&, const Value&, const Value&,
                   const Value&, const Value&) {};
  using Z = ZKSDKManager;
  ClassBuilder<Z, ZKSDKMonoSingleton<Z>>(r, "ZKSDKManager")
      .staticProperty("Instance", [] { return Z::Instance(); })
      .field("loginSuccess", &Z::loginSuccess)
      .field("loginFailed", &Z::loginFailed)
      .field("fastLoginSuccess", &Z::fastLoginSuccess)
      .field("registerSuccess", &Z::registerSuccess)
      .field("quickRegisterSuccess", &Z::quickRegisterSuccess)
      .field("cancelLogout", &Z::cancelLogout)
      .field("bindAccount", &Z::bindAccount)
      .field("modifyPassword", &Z::modifyPassword)
      .field("swtichAccount", &Z::swtichAccount)
      .field("signOutNowPlayer", &Z::signOutNowPlayer)
      .field("loginFail", &Z::loginFail)
      .field("isLoginSuccess", &Z::isLoginSuccess)
      .property("CBList", [](const Z& z) { return z.CBList(); })
      .method("InitLoginSDK", &Z::InitLoginSDK)
      .method("Login", &Z::Login)
      .method("Logout", &Z::Logout)
      .method("OpenPersonalCenter", &Z::OpenPersonalCenter)
      .method("SetConfig", &Z::SetConfig,
              {arg("url"), arg("secretAccessKeyID"), arg("secretAccessKey"), arg("apiVersion"), arg("GAME_ID"),
               arg("WECHAT_APP_ID"), arg("APP_SECRET_WX"), arg("QQ_LOGIN_APP_ID"), arg("localEnviron"),
               arg("FaceBook_APP_ID"), arg("Google_APP_ID"), arg("Universal_Links", std::string())})
      .method("GetUserInfo", &Z::GetUserInfo)
      .method("GetUserName", [](Z& z) -> Value {
        const std::string name = z.GetUserName();
        return name.empty() ? Value() : Value(name);  // null before the channel's login report
      })
      .method("getChannelLoginNumber", &Z::getChannelLoginNumber)
      .method("InitChannel", &Z::InitChannel)
      .method("quickGetUserId", &Z::quickGetUserId)
      .method("CancelLogout", &Z::CancelLogout)
      .method("OpenTapTapForum", &Z::OpenTapTapForum)
      .method("GetExmaineModel", &Z::GetExmaineModel)
      .method("clear", &Z::clear)
      .method("OpenLoginWnd", &Z::OpenLoginWnd)
      .method("Exit", &Z::Exit)
      .method("createRole", &Z::createRole, {arg("role_name"), arg("role_id")})
      .method("notifyZone", &Z::notifyZone, {arg("role_id"), arg("role_name")})
      .method("startHeart", &Z::startHeart)
      .method("stopHeart", &Z::stopHeart)
      .method("quickCreateRole", ignore, anyArgs)
      .method("quickEnterGame", ignore, anyArgs)
      .method("quickUpdateRole", ignore, anyArgs)
      .method("quickModifyExit", &Z::quickModifyExit)
      .method("quickIsChannelHasExitDialog", &Z::quickIsChannelHasExitDialog)
      .method("LoginSuccess", &Z::LoginSuccess, {arg("token")})
      .method("LoginFailed", &Z::LoginFailed, {arg("token")})
      .method("FastLoginSuccess", &Z::FastLoginSuccess, {arg("token")})
      .method("RegisterSuccess", &Z::RegisterSuccess, {arg("token")})
      .method("QuickRegisterSuccess", &Z::QuickRegisterSuccess, {arg("token")})
      .method("SwitchUserAccount", &Z::SwitchUserAccount, {arg("s")})
      .method("SignOutNowPlayer", &Z::SignOutNowPlayer)
      .method("LoginFail", &Z::LoginFail)
      .component();

  using C = CSJAdManager;
  ClassBuilder<C, engine::Behaviour>(r, "CSJAdManager")
      .staticField("callbackOnMainThread", &C::callbackOnMainThread)
      .staticField("mNowPlayAgainCount", &C::mNowPlayAgainCount)
      .staticField("mNextPlayAgainCount", &C::mNextPlayAgainCount)
      .staticField("onLoadSuccess", &C::onLoadSuccess)
      .staticField("NativeAdDislikeCancel", &C::NativeAdDislikeCancel)
      .staticField("NativeAdDislikeShow", &C::NativeAdDislikeShow)
      .staticField("NativeAdDislikeSelect", &C::NativeAdDislikeSelect)
      .staticField("SplashAdRenderFail", &C::SplashAdRenderFail)
      .staticField("SplashAdOnAdShow", &C::SplashAdOnAdShow)
      .staticField("SplashAdOnAdClicked", &C::SplashAdOnAdClicked)
      .staticField("SplashAdOnAdClose", &C::SplashAdOnAdClose)
      .staticField("SplashAdLoadError", &C::SplashAdLoadError)
      .staticField("RewardAdLoadFinish", &C::RewardAdLoadFinish)
      .staticField("ExpressRewardAdLoadFinish", &C::ExpressRewardAdLoadFinish)
      .staticField("ExpressRewardAdLoadError", &C::ExpressRewardAdLoadError)
      .staticField("RewardAdVerifyReward", &C::RewardAdVerifyReward)
      .staticField("MultipleRewardAdVerifyReward", &C::MultipleRewardAdVerifyReward)
      .staticField("RewardAdOnClose", &C::RewardAdOnClose)
      .staticField("RewardAdOnError", &C::RewardAdOnError)
      .staticField("FullScreenVideoLoadOnError", &C::FullScreenVideoLoadOnError)
      .staticField("FullScreenVideoLoadOnSuccess", &C::FullScreenVideoLoadOnSuccess)
      .staticField("FullScreenVideoOnClose", &C::FullScreenVideoOnClose)
      .staticField("FullScreenVideoOnError", &C::FullScreenVideoOnError)
      .staticField("ExpressAdOnClick", &C::ExpressAdOnClick)
      .staticField("ExpressAdRenderError", &C::ExpressAdRenderError)
      .staticField("ExpressAdClose", &C::ExpressAdClose)
      .staticField("ExpressDislikeOnCancel", &C::ExpressDislikeOnCancel)
      .staticField("ExpressDislikeOnSelect", &C::ExpressDislikeOnSelect)
      .field("screenOrientation", &C::screenOrientation)
      .field("mSplashExpressWidthDp", &C::mSplashExpressWidthDp)
      .field("mSplashExpressHeightDp", &C::mSplashExpressHeightDp)
      .field("splashClickByDownloadBar", &C::splashClickByDownloadBar)
      .field("showDownloadConfirmDialog", &C::showDownloadConfirmDialog)
      .method("InitSdk", &C::InitSdk, {arg("ios_appid")})
      .method("LoadSplashAd", &C::LoadSplashAd, {arg("SlotID"), arg("SplashTime")})
      .method("LoadNativeAdBannerOrIntersititialAd", &C::LoadNativeAdBannerOrIntersititialAd,
              {arg("SlotID"), arg("width"), arg("height"), arg("NativeAdType")})
      .method("ShowNativeBannerAdOrIntersititialAd", &C::ShowNativeBannerAdOrIntersititialAd,
              {arg("width"), arg("height"), arg("NativeAdType")})
      .method("LoadRewardAd", &C::LoadRewardAd,
              {arg("slotID"), arg("userId"), arg("extraInfo"), arg("OrientationType"), arg("width"), arg("height")})
      .method("LoadExpressRewardAd", &C::LoadExpressRewardAd,
              {arg("slotID"), arg("userId"), arg("extraInfo"), arg("OrientationType"), arg("width"), arg("height")})
      .method("ShowRewardAd", &C::ShowRewardAd)
      .method("ShowExpressRewardAd", &C::ShowExpressRewardAd)
      .method("LoadFullScreenVideoAd", &C::LoadFullScreenVideoAd,
              {arg("slotID"), arg("OrientationType"), arg("width"), arg("height")})
      .method("LoadExpressFullScreenVideoAd", &C::LoadExpressFullScreenVideoAd, {arg("slotID")})
      .method("ShowFullScreenVideoAd", &C::ShowFullScreenVideoAd)
      .method("ShowExpressFullScreenVideoAd", &C::ShowExpressFullScreenVideoAd)
      .method("LoadExpressBannerAd", &C::LoadExpressBannerAd,
              {arg("slotID"), arg("OrientationType"), arg("width"), arg("height"), arg("intervalTime")})
      .method("ShowExpressBannerAd", &C::ShowExpressBannerAd, {arg("intervalTime"), arg("x"), arg("y")})
      .method("LoadExpressInterstitialAd", &C::LoadExpressInterstitialAd, {arg("slotID"), arg("width"), arg("height")})
      .method("ShowExpressInterstitialAd", &C::ShowExpressInterstitialAd, {arg("x"), arg("y")})
      .method("LoadExpressFeedAd", &C::LoadExpressFeedAd, {arg("slotID"), arg("width"), arg("height"), arg("AdCount")})
      .method("ShowExpressFeedAd", &C::ShowExpressFeedAd, {arg("x"), arg("y")})
      .method("DisposeAds", &C::DisposeAds)
      .staticMethod("ClearAction", &C::ClearAction)
      .method("getScreenOrientationConfig", &C::getScreenOrientationConfig)
      .method("setScreenOrientationConfig", &C::setScreenOrientationConfig, {arg("orientationType")})
      .component();

  using L = TobidListenerManager::RewardVideoAdListener;
  ClassBuilder<TobidListenerManager>(r, "TobidListenerManager");
  ClassBuilder<L>(r, "TobidListenerManager.RewardVideoAdListener")
      .staticField("RewardAdLoadFinish", &L::RewardAdLoadFinish)
      .staticField("RewardOnAdShow", &L::RewardOnAdShow)
      .staticField("RewardAdVerifyReward", &L::RewardAdVerifyReward)
      .staticField("RewardAdOnClose", &L::RewardAdOnClose)
      .staticField("RewardAdOnError", &L::RewardAdOnError);

  using S = ShareManager;
  ClassBuilder<S>(r, "ShareManager")
      .staticField("shareImagePath", &S::shareImagePath)
      .staticMethod("Wechat_Init", &S::Wechat_Init, {arg("app_id")})
      .staticMethod("QQ_Init", &S::QQ_Init, {arg("app_id")})
      .staticMethod("Weibo_Init", &S::Weibo_Init, {arg("app_id")})
      .staticMethod("WechatShare_Url", &S::WechatShare_Url,
                    {arg("type"), arg("title"), arg("desc"), arg("url"), arg("width"), arg("length")})
      .staticMethod("WechatShare_Text", &S::WechatShare_Text, {arg("text"), arg("type")})
      .staticMethod("WechatShare_Image", &S::WechatShare_Image, {arg("type"), arg("width"), arg("height")})
      .staticMethod("QQ_share_image", &S::QQ_share_image, {arg("name"), arg("option")})
      .staticMethod("QQ_share_image_and_text", &S::QQ_share_image_and_text,
                    {arg("name"), arg("option"), arg("url"), arg("title"), arg("summary")})
      .staticMethod("QQ_share_image_and_text_zone", &S::QQ_share_image_and_text_zone,
                    {arg("url"), arg("title"), arg("summary")})
      .staticMethod("Weibo_doshare", &S::Weibo_doshare, {arg("text"), arg("url"), arg("title"), arg("desc")})
      .staticMethod("SetIsiOSShare", &S::SetIsiOSShare, {arg("isShare")});

  ClassBuilder<DeviceInfo>(r, "DeviceInfo")
      .staticMethod("GetDeviceModel", &DeviceInfo::GetDeviceModel)
      .staticMethod("GetDeviceID", &DeviceInfo::GetDeviceID)
      .staticMethod("GetOperateSystemVer", &DeviceInfo::GetOperateSystemVer)
      .staticMethod("Vibrate", &DeviceInfo::Vibrate, {arg("time"), arg("amplitude")})
      .staticMethod("SetClipText", &DeviceInfo::SetClipText, {arg("text")})
      .staticMethod("CallAppTrackingRequest", &DeviceInfo::CallAppTrackingRequest);

  ClassBuilder<UpdateApp>(r, "UpdateApp").staticMethod("InstallApk", &UpdateApp::InstallApk, {arg("downloadApk")});
  ClassBuilder<BuglyManager>(r, "BuglyManager")
      .staticMethod("InitBugly", &BuglyManager::InitBugly, {arg("BuglyAppID")})
      .staticMethod("SetUserId", &BuglyManager::SetUserId, {arg("userId")});

  ClassBuilder<TapTap>(r, "TapTap")
      .staticMethod("Init", &TapTap::Init)
      .staticMethod("IsInitialised", &TapTap::IsInitialised)
      .staticMethod("OnForumAppear", &TapTap::OnForumAppear)
      .staticMethod("OnForumDisappear", &TapTap::OnForumDisappear);

  ClassBuilder<QuickSDKHandle, engine::Behaviour>(r, "QuickSDKHandle").component();
  ClassBuilder<PlatformMainThread, engine::Behaviour>(r, "PlatformMainThread").component();
  ClassBuilder<Profile, engine::Behaviour>(r, "Profile")
      .field("_systemInfo", &Profile::_systemInfo)
      .field("_debugOutput", &Profile::_debugOutput)
      .component();
}

}  // namespace orvel
