-- Wrong uses of the API are Lua errors (caught with pcall) that name what was wrong, change
-- nothing, and leave the player running.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

-- On the VM's main thread (main.lua runs there; the tests run in a frame routine).
local mainThread = {}
do
  local object = engine.SceneObject.New("errors_main_thread")
  engine.Object.DestroyImmediate(object)
  mainThread.destroyedOk, mainThread.destroyedError = pcall(function() object:SetActive(true) end)
  mainThread.waitOk, mainThread.waitError = pcall(engine.WaitFrame)
  mainThread.secondsOk, mainThread.secondsError = pcall(engine.WaitForSeconds, 1)
end

local function destroyedObject(name)
  local object = engine.SceneObject.New(name)
  engine.Object.DestroyImmediate(object)
  return object
end

T.test("a method of a destroyed scene object is a Lua error naming the class and member", function()
  local object = destroyedObject("errors_destroyed")
  T.raises(function() object:SetActive(true) end, "engine.SceneObject.SetActive", "destroyed")
  T.raises(function() object:GetComponent("UINode") end, "engine.SceneObject.GetComponent", "destroyed")
  T.raises(function() object:AddComponent("UINode") end, "engine.SceneObject.AddComponent", "destroyed")
  T.raises(function() return object.transform end, "engine.SceneObject.transform", "destroyed")
  T.raises(function() return object.activeSelf end, "activeSelf", "destroyed")
  T.raises(function() return object.name end, "name", "engine.SceneObject was destroyed")
  T.raises(function() object.name = "renamed" end, "name", "destroyed")
  -- Destroy() at the end of the frame.
  local later = engine.SceneObject.New("errors_destroyed_later")
  engine.Object.Destroy(later)
  T.check(pcall(function() return later.name end), "usable until the end of the frame of Destroy()")
  engine.WaitFrame()
  T.raises(function() later:SetActive(false) end, "engine.SceneObject.SetActive", "destroyed")
  -- The same message on the VM's main thread.
  T.eq(mainThread.destroyedOk, false, "on the main thread: raised")
  T.check(string.find(tostring(mainThread.destroyedError), "engine.SceneObject.SetActive", 1, true) and
    string.find(tostring(mainThread.destroyedError), "destroyed", 1, true),
    "on the main thread: " .. tostring(mainThread.destroyedError))
end)

T.test("members of destroyed components and of lists they owned are Lua errors", function()
  local object = engine.SceneObject.New("errors_destroyed_components")
  local node = object:AddComponent("UINode")
  local behaviour = object:AddComponent("orvel.OrvelBehaviour")
  local keys = node.keys
  local transform = object.transform
  engine.Object.DestroyImmediate(object)
  T.raises(function() node:GetValue("k") end, "UINode.GetValue", "destroyed")
  T.raises(function() node:SetValue("k", true) end, "UINode.SetValue", "destroyed")
  T.raises(function() return node.keys end, "UINode.keys", "destroyed")
  T.raises(function() behaviour:BindClass("Gone", 1) end, "orvel.OrvelBehaviour.BindClass", "destroyed")
  T.raises(function() return behaviour.enabled end, "enabled", "destroyed")
  T.raises(function() return transform.position end, "engine.Transform", "position", "destroyed")
  T.raises(function() transform:GetChild(0) end, "engine.Transform.GetChild", "destroyed")
  T.raises(function() return keys.Count end, "destroyed")
  T.raises(function() keys:Add("x") end, "destroyed")
end)

