-- The pager and the drum picker from a scene, driven by the scripted pointer stream and called
-- by name as the game's screens do.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

local V2 = engine.Vector2.New
engine.Input.touchSupported = true

local function find(path) return engine.SceneObject.Find(path) end
local function centre(path)
  local c = find(path).transform:GetWorldCorners()
  return V2((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2)
end
local function tap(at)
  engine.Input.Press(0, at)
  T.waitFrames(2)
  engine.Input.Release(0, at)
  T.waitFrames(2)
end
-- Press, pass the drag threshold, then move by dx in steps, release.
local function drag(at, dx, dy)
  local sx, sy = dx == 0 and 0 or (dx < 0 and -12 or 12), dy == 0 and 0 or (dy < 0 and -12 or 12)
  engine.Input.Press(0, at)
  T.waitFrames(1)
  engine.Input.Move(0, V2(at.x + sx, at.y + sy))
  T.waitFrames(1)
  for i = 1, 4 do
    engine.Input.Move(0, V2(at.x + sx + dx * i / 4, at.y + sy + dy * i / 4))
    T.waitFrames(1)
  end
  engine.Input.Release(0, V2(at.x + sx + dx, at.y + sy + dy))
  T.waitFrames(1)
end

T.test("LatticeScrollRect turns one page per drag and reports it", function()
  local pager = find("Canvas/Pager"):GetComponent("LatticeScrollRect")
  T.eq(pager.m_ItemList.Count, 4, "pages found on start")
  T.near(pager.m_ItemWidth, 400, 1e-4, "page width")
  pager:SetContentWidthWithMapCount(4)
  T.eq(pager.m_MaxMapCount, 4, "page count")
  local got = {}
  pager.onSuccessShowNextItem:AddListener(function(i) got[#got + 1] = "next" .. i end)
  pager.onSuccessShowLastItem:AddListener(function(i) got[#got + 1] = "last" .. i end)
  local drags = 0
  pager.onDrag:AddListener(function() drags = drags + 1 end)
  pager:SetTargetItemIndex(1)
  T.near(pager.content.anchoredPosition.x, -400, 1e-3, "jumped to page 1")
  drag(centre("Canvas/Pager"), -150, 0)
  T.eq(pager.m_ShowItemIndex, 2, "turned to page 2")
  T.eq(drags, 1, "onDrag")
  T.waitFrames(40)
  T.near(pager.content.anchoredPosition.x, -800, 1e-3, "settled on page 2")
  drag(centre("Canvas/Pager"), 60, 0)
  T.eq(pager.m_ShowItemIndex, 2, "a short drag settles back")
  T.waitFrames(40)
  T.near(pager.content.anchoredPosition.x, -800, 1e-3, "back on page 2")
  tap(centre("Canvas/Next"))
  T.eq(pager.m_ShowItemIndex, 3, "next button")
  T.check(not find("Canvas/Next"), "the next button hides on the last page")
  tap(centre("Canvas/Last"))
  T.eq(pager.m_ShowItemIndex, 2, "last button")
  -- Each reports the page after the move from a drag or the next button, and the page before
  -- it from the previous button, counted from 1.
  T.seq(got, { "next2", "next3", "last4" }, "success events with their page numbers")
end)

T.test("CurveScrollRect selects the item on its line and snaps", function()
  local drum = find("Canvas/Drum"):GetComponent("CurveScrollRect")
  local selected = {}
  drum.onItemSelect:AddListener(function(i) selected[#selected + 1] = i end)
  drum:Init(0, 8)
  T.near(drum.m_ItemHeight, 50, 1e-4, "item height")
  T.near(drum.content.rect.height, 400, 1e-3, "content height")
  T.check(not find("Canvas/Drum/Content/Item7/line"), "the last item's line is hidden")
  T.check(find("Canvas/Drum/Content/Item6/line") ~= nil, "others keep theirs")
  drum:JumpToItem(4)
  T.waitFrames(90)
  T.near(drum.content.anchoredPosition.y, 150, 1e-3, "jumped to item 4")
  T.eq(drum.m_selectingItemIndex, 4, "item 4 selected")
  T.eq(selected[#selected], 4, "reported")
  drag(centre("Canvas/Drum"), 0, 60)
  T.waitFrames(90)
  local y = drum.content.anchoredPosition.y
  T.near(y % 50, 0, 1e-3, "snapped to a whole item")
  T.eq(drum.m_selectingItemIndex, math.floor(y / 50 + 0.5) + 1, "the selection follows the content")
  -- Tapping an item scrolls to 50 x (its sibling index - 3), within the content.
  local s = y >= 100 and 3 or 4
  tap(centre("Canvas/Drum/Content/Item" .. s .. "/Hit"))
  T.check(drum.m_ItemClicked, "the tap starts a click scroll")
  T.near(drum.m_TargetY, (s - 3) * 50, 1e-4, "click target")
  T.waitFrames(90)
  T.near(drum.content.anchoredPosition.y, (s - 3) * 50, 1e-3, "arrived")
  T.check(not drum.m_ItemClicked, "click scroll over")
end)

T.run()
