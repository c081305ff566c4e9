-- The platform bridges as the game's scripts call them, in a player without a Java VM: the
-- account manager's queue (fed by the scripts' own report calls) delivers one report per frame,
-- and the Java-backed calls are the empty desktop variants.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

T.test("ZKSDKManager.Instance finds the manager the scene placed", function()
  local m = ZKSDKManager.Instance
  T.check(m ~= nil, "Instance")
  if not m then return end
  T.eq(m.sceneObject.name, "SDK", "its object")
  T.check(rawequal(ZKSDKMonoSingleton_ZKSDKManager.Instance, m), "the base's Instance is the same")
  T.eq(m.isLoginSuccess, false, "no login yet")
  T.eq(SDKCBType.LoginSuccess, 1)
  T.eq(SDKCBType.SwtichAccount, 9)
  T.eq(SDKCBType.loginFail, 14)
end)

T.test("three reports in one frame reach their handlers on three frames, in order", function()
  local m = ZKSDKManager.Instance
  local got = {}
  m.loginSuccess = function(token) got[#got + 1] = "login " .. token end
  m.loginFailed = function(text) got[#got + 1] = "failed " .. text end
  m.registerSuccess = function(token) got[#got + 1] = "register " .. token end
  m:LoginSuccess("t1")
  m:LoginFailed("密码错误")
  m:RegisterSuccess("t2")
  T.eq(m.CBList.Count, 3, "queued")
  T.eq(#got, 0, "nothing delivered inside the call")
  T.waitFrames(1)
  T.seq(got, { "login t1" })
  T.waitFrames(1)
  T.seq(got, { "login t1", "failed 密码错误" })
  T.waitFrames(1)
  T.seq(got, { "login t1", "failed 密码错误", "register t2" })
  T.eq(m.isLoginSuccess, true, "after the delivered login")
  T.eq(m.CBList.Count, 0)
end)

T.test("a handler that raises still removes its report and later reports flow", function()
  local m = ZKSDKManager.Instance
  local later = 0
  m.loginSuccess = function() error("handler broke") end
  m.signOutNowPlayer = function() later = later + 1 end
  m:LoginSuccess("boom")
  m:SignOutNowPlayer()
  T.waitFrames(1)
  T.takeLog("handler broke")
  T.eq(m.CBList.Count, 1, "the raising report is gone")
  T.waitFrames(1)
  T.eq(later, 1)
end)

T.test("clear keeps loginFail, a quick login calls nothing, CancelLogout is immediate", function()
  local m = ZKSDKManager.Instance
  local fails, cancels, logins = 0, 0, 0
  m.loginFail = function() fails = fails + 1 end
  m.cancelLogout = function() cancels = cancels + 1 end
  m:CancelLogout()
  T.eq(cancels, 1, "in the same frame")
  m:LoginSuccess("dropped")
  m:clear()
  T.eq(m.CBList.Count, 0)
  T.eq(m.loginSuccess, nil)
  m.loginSuccess = function() logins = logins + 1 end
  m:FastLoginSuccess("quick")
  m:LoginFail()
  T.waitFrames(2)
  T.eq(logins, 0)
  T.eq(fails, 1)
end)

T.test("without a Java VM the SDK calls are empty and say so once", function()
  local m = ZKSDKManager.Instance
  m:InitLoginSDK()
  m:Login()
  m:SetConfig("https://acc", "AKID", "secret-value", 1.5, "g", "wx", "wxs", "qq", 1, "fb", "gg")
  T.eq(m:GetUserInfo(), "")
  T.eq(m:GetUserName(), nil, "null before a channel login")
  T.eq(m:getChannelLoginNumber(), "")
  T.eq(m:quickIsChannelHasExitDialog(), false)
  T.eq(m:GetExmaineModel(), false)
  m:quickCreateRole("a", 1, true)
  local unavailable = 0
  for _, line in ipairs(T.logs()) do
    if string.find(line.text, "Java bridge unavailable", 1, true) then unavailable = unavailable + 1 end
    T.check(not string.find(line.text, "secret-value", 1, true), "no secret in the log: " .. line.text)
  end
  T.eq(unavailable, 1, "logged once")
end)

T.test("share, device and update calls are empty on the desktop", function()
  ShareManager.shareImagePath = "/tmp/shot.png"
  T.eq(ShareManager.shareImagePath, "/tmp/shot.png")
  ShareManager.Wechat_Init("wx")
  ShareManager.WechatShare_Image(1, 10, 20)
  ShareManager.QQ_share_image_and_text("n", 1, "u", "t", "s")
  ShareManager.SetIsiOSShare(true)
  T.eq(DeviceInfo.GetOperateSystemVer(), "")
  T.eq(DeviceInfo.GetDeviceID(), "")
  T.check(#DeviceInfo.GetDeviceModel() > 0, "a device model")
  DeviceInfo.Vibrate(100, 5)
  UpdateApp.InstallApk("/nowhere.apk")
  BuglyManager.InitBugly("id")
  T.eq(TapTap.IsInitialised(), false)
  T.eq(TapTap.Init(), false)
  ShareManager.shareImagePath = ""
end)

T.test("CSJAdManager: shows before a load say the ad must be loaded; handlers are class-wide", function()
  local ads = engine.SceneObject.New("Ads"):AddComponent("CSJAdManager")
  local closes = 0
  CSJAdManager.RewardAdOnClose = function() closes = closes + 1 end
  CSJAdManager.callbackOnMainThread = true
  T.eq(CSJAdManager.callbackOnMainThread, true)
  ads:ShowRewardAd()
  T.takeLog("请先加载广告")
  ads:ShowExpressBannerAd(0, 0, 0)
  T.takeLog("请先加载广告")
  ads:LoadRewardAd("slot", "user", "", 0, 1080, 1920)
  ads:setScreenOrientationConfig(1)
  T.eq(ads:getScreenOrientationConfig(), 1)
  T.check(CSJAdManager.RewardAdOnClose ~= nil, "set")
  CSJAdManager.ClearAction()
  T.eq(CSJAdManager.RewardAdOnClose, nil, "cleared")
  TobidListenerManager.RewardVideoAdListener.RewardAdVerifyReward = function(granted) end
  T.check(TobidListenerManager.RewardVideoAdListener.RewardAdVerifyReward ~= nil, "the second SDK's handler")
  engine.Object.Destroy(ads.sceneObject)
end)

T.run()