T.test("a string where a number is expected names the class, member and argument", function()
  local object = engine.SceneObject.New("errors_types")
  local transform = object.transform
  T.raises(function() transform:GetChild("first") end, "engine.Transform.GetChild", "argument 1", "index",
    "expected number", "got string")
  local behaviour = object:AddComponent("orvel.OrvelBehaviour")
  T.raises(function() behaviour:BindClass("Typed", "seven") end, "orvel.OrvelBehaviour.BindClass", "argument 2",
    "id", "expected number", "got string")
  T.raises(function() return engine.Vector3.New(1, "two", 3) end, "engine.Vector3.New", "argument 2", "y",
    "expected number")
  local node = engine.SceneObject.Find("Target"):GetComponent("UINode")
  T.raises(function() node:GetListenerList("zero") end, "UINode.GetListenerList", "argument 1", "index",
    "expected number", "got string")
  T.raises(function() engine.Time.timeScale = "fast" end, "engine.Time.timeScale", "expected number", "got string")
  T.eq(engine.Time.timeScale, 1, "timeScale unchanged")
  -- Other wrong kinds of argument.
  T.raises(function() object:SetActive(1) end, "engine.SceneObject.SetActive", "argument 1", "value",
    "expected boolean", "got number")
  T.raises(function() node:SetValue("k", nil) end, "UINode.SetValue", "argument 2", "value", "expected boolean")
  T.raises(function() transform:SetParent(object) end, "engine.Transform.SetParent", "argument 1", "parent",
    "expected engine.Transform", "got engine.SceneObject")
  local gone = destroyedObject("errors_gone_parent")
  local goneTransform = nil
  do
    local o = engine.SceneObject.New("errors_gone_transform")
    goneTransform = o.transform
    engine.Object.DestroyImmediate(o)
  end
  T.raises(function() transform:SetParent(goneTransform) end, "engine.Transform.SetParent", "argument 1",
    "destroyed engine.Transform")
  T.raises(function() engine.Object.Destroy("object") end, "engine.Object.Destroy", "argument 1", "got string")
  T.raises(function() transform.localPosition = "up" end, "engine.Transform.localPosition", "got string")
  T.raises(function() node:add_depobj(gone) end, "UINode.add_depobj", "argument 1")
  engine.Object.DestroyImmediate(object)
end)

T.test("too few or too many arguments name the member and the counts", function()
  local object = engine.SceneObject.New("errors_counts")
  local node = object:AddComponent("UINode")
  local behaviour = object:AddComponent("orvel.OrvelBehaviour")
  T.raises(function() node:SetValue("k") end, "UINode.SetValue", "expected 2 arguments, got 1", "argument 2, value, is missing")
  T.raises(function() node:SetValue() end, "UINode.SetValue", "expected 2 arguments, got 0")
  T.raises(function() node:SetListenerValue("k", "a") end, "UINode.SetListenerValue", "expected 3 arguments, got 2")
  T.raises(function() behaviour:BindClass("OnlyName") end, "orvel.OrvelBehaviour.BindClass", "expected 2 arguments, got 1")
  T.raises(function() engine.SceneObject.Find() end, "engine.SceneObject.Find", "expected 1 argument, got 0", "name, is missing")
  T.raises(function() object.transform:SetParent() end, "engine.Transform.SetParent", "expected 1 to 2 arguments, got 0")
  T.raises(function() node:SetValue("k", true, "extra") end, "UINode.SetValue", "expected 2 arguments, got 3")
  T.raises(function() return engine.Vector3.New(1, 2, 3, 4) end, "engine.Vector3.New", "4 arguments")
  T.eq(node.keys.Count, 0, "no key was added by the refused calls")
  engine.Object.DestroyImmediate(object)
end)

T.test("setting an unknown or read-only field is a Lua error; reading an unknown one gives nil", function()
  local object = engine.SceneObject.New("errors_fields")
  local node = object:AddComponent("UINode")
  local host = T.host()
  T.raises(function() object.nonexistent = 1 end, "engine.SceneObject", "no field or property 'nonexistent'")
  T.raises(function() node.Keys = {} end, "UINode", "no field or property 'Keys'")
  T.raises(function() host.on_pouse = function() end end, "orvel.OrvelEngine", "'on_pouse'")
  T.raises(function() object.transform.nonexistent = engine.Vector3.New(0, 0, 0) end, "engine.Transform", "'nonexistent'")
  T.raises(function() object.activeSelf = false end, "engine.SceneObject.activeSelf", "read-only")
  T.raises(function() engine.Time.frameCount = 0 end, "engine.Time.frameCount", "read-only")
  T.eq(object.nonexistent, nil, "reading an unknown field")
  T.eq(node.Keys, nil, "reading a misspelt field")
  T.eq(host.on_pouse, nil, "reading a misspelt handler field")
  T.check(object.activeSelf, "activeSelf unchanged")
  engine.Object.DestroyImmediate(object)
end)

T.test("calling an instance method with '.' instead of ':' is a Lua error that says so", function()
  local object = engine.SceneObject.New("errors_dot")
  local node = object:AddComponent("UINode")
  local behaviour = object:AddComponent("orvel.OrvelBehaviour")
  T.raises(function() node.GetValue("k") end, "UINode.GetValue", "expected UINode as self", "got string",
    "call it with ':'")
  T.raises(function() object.SetActive(true) end, "engine.SceneObject.SetActive",
    "expected engine.SceneObject as self", "got boolean", "':'")
  T.raises(function() behaviour.BindClass("Dot", 1) end, "orvel.OrvelBehaviour.BindClass",
    "expected orvel.OrvelBehaviour as self", "got string", "':'")
  T.raises(function() object.transform.GetChild(0) end, "engine.Transform.GetChild", "as self", "got number", "':'")
  T.raises(function() object.SetActive() end, "engine.SceneObject.SetActive", "as self", "':'")
  -- Another class's object as self.
  T.raises(function() node.GetValue(object, "k") end, "UINode.GetValue", "expected UINode as self",
    "got engine.SceneObject")
  engine.Object.DestroyImmediate(object)
end)

