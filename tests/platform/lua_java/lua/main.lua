-- The platform bridges from the scripts with a Java VM (orvel-player --java <stand-ins>): a login
-- answered on an SDK thread reaches the Lua handler on the main thread in a later frame, device
-- information comes from Java, a Java exception is logged and survived, and ad events are raised
-- only when delivered on the main thread.
package.path = "../../lua/common/?.lua;" .. package.path
local T = require("testlib")

T.test("a login answered on an SDK thread reaches the handler in a later frame", function()
  local m = ZKSDKManager.Instance
  T.check(m ~= nil, "Instance")
  if not m then return end
  local got = {}
  m.loginSuccess = function(token) got[#got + 1] = token end
  m:InitLoginSDK()
  m:Login()
  T.eq(#got, 0, "nothing runs inside the call or on the SDK thread")
  T.eq(m.CBList.Count, 1, "the SDK thread's report is queued")
  T.waitFrames(1)
  T.seq(got, { "zk-token-1" })
  T.eq(m.isLoginSuccess, true)
  m:Login()
  m:Login()
  T.waitFrames(1)
  T.eq(#got, 2, "one report per frame")
  T.waitFrames(1)
  T.seq(got, { "zk-token-1", "zk-token-2", "zk-token-3" })
  T.eq(m:GetUserInfo(), '{"user":"zk-player"}', "from the Java SDK manager")
end)

T.test("device information comes from Java and a Java exception is logged and survived", function()
  T.eq(DeviceInfo.GetOperateSystemVer(), "30", "decimal digits")
  T.eq(DeviceInfo.GetDeviceID(), "uuid-0042")
  UpdateApp.InstallApk("/nowhere/update.apk")
  T.takeLog("IllegalArgumentException: no package at /nowhere/update.apk")
  T.eq(DeviceInfo.GetDeviceID(), "uuid-0042", "the bridge goes on")
end)

T.test("ad events are raised when the SDK delivers them on the main thread only", function()
  local ads = engine.SceneObject.New("Ads"):AddComponent("CSJAdManager")
  local loaded, closed, reward = 0, 0, nil
  CSJAdManager.RewardAdLoadFinish = function() loaded = loaded + 1 end
  CSJAdManager.RewardAdOnClose = function() closed = closed + 1 end
  CSJAdManager.RewardAdVerifyReward = function(ok, amount, name, kind, propose)
    reward = string.format("%s %d %s %d %.1f", tostring(ok), amount, name, kind, propose)
  end
  CSJAdManager.callbackOnMainThread = true
  ads:LoadRewardAd("slot-r", "user", "", 0, 1080, 1920)
  T.eq(loaded, 1, "loaded on the main thread")
  ads:ShowRewardAd()
  T.eq(reward, "true 10 金币 0 1.5")
  T.eq(closed, 1)
  CSJAdManager.callbackOnMainThread = false
  ads:LoadRewardAd("slot-r", "user", "", 0, 1080, 1920)
  T.eq(loaded, 1, "not raised from the SDK's thread")
  ads:ShowRewardAd()
  T.eq(closed, 1, "the SDK-thread close is dropped")
  CSJAdManager.ClearAction()
  engine.Object.Destroy(ads.sceneObject)
end)

T.run()
