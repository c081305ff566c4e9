-- Text widgets by name: FontResMgr's measures and cuts, a marquee from a scene, the ellipsis and
-- no-break spaces.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

local function find(path) return engine.SceneObject.Find(path) end

T.test("FontResMgr measures with the label's font and cuts by width", function()
  local label = find("Canvas/Label"):GetComponent("engine.Text")
  local rich = find("Canvas/Rich"):GetComponent("RichText")
  local a = FontResMgr.GetWidth(label, "a")
  T.check(a > 5 and a < 20, "an advance of a 20-pixel a: " .. a)
  T.near(FontResMgr.GetWidth(label, "aaaa"), 4 * a, 1e-4, "widths add up")
  T.near(FontResMgr.GetWidth(rich, "<size=40>a</size>"), FontResMgr.GetWidth(rich, "a") * 2, 1.5, "the rich overload honours markup")
  T.check(FontResMgr.GetWidth(label, "<b>a</b>") > 4 * a, "a plain label measures the tags as text")
  T.eq(FontResMgr.GetSubStringIndex(label, "aaaaa", 2.5 * a), "aaa", "overflow within the room left")
  T.eq(FontResMgr.GetSubStringIndex(label, "aaaaa", 2.4 * a), "aa", "overflow past the room left")
  T.eq(FontResMgr.GetSubString(label, "aaaaa", 2.4 * a), "aaa", "the rest")
  T.eq(FontResMgr.GetHeight(label, "", 100), -1, "empty height")
  T.raises(function() FontResMgr.GetWidth(label) end, "FontResMgr.GetWidth")
end)

T.test("a marquee from a scene scrolls text wider than its mask", function()
  local m = find("Canvas/Marquee"):GetComponent("TextScroller")
  m:SetText("hi")
  T.check(not m.needScroll, "short text stays")
  m:SetText("a headline much wider than its box")
  T.check(m.needScroll, "long text scrolls")
  local t1 = find("Canvas/Marquee/T1").transform
  local t2 = find("Canvas/Marquee/T2").transform
  T.near(t2.anchoredPosition.x - t1.anchoredPosition.x, m.textLength + 200, 1e-3, "the copy follows at the gap")
  local x = t1.anchoredPosition.x
  T.waitFrames(5)
  T.near(t1.anchoredPosition.x, x - 10, 1e-3, "2 units a frame")
end)

T.test("the ellipsis cuts to the box and no-break spaces replace spaces", function()
  local go = find("Canvas/Ellipsis")
  local label = go:GetComponent("engine.Text")
  local e = go:GetComponent("BeyondBoxEllipsis")
  e:SetTextWithEllipsis("ok")
  T.eq(label.text, "ok", "fits")
  e:SetTextWithEllipsis("far too many words for this box")
  T.check(label.text:sub(-3) == "...", "cut with an ellipsis: " .. label.text)
  label.text = "a b c"
  go:GetComponent("NonBreakingSpaceTextComponent"):SetMyText()
  T.eq(label.text, "a" .. NonBreakingSpaceTextComponent.no_breaking_space .. "b" .. NonBreakingSpaceTextComponent.no_breaking_space .. "c", "no-break spaces")
end)

T.run()
