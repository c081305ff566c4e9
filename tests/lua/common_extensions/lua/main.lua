-- MyExtensions and DUtil through the bound API, as the game's UI scripts use them.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

local X = MyExtensions
local function find(path) return engine.SceneObject.Find(path) end
local function image(path) return find(path):GetComponent("engine.Image") end

T.test("a scene file can give an object a UI rect", function()
  local rect = find("Sized").transform
  T.eq(tostring(rect):match("%((.-)%)"), "engine.RectTransform")
  T.eq(rect.sizeDelta.x, 320)
  T.eq(rect.anchoredPosition.y, 34)
  T.eq(rect.pivot.y, 1)
end)

T.test("hierarchy searches walk depth first", function()
  local tree = find("Tree")
  local hit = X.FindInChild(tree, "Target")
  -- the match under the earlier child A wins over the later direct child
  T.eq(hit.parent.sceneObject.name, "A")
  local all = X.FindAllChildrenWithName(tree, "Target")
  T.eq(all.Count, 3)
  T.eq(all[1].parent.sceneObject.name, "Tree", "outer match before its nested one")
  T.eq(all[2].parent.sceneObject.name, "Target")
  T.eq(X.FindInChild(nil, "x"), nil)
end)

T.test("GetComponentInParent stops at the first carrier", function()
  local badge = find("UIRoot/Panel/Locked/Badge")
  T.check(X.GetComponentInParent(badge, "DontFade", false, nil) ~= nil)
  find("UIRoot/Panel/Locked"):SetActive(false)
  -- inactive carrier: null without looking further
  local inactiveBadge = X.FindInChild(find("UIRoot/Panel"), "Badge").sceneObject
  T.eq(X.GetComponentInParent(inactiveBadge, "DontFade", false, nil), nil)
  T.check(X.GetComponentInParent(inactiveBadge, "DontFade", true, nil) ~= nil)
  X.FindInChild(find("UIRoot/Panel"), "Locked").sceneObject:SetActive(true)
end)

T.test("SetChildAlpha caps through FadeToThisAlpha and skips DontFade subtrees", function()
  X.SetChildAlpha(find("UIRoot/Panel"), 1)
  T.near(image("UIRoot/Panel/Icon").color.a, 0.6, 1e-5)
  X.SetChildAlpha(find("UIRoot/Panel"), 0.3)
  T.near(image("UIRoot/Panel/Icon").color.a, 0.3, 1e-5)
  T.near(image("UIRoot/Panel").color.a, 0.3, 1e-5)
  T.near(image("UIRoot/Panel/Locked/Badge").color.a, 1, 1e-5, "under an enabled DontFade")
  X.SetAllChildAlpha(find("UIRoot/Panel"), 0.5)
  T.near(image("UIRoot/Panel/Locked/Badge").color.a, 0.5, 1e-5, "SetAllChildAlpha skips nothing")
end)

T.test("FadeTo fades the tree over game time and returns a tween only with a handler", function()
  local panel = find("UIRoot/Panel")
  X.SetAllChildAlpha(panel, 1)
  T.eq(X.FadeTo(panel, 0, 0.5), nil)
  local done = false
  local tween = X.FadeTo(panel, 0, 0.5, function() done = true end)
  T.check(tween ~= nil)
  T.waitUntil(function() return done end, 120, "fade completes")
  T.near(image("UIRoot/Panel").color.a, 0, 1e-5)
  T.near(image("UIRoot/Panel/Locked/Badge").color.a, 1, 1e-5)
end)

T.test("rect motion reaches its end values", function()
  local rect = find("UIRoot/Panel").transform
  rect.anchoredPosition = engine.Vector2.New(100, 0)
  local t = X.DoMoveToX(rect, 250, 0.2, false)
  T.waitUntil(function() return not t:IsActive() end, 60)
  T.near(rect.anchoredPosition.x, 250, 1e-3)
  t = X.DoMoveDeltaX(rect, 50, 0.2, false)
  T.waitUntil(function() return not t:IsActive() end, 60)
  T.near(rect.anchoredPosition.x, 300, 1e-3)
end)

T.test("DoText types the label in", function()
  local label = find("UIRoot/Panel/Label"):GetComponent("engine.Text")
  local finished = false
  X.DoText(label, "<b>Hello</b>", 0.5, function() finished = true end)
  T.waitFrames(15)
  T.check(#label.text > 0 and label.text ~= "<b>Hello</b>", "partly typed: " .. label.text)
  T.waitUntil(function() return finished end, 120)
  T.eq(label.text, "<b>Hello</b>")
end)

T.test("setAnchorMin keeps a stretched child where it is", function()
  local parent = engine.SceneObject.New("Frame")
  local parentRect = parent:AddComponent("engine.RectTransform")
  X.SetParent(parent, find("UIRoot").transform)
  parentRect.sizeDelta = engine.Vector2.New(400, 300)
  local child = engine.SceneObject.New("Fill")
  local rect = child:AddComponent("engine.RectTransform")
  X.SetParent(child, parentRect)
  rect.anchorMin = engine.Vector2.New(0, 0)
  rect.anchorMax = engine.Vector2.New(1, 1)
  rect.sizeDelta = engine.Vector2.New(0, 0)
  local before = rect:GetWorldCorners()
  X.setAnchorMin(rect, engine.Vector2.New(0.5, 0.5))
  local after = rect:GetWorldCorners()
  T.near(rect.anchorMin.x, 0.5, 1e-6)
  for i = 0, 3 do
    T.near((after[i] - before[i]).magnitude, 0, 1e-3, "corner " .. i)
  end
end)

T.test("DUtil.createGameObjects makes only the missing nodes", function()
  local root = engine.SceneObject.New("DRoot").transform
  local first = engine.SceneObject.New("first")
  first.transform:SetParent(root, false)
  local leaf = DUtil.createGameObjects("first/second/third", false, root)
  T.eq(leaf.sceneObject.name, "third")
  T.eq(root.childCount, 1)
  T.eq(root:GetChild(0).sceneObject, first)
  T.check(leaf.sceneObject:GetComponent("engine.RectTransform") ~= nil, "new nodes get a UI rect")
  T.check(DUtil.ObjIsNotNull(leaf.sceneObject))
  T.check(not DUtil.ObjIsNotNull())
end)

T.test("DUtil's dates: an RFC 822 date to Unix seconds", function()
  T.check(DUtil.FormatRfc822Date():match("^%a%a%a, %d%d %a%a%a %d%d%d%d %d%d:%d%d:%d%d GMT$") ~= nil,
    DUtil.FormatRfc822Date())
  local t = DUtil.GMT2Local("Thu, 01 Jan 2015 00:00:00 GMT")
  T.eq(DUtil.DateTimeToUnixTimestamp(t), 1420070400)
end)

T.test("user data and the text builder", function()
  local host = find("UIRoot"):GetComponent("engine.Canvas")
  X.SetUserData(host, "level", 7)
  T.eq(X.GetUserData(host, "level"), 7)
  T.eq(X.GetUserData(host, "missing"), nil)
  local sb = System.Text.StringBuilder.New()
  X.AppendLineEx(sb, "a")
  T.eq(sb:ToString(), "a\r\n")
  X.Clear(sb)
  T.eq(sb.Length, 0)
end)

T.run()
