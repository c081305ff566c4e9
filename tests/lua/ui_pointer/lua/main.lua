-- Pointer input from scripts: the scripted pointer stream (engine.Input), the gesture recogniser,
-- buttons, the event-trigger relay and the long-click button by name, and a scroll view with its
-- recycled grid driven by dragging.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

local V2 = engine.Vector2.New
engine.Input.touchSupported = true

local function find(name) return engine.SceneObject.Find(name) end

-- The screen point at the middle of a UI object (overlay UI is in screen pixels).
local function centre(name)
  local c = find(name).transform:GetWorldCorners()
  return V2((c[1].x + c[3].x) / 2, (c[1].y + c[3].y) / 2)
end

local function tap(at, holdFrames)
  engine.Input.Press(0, at)
  T.waitFrames(holdFrames or 2)
  engine.Input.Release(0, at)
  T.waitFrames(2)
end

T.test("the pointer stream shows touches a frame later, one sample per finger per frame", function()
  local at = V2(10, 10)
  engine.Input.Press(3, at)
  engine.Input.Move(3, V2(20, 10))
  T.eq(engine.Input.pendingCount, 2, "queued")
  T.waitFrames(1)
  T.eq(engine.Input.touchCount, 1, "touches after the press")
  local t = engine.Input.GetTouch(0)
  T.eq(t.fingerId, 3, "finger")
  T.eq(t.phase, engine.TouchPhase.Began, "phase")
  T.waitFrames(1)
  t = engine.Input.GetTouch(0)
  T.eq(t.phase, engine.TouchPhase.Moved, "moved next frame")
  T.near(t.deltaPosition.x, 10, 1e-4, "delta")
  engine.Input.Release(3, V2(20, 10))
  T.waitFrames(1)
  T.eq(engine.Input.GetTouch(0).phase, engine.TouchPhase.Ended, "ended")
  T.waitFrames(1)
  T.eq(engine.Input.touchCount, 0, "gone after the ended frame")
  T.eq(engine.Input.GetTouch(5).fingerId, -1, "out of range")
end)

