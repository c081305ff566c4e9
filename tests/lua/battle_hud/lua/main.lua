-- The head-up display and the layout widgets by name: UUIFollowTarget over a moving character
-- (held still during a shake), UHeadUI, UHudTextEntryCurves with a Lua pool handler,
-- UIZOrderForSiblingIndex, UIAdaption, MultiObjectToggle, UnitTapSender and UIFillAmountChangeEffect.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

local V2, V3 = engine.Vector2, engine.Vector3

local function camera(name) return engine.SceneObject.Find(name):GetComponent("engine.Camera") end
local function hud() return engine.SceneObject.Find("HUD") end
local function uiChild(name, parent)
  local o = engine.SceneObject.New(name)
  o.transform:SetParent(parent.transform, false)
  return o:AddComponent("engine.RectTransform")
end
local function halfWidthAt(z) return z * math.tan(math.rad(30)) * 1920 / 1080 end

T.test("a follower keeps its bar over a moving character and holds still during a shake", function()
  local hero = engine.SceneObject.New("hero")
  hero.transform.position = V3.New(0, 0, 10)
  local bar = uiChild("bar", hud())
  local f = bar.sceneObject:AddComponent("UUIFollowTarget")
  f.target = hero.transform
  f.targetCamera = camera("Main Camera")
  f.uiCamera = camera("HudCamera")
  f.canvas = hud():GetComponent("engine.Canvas")
  f:Init()
  T.near(bar.anchoredPosition.x, 10000, 1e-3, "parked until placed")
  engine.WaitFrame()
  T.near(bar.anchoredPosition.x, 0, 0.05, "centre x")
  T.near(bar.anchoredPosition.y, 0, 0.05, "centre y")
  hero.transform.position = V3.New(halfWidthAt(10) * 0.5, 0, 10)
  engine.WaitFrame()
  T.near(bar.anchoredPosition.x, 480, 0.05, "followed right")

  local m = ShakeManager.Instance
  m.CanShake = true
  m:SetShake(camera("Main Camera").transform, 0, 1, 4, 0.3, V3.New(1, 0, 0), ShakeType.fix, false)
  local held = bar.anchoredPosition.x
  for _ = 1, 10 do
    engine.WaitFrame()
    T.near(bar.anchoredPosition.x, held, 1e-3, "held during the shake")
  end
  T.waitUntil(function() return not m.isShaking end, 60, "the shake to end")
  hero.transform.position = V3.New(0, 0, 10)
  engine.WaitFrame()
  T.near(bar.anchoredPosition.x, 0, 0.05, "follows again after the shake")
  engine.Object.Destroy(hero)
  engine.Object.Destroy(bar.sceneObject)
end)

T.test("UHeadUI builds a bar that follows and orders by depth", function()
  local prefab = engine.SceneObject.New("HeadBar")
  prefab:AddComponent("engine.RectTransform")
  local entry = prefab:AddComponent("UHeadUIEntry")
  local hp = engine.SceneObject.New("hp")
  hp.transform:SetParent(prefab.transform, false)
  entry.hp = hp:AddComponent("engine.Image")
  prefab:SetActive(false)

  local heads, bars = {}, {}
  for i, z in ipairs({ 20, 12 }) do
    local c = engine.SceneObject.New("unit" .. i)
    c.transform.position = V3.New(0, 0, z)
    local h = c:AddComponent("UHeadUI")
    h.headUIPrefab = prefab
    h.uiRootName = "Battle/Heads"
    h.sceneRoot = hud()
    h.target = c.transform
    h.sceneCamera = camera("Main Camera")
    h.hudCamera = camera("HudCamera")
    h.sceneCanvas = hud():GetComponent("engine.Canvas")
    local bar = h:Init()
    T.check(bar ~= nil, "bar made")
    bar:SetActive(true)
    heads[i], bars[i] = h, bar
  end
  local container = hud().transform:Find("Battle/Heads")
  T.eq(container.childCount, 2, "both bars in the container")
  local order = container.sceneObject:GetComponent("UIZOrderForSiblingIndex")
  T.check(order ~= nil, "ordering added")
  order:AddFollowTarget(bars[2].transform)
  order:AddFollowTarget(bars[1].transform)
  engine.WaitFrame()
  T.eq(bars[1].transform:GetSiblingIndex(), 0, "the farther unit's bar first")
  T.eq(bars[2].transform:GetSiblingIndex(), 1, "the nearer unit's bar on top")
  heads[1]:HpChange(0.3)
  T.near(bars[1].transform:Find("hp").sceneObject:GetComponent("engine.Image").fillAmount, 0.3, 1e-6, "hp fill")
  local follow = bars[1]:GetComponent("UUIFollowTarget")
  T.check(not follow.isShakingStop, "head bars keep moving in a shake")
  T.check(follow.destroyUIWhenTargetDestroy, "destroyed with the unit")
  engine.Object.DestroyImmediate(heads[2].sceneObject)
  T.waitFrames(2)
  T.eq(container.childCount, 1, "the bar of a destroyed unit goes")
  heads[1]:DestroyHeadUI()
  T.eq(container.childCount, 0, "DestroyHeadUI")
end)

