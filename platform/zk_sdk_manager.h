#pragma once
// The scripts' door to the account SDK: configuration, login and logout, the account centre, and
// the SDK's reports handed back one per frame on the main thread.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "host/singletons.h"

namespace orvel {

enum class SDKCBType {
  LoginSuccess = 1,
  LoginFailed = 2,
  FastLoginSucccess = 3,
  RegisterSuccess = 4,
  SignOutNowPlayer = 5,
  QuickRegisterSuccess = 6,
  BindAccount = 7,
  ModifyPassword = 8,
  SwtichAccount = 9,
  loginFail = 14,
};

// One queued report of the SDK.
struct SDKCallBack {
  SDKCBType type = SDKCBType::LoginSuccess;
  std::vector<std::string> param;
  std::vector<int32_t> param1;
  uint64_t sequence = 0;  // arrival number: the delivery removes exactly the report it delivered
};

class ZKSDKManager : public ZKSDKMonoSingleton<ZKSDKManager> {
 public:
  using StringHandler = std::function<void(std::string)>;
  using Handler = std::function<void()>;

  StringHandler loginSuccess, loginFailed, fastLoginSuccess, registerSuccess, quickRegisterSuccess;
  Handler cancelLogout, bindAccount, modifyPassword, swtichAccount, signOutNowPlayer, loginFail;
  bool isLoginSuccess = false;

  // Outgoing calls (main thread).
  void InitLoginSDK();
  void Login();
  void Logout();
  void OpenPersonalCenter();
  void SetConfig(const std::string& url, const std::string& secretAccessKeyID, const std::string& secretAccessKey,
                 double apiVersion, const std::string& GAME_ID, const std::string& WECHAT_APP_ID,
                 const std::string& APP_SECRET_WX, const std::string& QQ_LOGIN_APP_ID, int localEnviron,
                 const std::string& FaceBook_APP_ID, const std::string& Google_APP_ID,
                 const std::string& Universal_Links);
  std::string GetUserInfo();
  std::string GetUserName();  // empty (null) before the channel SDK's login report
  std::string getChannelLoginNumber() { return ""; }
  std::string InitChannel() { return ""; }
  std::string quickGetUserId() { return ""; }
  void CancelLogout();
  void OpenTapTapForum();
  bool GetExmaineModel();
  void clear();
  void OpenLoginWnd() {}
  void Exit() {}
  void createRole(const std::string& role_name, const std::string& role_id) {}
  void notifyZone(const std::string& role_id, const std::string& role_name) {}
  void startHeart() {}
  void stopHeart() {}
  void quickModifyExit() {}
  bool quickIsChannelHasExitDialog() { return false; }

  // Report entry points: any thread; each enqueues one report under the queue's lock.
  void LoginSuccess(const std::string& token);
  void LoginFailed(const std::string& token);
  void FastLoginSuccess(const std::string& token);
  void RegisterSuccess(const std::string& token);
  void QuickRegisterSuccess(const std::string& token);
  void SwitchUserAccount(const std::string& s);
  void SignOutNowPlayer();
  void LoginFail();

  // For the SDK listeners on SDK threads: enqueue on the manager that is alive in the scenes, if
  // any (the report is dropped otherwise). Safe against the manager being destroyed meanwhile.
  static bool ReportToLiveManager(SDKCBType type, std::vector<std::string> param = {});

  size_t pendingReports() const;
  std::vector<SDKCallBack> CBList() const;  // a snapshot, oldest first

  std::string typeName() const override { return "ZKSDKManager"; }
  void awake() override;
  void update() override;
  void onDestroy() override;
  void onApplicationFocus(bool focused) override;
  void onApplicationQuit() override;

 private:
  void enqueueLocked(SDKCBType type, std::vector<std::string> param);
  void enqueue(SDKCBType type, std::vector<std::string> param);
  void dispatch(const SDKCallBack& report);

  // The queue's lock; static so that SDK threads can find (or miss) the live manager under it.
  static std::mutex& cbLock();
  static inline ZKSDKManager* live_ = nullptr;
  std::deque<SDKCallBack> cbList_;
  uint64_t nextSequence_ = 1;
};

}  // namespace orvel