T.test("ClickLongPressListener: click, long press and its click, by name", function()
  local l = find("Press"):GetComponent("ClickLongPressListener")
  T.eq(l.pressTime, 0.25, "pressTime from the scene")
  local seen = {}
  local function rec(name) return function(pos) seen[#seen + 1] = name; T.check(pos.x ~= nil, name .. " gets a position") end end
  l.onDown = rec("down")
  l.onUp = rec("up")
  l.onClick = rec("click")
  l.onLongpress = rec("longpress")
  l.onLongPressClick = rec("longPressClick")
  tap(centre("Press"))
  T.seq(seen, { "down", "up", "click" }, "a tap")
  T.eq(ClickLongPressListener.CanClick(), false, "a click blocks clicks")
  seen = {}
  tap(centre("Press"))
  T.seq(seen, { "down", "up" }, "blocked until ClickUpdate")
  ClickLongPressListener.ClickUpdate()
  seen = {}
  tap(centre("Press"), 30)  -- half a second
  T.seq(seen, { "down", "longpress", "up", "longPressClick" }, "a long press")
  l.isBtn = true
  ClickLongPressListener.ClickUpdate()
  seen = {}
  tap(centre("Press"), 30)
  T.seq(seen, { "down", "longpress", "up", "longPressClick", "click" }, "a long press with isBtn")
  ClickLongPressListener.ClickUpdate()
  l:clear()
  T.eq(l.onClick, nil, "clear drops the callbacks")
end)

T.test("ClickLongPressListener: a swipe reports its direction and angle", function()
  local l = find("Press"):GetComponent("ClickLongPressListener")
  local got = {}
  l.onBeginGesture = function(g, pos, degree) got[#got + 1] = { g = g, d = degree } end
  local ends = 0
  l.onEndDrag = function() ends = ends + 1 end
  local c = centre("Press")
  engine.Input.Press(0, c)
  T.waitFrames(1)
  engine.Input.Move(0, V2(c.x - 25, c.y - 60))
  T.waitFrames(2)
  engine.Input.Release(0, V2(c.x - 25, c.y - 60))
  T.waitFrames(2)
  T.eq(#got, 1, "one gesture")
  T.eq(got[1].g, ClickLongPressListener.Gesture.LeftDown, "direction")
  T.near(got[1].d, math.deg(math.atan2(60, 25)), 1e-3, "angle")
  T.eq(ends, 1, "drag ended")
  l:clear()
  ClickLongPressListener.ClickUpdate()
end)

T.test("engine.Button onClick listeners are added and removed by function", function()
  local b = find("Button"):GetComponent("engine.Button")
  local n = 0
  local fn = function() n = n + 1 end
  b.onClick:AddListener(fn)
  T.eq(b.onClick.listenerCount, 1, "one listener")
  tap(centre("Button"))
  T.eq(n, 1, "clicked")
  T.eq(engine.EventSystem.current.currentSelectedGameObject, find("Button"), "pressed buttons are selected")
  T.check(engine.EventSystem.current:Submit(), "submit reaches the selected button")
  T.eq(n, 2, "submitted")
  b.onClick:RemoveListener(fn)
  tap(centre("Button"))
  T.eq(n, 2, "removed")
  b.interactable = false
  b.onClick:AddListener(fn)
  tap(centre("Button"))
  T.eq(n, 2, "not interactable")
  b.interactable = true
  b.onClick:RemoveAllListeners()
end)

T.test("EventTriggerListener relays with the object and the event data", function()
  local go = find("Trigger")
  local l = EventTriggerListener.Get(go)
  T.check(EventTriggerListener.Get(go) == l, "Get returns the one there")
  local seen = {}
  l.onDown = function(obj, data) seen[#seen + 1] = "down" ; T.check(obj == go, "own object") end
  l.onSingleClick = function() seen[#seen + 1] = "single" end
  l.onUp = function() seen[#seen + 1] = "up" end
  local last, pressed
  l.onClick = function(obj, data)
    seen[#seen + 1] = "click"
    last, pressed = data, data.pointerPress
  end
  tap(centre("Trigger"), 3)
  T.seq(seen, { "down", "single", "up", "click" }, "a quick tap")
  T.near(last.position.x, centre("Trigger").x, 1e-3, "event data position")
  T.eq(last.pointerId, 0, "pointer id")
  T.check(pressed == go, "pressed object in the event data")
  T.takeLog("eventData======")
  seen = {}
  T.check(EventTriggerListener.ExecuteClick(go), "a synthetic click")
  T.seq(seen, { "click" }, "ExecuteClick runs onClick")
  T.near(last.position.x, 0, 1e-6, "with fresh event data")
  T.takeLog("eventData======")
  T.check(not EventTriggerListener.ExecuteClick(find("Canvas")), "nothing to click")
  l:clear()
end)

T.test("ClickAndLongClickEvent: a long hold long-clicks before the release", function()
  local b = find("LongClick"):GetComponent("ClickAndLongClickEvent")
  T.eq(b.LONG_CLICK_TIME, 0.5, "from the scene")
  local clicks, longs = 0, 0
  b.onClick:AddListener(function() clicks = clicks + 1 end)
  b.onLongClick:AddListener(function() longs = longs + 1 end)
  tap(centre("LongClick"), 3)
  T.eq(clicks, 1, "short press clicks")
  engine.Input.Press(0, centre("LongClick"))
  T.waitFrames(20)
  local progress = find("LongClick").transform:Find("Progress").sceneObject
  T.check(progress.activeSelf, "progress shown while held")
  T.waitFrames(20)
  T.eq(longs, 1, "long click before the release")
  engine.Input.Release(0, centre("LongClick"))
  T.waitFrames(2)
  T.eq(longs, 1, "release adds nothing")
  T.eq(clicks, 1, "no click")
  T.check(not progress.activeSelf, "progress hidden again")
end)

T.test("a scroll view follows a drag and its grid geometry tracks the content", function()
  local list = find("List")
  local scroll = list:GetComponent("engine.ScrollRect")
  local grid = find("Canvas/List/Content"):GetComponent("EndlessScrollView")
  grid:Init()
  T.eq(grid.maxCount, 12, "ceil(300 / 100 + 1) x 3")
  grid:SetContentSize(30)
  T.near(scroll.content.rect.height, 1000, 1e-3, "10 rows")
  local cell = engine.SceneObject.New("Cell")
  cell:AddComponent("engine.RectTransform")
  cell.transform:SetParent(scroll.content, false)
  grid:UpdateCellPosition(cell, 7)
  T.near(cell.transform.anchoredPosition.x, 100, 1e-3, "cell 7 column")
  T.near(cell.transform.anchoredPosition.y, -300, 1e-3, "cell 7 row")
  local c = centre("List")
  engine.Input.Press(0, c)
  T.waitFrames(1)
  engine.Input.Move(0, V2(c.x, c.y + 20))
  T.waitFrames(1)
  for i = 1, 5 do
    engine.Input.Move(0, V2(c.x, c.y + 20 + 30 * i))
    T.waitFrames(1)
  end
  T.check(scroll.dragging, "dragging")
  T.near(scroll.content.anchoredPosition.y, 150, 1e-3, "content followed the pointer")
  T.check(grid:CheckSetMaskRect(), "the mask moved")
  T.near(grid.maskRect.y, -450, 1e-3, "mask y")
  engine.Input.Release(0, V2(c.x, c.y + 170))
  T.waitFrames(2)
  T.check(not scroll.dragging, "released")
  T.near(scroll.verticalNormalizedPosition, 1 - 150 / 700, 1e-4, "normalized position")
  engine.Object.DestroyImmediate(cell)
end)

T.test("bad pointer calls are Lua errors", function()
  T.raises(function() engine.Input.Press("x", V2(0, 0)) end, "engine.Input.Press")
  T.raises(function() engine.Input.Press(0) end, "engine.Input.Press")
  T.eq(engine.Input.pendingCount, 0, "nothing queued")
end)

T.run()
