-- The player's --pointer stream reaches the UI: handlers registered by name see its tap and
-- its long press at the stream's times.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

engine.Input.touchSupported = true

T.test("a pointer stream file taps and long-presses the button", function()
  local l = engine.SceneObject.Find("Canvas/Button"):GetComponent("ClickLongPressListener")
  local seen = {}
  local function rec(name) return function() seen[#seen + 1] = string.format("%s@%.2f", name, engine.Time.realtimeSinceStartup) end end
  l.onClick = rec("click")
  l.onLongpress = rec("longpress")
  l.onLongPressClick = rec("longPressClick")
  T.waitUntil(function() return #seen >= 3 end, 200, "the stream's presses")
  T.eq(#seen, 3, "three callbacks")
  T.check(seen[1]:sub(1, 6) == "click@", "the tap clicks: " .. seen[1])
  local at = tonumber(seen[1]:sub(7))
  T.check(at >= 0.6 and at < 0.7, "when the tap ends: " .. at)
  T.check(seen[2]:sub(1, 10) == "longpress@", "then the hold: " .. tostring(seen[2]))
  T.check(seen[3]:sub(1, 15) == "longPressClick@", "and its release: " .. tostring(seen[3]))
  ClickLongPressListener.ClickUpdate()
end)

T.run()