T.test("a floating number rises and hands itself back to the pool after its time", function()
  local root = uiChild("entry", hud())
  root.sceneObject:AddComponent("engine.CanvasGroup")
  local text = uiChild("text", root.sceneObject)
  local e = root.sceneObject:AddComponent("UHudTextEntryCurves")
  e.obj = root
  e.textParent = text
  e.LayoutRoot = root.sceneObject:GetComponent("engine.CanvasGroup")
  e.xRatio, e.yRatio, e.alphaRatio = 1, 1, 1
  e.imageWidth, e.TextHeight = 18, 20
  local label = engine.SceneObject.New("label")
  label:AddComponent("engine.RectTransform").sizeDelta = V2.New(18, 30)
  label:AddComponent("engine.Text")
  local returned = 0
  e.onDelete = function() returned = returned + 1 end
  T.eq(e:GetEndTime(1), 1, "default y curve ends at 1")
  e:SetCurveKayframe(1, 1, 80)
  e:SetCustomText("1234", nil, 1, 3, 40, 0, nil, nil, label)
  T.eq(text.anchoredPosition.x, -40, "odd index on the left")
  T.eq(text.childCount, 4, "one label per digit")
  local start = engine.Time.realtimeSinceStartup
  local lastY = -1
  while returned == 0 do
    engine.WaitFrame()
    if returned == 0 then
      T.check(root.localPosition.y >= lastY, "rises")
      lastY = root.localPosition.y
    end
  end
  local lived = engine.Time.realtimeSinceStartup - start
  T.check(lived > 0.5 and lived < 0.54, "lived 0.5 s of real time: " .. lived)
  T.near(lastY, 80, 0.5, "rose to the edited end value")
  T.eq(root.localPosition.y, 0, "reset when handed back")
end)

T.test("UIAdaption fits a panel to the screen against the UI root's reference", function()
  local panel = uiChild("panel", engine.SceneObject.Find("UIRoot(Clone)"))
  local a = panel.sceneObject:AddComponent("UIAdaption")
  a.type = UIAdaption.AdapteType.WidthOrHeight
  a:Adapte()
  T.eq(panel.sizeDelta.x, 1920, "16:9 keeps the reference width")
  T.near(panel.localScale.x, 1, 1e-6, "scale one")
  T.eq(UIAdaption.defaultScreenSize.x, 1920, "defaultScreenSize")
end)

T.test("MultiObjectToggle cycles on the toggle with Lua callbacks", function()
  local o = engine.SceneObject.New("toggle")
  o:AddComponent("engine.RectTransform")
  local toggle = o:AddComponent("engine.Toggle")
  toggle:SetIsOnWithoutNotify(false)
  local m = o:AddComponent("MultiObjectToggle")
  local looks = {}
  for i = 1, 3 do
    local look = engine.SceneObject.New("look" .. i)
    look.transform:SetParent(o.transform, false)
    look:AddComponent("engine.Image")
    looks[i] = look
  end
  m.Selectables = looks
  local picked = {}
  m.OnSelected = function(i) picked[#picked + 1] = i end
  m.OnCheckSelect = function(i) return i ~= 2 end
  m:SetListener()
  toggle.isOn = true
  toggle.isOn = false
  T.seq(picked, { 1 }, "1 picked, 2 refused")
  T.check(looks[2].activeSelf and not looks[1].activeSelf, "only the selected look shows")
  m:clear()
  toggle.isOn = true
  T.seq(picked, { 1 }, "nothing after clear")
end)

T.test("UnitTapSender relays taps and drags to Lua listeners", function()
  local unit = uiChild("unit", hud())
  unit.sceneObject:AddComponent("engine.Image")
  unit.sizeDelta = V2.New(200, 200)
  unit.position = V3.New(960, 540, 0)
  local s = unit.sceneObject:AddComponent("UnitTapSender")
  local log = {}
  s.tapDownEvent:AddListener(function() log[#log + 1] = "down" end)
  s.tapClickEvent:AddListener(function() log[#log + 1] = "click" end)
  s.tapBeginEvent:AddListener(function(a, b) log[#log + 1] = "begin" .. a .. b end)
  s.tapFinishedEvent:AddListener(function(a, b) log[#log + 1] = "end" .. a .. b end)
  engine.Input.Press(0, V2.New(960, 540))
  engine.WaitFrame()
  engine.Input.Release(0, V2.New(960, 540))
  T.waitFrames(2)
  T.seq(log, { "down", "click" }, "tap")
  T.check(s:GetEventState(), "a click is reported")
  T.check(not s:GetEventState(), "once")
  engine.Input.Press(0, V2.New(960, 540))
  engine.WaitFrame()
  engine.Input.Move(0, V2.New(1000, 540))
  engine.WaitFrame()
  engine.Input.Release(0, V2.New(1000, 540))
  T.waitFrames(2)
  T.eq(log[#log], "end33", "drag end code")
  T.eq(log[4], "begin11", "drag begin code")
end)

T.test("UIFillAmountChangeEffect counts a bar up through a wrap to full", function()
  local o = engine.SceneObject.New("bar")
  local img = o:AddComponent("engine.Image")
  local fx = o:AddComponent("UIFillAmountChangeEffect")
  fx.img = img
  fx:SetNum(150, 300, 100)
  local sawWrap = false
  local last = nil
  while fx.isStart do
    engine.WaitFrame()
    if last and img.fillAmount < last - 0.5 then sawWrap = true end
    last = img.fillAmount
  end
  T.check(sawWrap, "wrapped past 200")
  T.eq(img.fillAmount, 1, "ends full at 300")
end)

T.run()