T.test("constructors and wait functions refuse wrong uses", function()
  T.raises(function() return orvel.OrvelBehaviour.New() end, "orvel.OrvelBehaviour.New", "AddComponent")
  T.raises(function() return UINode.New() end, "UINode.New", "AddComponent")
  T.raises(function() return engine.Vector3.New("x") end, "engine.Vector3.New", "argument 1", "x")
  T.eq(mainThread.waitOk, false, "engine.WaitFrame() on the main thread raised")
  T.check(string.find(tostring(mainThread.waitError), "routine", 1, true) ~= nil,
    "engine.WaitFrame() on the main thread: " .. tostring(mainThread.waitError))
  T.eq(mainThread.secondsOk, false, "engine.WaitForSeconds(1) on the main thread raised")
  T.raises(function() engine.WaitForSeconds("soon") end, "WaitForSeconds")
  T.raises(function() engine.StartRoutine("not a function") end, "StartRoutine")
end)

T.test("a refused call or assignment changes nothing", function()
  local object = engine.SceneObject.New("errors_unchanged")
  local transform = object.transform
  transform.localPosition = engine.Vector3.New(1, 2, 3)
  local node = object:AddComponent("UINode")
  node:SetValue("k", true)
  pcall(function() transform.localPosition = "far away" end)
  pcall(function() transform.localPosition = { x = 9, y = 9 } end)
  local p = transform.localPosition
  T.check(p.x == 1 and p.y == 2 and p.z == 3, "localPosition after refused assignments: " .. tostring(p))
  pcall(function() node:SetValue("other", "yes") end)
  pcall(function() node:SetValue("k", 0) end)
  T.seq(node.keys:ToTable(), { "k" }, "keys after refused SetValue calls")
  T.seq(node.values:ToTable(), { true }, "values after refused SetValue calls")
  pcall(function() node.keys = { "a", false } end)
  T.seq(node.keys:ToTable(), { "k" }, "keys after a refused list assignment")
  pcall(function() object.name = {} end)
  T.eq(object.name, "errors_unchanged", "name after a refused assignment")
  local host = T.host()
  local calls = 0
  host.on_focus = function() calls = calls + 1 end
  pcall(function() host.on_focus = 12 end)
  host.on_focus(true)
  T.eq(calls, 1, "on_focus kept its handler")
  host.on_focus = nil
  engine.Object.DestroyImmediate(object)
end)

T.test("after many errors the player keeps running and holds nothing more", function()
  local function settled()
    collectgarbage()
    tolua_orvel.collect()
    return tolua_orvel.get_object_info()
  end
  local node = engine.SceneObject.Find("Target"):GetComponent("UINode")
  local before = settled()
  local memory = collectgarbage("count")
  local failures = 0
  for i = 1, 2000 do
    local object = engine.SceneObject.New("errors_many")
    local attempts = {
      function() node.GetValue("k") end,
      function() node:SetValue("k") end,
      function() node:GetListenerList("x") end,
      function() object.bogus = i end,
      function() object.transform:SetParent(object) end,
      function() T.host().on_pause = i end,
    }
    for _, attempt in ipairs(attempts) do
      if not pcall(attempt) then failures = failures + 1 end
    end
    engine.Object.DestroyImmediate(object)
    if not pcall(function() object:SetActive(true) end) then failures = failures + 1 end
  end
  T.eq(failures, 2000 * 7, "every wrong call raised")
  local start = engine.Time.frameCount
  T.waitFrames(5)
  T.eq(engine.Time.frameCount - start, 5, "frames after the errors")
  local after = settled()
  for _, name in ipairs({ "objectsBackMap", "funcMap", "funcRefMap", "delegateMap" }) do
    T.check(after[name] <= before[name], string.format("%s: %d before, %d after", name, before[name], after[name]))
  end
  T.check(collectgarbage("count") < memory + 512, string.format("Lua memory: %.0f KiB before, %.0f KiB after",
    memory, collectgarbage("count")))
  local found, value = node:GetValue("k")
  T.check(found and value, "the scene's node still answers")
end)

T.run()
