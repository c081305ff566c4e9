#include "platform/zk_sdk_manager.h"

#include "engine/core/log.h"
#include "engine/java/java.h"
#include "host/engine_global.h"
#include "platform/tap_tap.h"
#include "platform/zk_sdk_interface.h"

namespace orvel {

ZKSDKInterface& zkSdkInterface() {
  if (engine::java::available()) return zkSdkAndroid();
  engine::java::logUnavailableOnce("ZKSDKManager");
  return zkSdkNull();
}

std::mutex& ZKSDKManager::cbLock() {
  static std::mutex lock;
  return lock;
}

void ZKSDKManager::awake() {
  std::lock_guard lock(cbLock());
  if (!live_) live_ = this;
}

void ZKSDKManager::onDestroy() {
  clear();
  std::lock_guard lock(cbLock());
  if (live_ == this) live_ = nullptr;
}

void ZKSDKManager::onApplicationFocus(bool focused) { zkSdkInterface().OnApplicationFocus(focused); }
void ZKSDKManager::onApplicationQuit() { zkSdkInterface().OnApplicationQuit(); }

void ZKSDKManager::InitLoginSDK() { zkSdkInterface().InitLoginSDK(); }
void ZKSDKManager::Login() { zkSdkInterface().Login(); }
void ZKSDKManager::Logout() { zkSdkInterface().Logout(); }
void ZKSDKManager::OpenPersonalCenter() { zkSdkInterface().OpenPersonalCenter(); }

void ZKSDKManager::SetConfig(const std::string& url, const std::string& secretAccessKeyID,
                             const std::string& secretAccessKey, double apiVersion, const std::string& GAME_ID,
                             const std::string& WECHAT_APP_ID, const std::string& APP_SECRET_WX,
                             const std::string& QQ_LOGIN_APP_ID, int localEnviron, const std::string& FaceBook_APP_ID,
                             const std::string& Google_APP_ID, const std::string& Universal_Links) {
  ZKSDKConfig config{url,           secretAccessKeyID, secretAccessKey, apiVersion,      GAME_ID,
                     WECHAT_APP_ID, APP_SECRET_WX,     QQ_LOGIN_APP_ID, localEnviron,    FaceBook_APP_ID,
                     Google_APP_ID, Universal_Links};
  zkSdkInterface().SetConfig(config);
}

std::string ZKSDKManager::GetUserInfo() { return zkSdkInterface().GetUserInfo(); }
std::string ZKSDKManager::GetUserName() { return zkSdkInterface().GetUserName(); }

void ZKSDKManager::CancelLogout() {
  if (cancelLogout) cancelLogout();
}

void ZKSDKManager::OpenTapTapForum() { TapTap::OpenForum(EngineGlobal::TapTapAppId); }

bool ZKSDKManager::GetExmaineModel() { return EngineGlobal::ExmaineModel; }

void ZKSDKManager::clear() {
  {
    std::lock_guard lock(cbLock());
    cbList_.clear();
  }
  loginSuccess = nullptr;
  loginFailed = nullptr;
  fastLoginSuccess = nullptr;
  registerSuccess = nullptr;
  quickRegisterSuccess = nullptr;
  cancelLogout = nullptr;
  bindAccount = nullptr;
  modifyPassword = nullptr;
  swtichAccount = nullptr;
  signOutNowPlayer = nullptr;
  // loginFail stays.
}

void ZKSDKManager::enqueueLocked(SDKCBType type, std::vector<std::string> param) {
  SDKCallBack report;
  report.type = type;
  report.param = std::move(param);
  report.sequence = nextSequence_++;
  cbList_.push_back(std::move(report));
}

void ZKSDKManager::enqueue(SDKCBType type, std::vector<std::string> param) {
  std::lock_guard lock(cbLock());
  enqueueLocked(type, std::move(param));
}

bool ZKSDKManager::ReportToLiveManager(SDKCBType type, std::vector<std::string> param) {
  std::lock_guard lock(cbLock());
  if (!live_) return false;  // no manager in the scenes: the report is dropped
  live_->enqueueLocked(type, std::move(param));
  return true;
}

void ZKSDKManager::LoginSuccess(const std::string& token) { enqueue(SDKCBType::LoginSuccess, {token}); }
void ZKSDKManager::LoginFailed(const std::string& token) { enqueue(SDKCBType::LoginFailed, {token}); }
void ZKSDKManager::FastLoginSuccess(const std::string& token) { enqueue(SDKCBType::FastLoginSucccess, {token}); }
void ZKSDKManager::RegisterSuccess(const std::string& token) { enqueue(SDKCBType::RegisterSuccess, {token}); }
void ZKSDKManager::QuickRegisterSuccess(const std::string& token) {
  enqueue(SDKCBType::QuickRegisterSuccess, {token});
}
void ZKSDKManager::SwitchUserAccount(const std::string& s) { enqueue(SDKCBType::SwtichAccount, {s}); }
void ZKSDKManager::SignOutNowPlayer() { enqueue(SDKCBType::SignOutNowPlayer, {}); }
void ZKSDKManager::LoginFail() { enqueue(SDKCBType::loginFail, {}); }

size_t ZKSDKManager::pendingReports() const {
  std::lock_guard lock(cbLock());
  return cbList_.size();
}

std::vector<SDKCallBack> ZKSDKManager::CBList() const {
  std::lock_guard lock(cbLock());
  return {cbList_.begin(), cbList_.end()};
}

void ZKSDKManager::update() {
  SDKCallBack report;
  {
    std::lock_guard lock(cbLock());
    if (cbList_.empty()) return;
    report = cbList_.front();
  }
  try {
    dispatch(report);
  } catch (const std::exception& e) {
    engine::Log::error(std::string("ZKSDKManager: a report handler failed: ") + e.what());
  } catch (...) {
    engine::Log::error("ZKSDKManager: a report handler failed");
  }
  // Remove exactly the delivered report: a handler may have cleared the queue or added to it.
  std::lock_guard lock(cbLock());
  if (!cbList_.empty() && cbList_.front().sequence == report.sequence) cbList_.pop_front();
}

void ZKSDKManager::dispatch(const SDKCallBack& report) {
  const std::string first = report.param.empty() ? std::string() : report.param[0];
  switch (report.type) {
    case SDKCBType::LoginSuccess:
      if (loginSuccess) loginSuccess(first);
      isLoginSuccess = true;
      break;
    case SDKCBType::LoginFailed:
      if (loginFailed) loginFailed(first);
      break;
    case SDKCBType::RegisterSuccess:
      if (registerSuccess) registerSuccess(first);
      break;
    case SDKCBType::SignOutNowPlayer:
      if (signOutNowPlayer) signOutNowPlayer();
      break;
    case SDKCBType::QuickRegisterSuccess:
      if (quickRegisterSuccess) quickRegisterSuccess(first);
      break;
    case SDKCBType::SwtichAccount:
      if (swtichAccount) swtichAccount();  // the text is not passed on
      break;
    case SDKCBType::loginFail:
      if (loginFail) loginFail();
      break;
    case SDKCBType::FastLoginSucccess:
    case SDKCBType::BindAccount:
    case SDKCBType::ModifyPassword:
      break;
  }
}

}  // namespace orvel
