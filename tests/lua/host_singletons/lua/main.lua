-- Component singletons from Lua (CoroutineManager / MonoSingleton_CoroutineManager), MonoData,
-- UILuaScript and orvel.EditorResourceManager.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

local NAME = "CoroutineManager"

-- Before anything reads Instance.
local existedAtBoot = engine.SceneObject.Find(NAME) ~= nil

-- MonoData used on the VM's main thread (main.lua itself runs there; the tests run in a routine).
local mainThread = {}
do
  local data = engine.SceneObject.New("monodata_main_thread"):AddComponent("MonoData")
  local tbl = { answer = 42 }
  data.dict["table"] = tbl
  local back = data.dict["table"]
  mainThread.sameTable = rawequal(back, tbl)
  mainThread.backType = type(back)
  engine.Object.DestroyImmediate(data.sceneObject)
end

-- The scene objects named `name` that Find can reach: Find returns the first; renaming it shows the next.
local function objectsNamed(name)
  local found = {}
  while true do
    local object = engine.SceneObject.Find(name)
    if not object then break end
    found[#found + 1] = object
    object.name = name .. " (counted)"
    if #found > 20 then break end
  end
  for _, object in ipairs(found) do object.name = name end
  return found
end

T.test("CoroutineManager.Instance creates one scene object named CoroutineManager on first use", function()
  T.check(not existedAtBoot, "no CoroutineManager object before the first Instance read")
  local a = CoroutineManager.Instance
  T.check(a ~= nil, "CoroutineManager.Instance")
  if not a then return end
  local objects = objectsNamed(NAME)
  T.eq(#objects, 1, "objects named " .. NAME)
  T.check(objects[1] and rawequal(objects[1], a.sceneObject), "the object holds the instance")
  T.eq(a.sceneObject:GetComponents(NAME).Count, 1, "CoroutineManager components on it")
  T.eq(a.sceneObject.scene, -1, "kept across scene loads (scene -1)")
  T.check(string.find(tostring(a), NAME, 1, true) ~= nil, "tostring: " .. tostring(a))
  T.check(a.enabled, "enabled")
  -- It is a VizudoBehaviour.
  T.check(a.sceneObject:GetComponent("VizudoBehaviour") == a, "GetComponent('VizudoBehaviour')")
end)

T.test("CoroutineManager.Instance and MonoSingleton_CoroutineManager.Instance are the same component", function()
  local a = CoroutineManager.Instance
  local b = MonoSingleton_CoroutineManager.Instance
  T.check(a == b, "equal")
  T.check(rawequal(a, b), "the same userdata")
  T.check(rawequal(CoroutineManager.Instance, a), "reading Instance again")
  T.eq(#objectsNamed(NAME), 1, "objects named " .. NAME .. " after reading both")
  engine.WaitFrame()
  T.check(rawequal(MonoSingleton_CoroutineManager.Instance, a), "a frame later")
end)

T.test("after its scene object is destroyed, the next Instance is a fresh one", function()
  local old = CoroutineManager.Instance
  local oldObject = old.sceneObject
  engine.Object.DestroyImmediate(oldObject)
  T.raises(function() return old.enabled end, "destroyed")
  local fresh = CoroutineManager.Instance
  T.check(fresh ~= nil, "Instance after DestroyImmediate")
  if not fresh then return end
  T.check(fresh ~= old, "a different component")
  T.eq(fresh.sceneObject.name, NAME, "the fresh object's name")
  T.eq(fresh.sceneObject.scene, -1, "the fresh object is kept across scene loads")
  T.check(rawequal(MonoSingleton_CoroutineManager.Instance, fresh), "MonoSingleton_CoroutineManager.Instance")
  T.eq(#objectsNamed(NAME), 1, "objects named " .. NAME)

  -- Destroy() takes effect at the end of the frame; until then Instance is the old one.
  engine.Object.Destroy(fresh.sceneObject)
  T.check(rawequal(CoroutineManager.Instance, fresh), "Instance in the frame of Destroy()")
  engine.WaitFrame()
  local third = CoroutineManager.Instance
  T.check(third ~= nil and third ~= fresh, "Instance after the deferred destruction")
  T.check(third and rawequal(MonoSingleton_CoroutineManager.Instance, third), "the same for MonoSingleton_CoroutineManager")
  T.eq(#objectsNamed(NAME), 1, "objects named " .. NAME)
end)

T.test("a second CoroutineManager added elsewhere neither replaces the registered one nor is destroyed", function()
  local registered = CoroutineManager.Instance
  local holder = engine.SceneObject.New("second_coroutine_manager")
  local second = holder:AddComponent(NAME)
  T.check(second ~= nil and second ~= registered, "a second component")
  T.check(rawequal(CoroutineManager.Instance, registered), "Instance is still the first")
  engine.WaitFrame()
  T.check(pcall(function() return second.enabled end), "the second one is alive a frame later")
  T.check(rawequal(CoroutineManager.Instance, registered), "Instance is still the first a frame later")
  T.eq(holder.scene, -1, "the second one's object is kept across scene loads as well")
  -- Destroying the second does not unregister the first.
  engine.Object.DestroyImmediate(holder)
  T.check(rawequal(CoroutineManager.Instance, registered), "Instance after the second is destroyed")
end)

T.test("MonoData holds a string-keyed dictionary, empty at first", function()
  local object = engine.SceneObject.New("monodata")
  local data = object:AddComponent("MonoData")
  local dict = data.dict
  T.eq(dict.Count, 0, "Count of a new MonoData")
  dict["name"] = "hero"
  dict["level"] = 7
  dict["alive"] = true
  dict["self"] = object
  T.eq(dict.Count, 4, "Count")
  T.eq(data.dict["name"], "hero")
  T.eq(data.dict["level"], 7)
  T.eq(data.dict["alive"], true)
  T.check(rawequal(data.dict["self"], object), "an object value reads back as the same userdata")
  T.check(dict:ContainsKey("level"), "ContainsKey")
  T.check(not dict:ContainsKey("missing"), "ContainsKey on a missing key")
  local found, value = dict:TryGetValue("name")
  T.eq(found, true, "TryGetValue found")
  T.eq(value, "hero", "TryGetValue value")
  found, value = dict:TryGetValue("missing")
  T.eq(found, false, "TryGetValue on a missing key")
  T.eq(value, nil, "its value")
  T.eq(dict["missing"], nil, "indexing a missing key")
  T.check(dict:Remove("alive"), "Remove")
  T.eq(dict.Count, 3, "Count after Remove")
  local keys = dict:Keys()
  table.sort(keys)
  T.seq(keys, { "level", "name", "self" }, "Keys")
  dict:Clear()
  T.eq(data.dict.Count, 0, "after Clear")
  engine.Object.DestroyImmediate(object)
end)

-- BUG (binding): inside a coroutine, a stored Lua table reads back as nil (see the report).
T.test("a Lua table stored in MonoData.dict reads back as the same table, also inside a routine", function()
  T.eq(mainThread.backType, "table", "read back on the VM's main thread")
  T.check(mainThread.sameTable, "the same table on the VM's main thread")
  local data = engine.SceneObject.New("monodata_routine"):AddComponent("MonoData")
  local tbl = { answer = 42 }
  data.dict["table"] = tbl
  local back = data.dict["table"]
  T.eq(type(back), "table", "type of the value read back inside a routine")
  T.check(rawequal(back, tbl), "the same table inside a routine")
  local found, value = data.dict:TryGetValue("table")
  T.check(found and rawequal(value, tbl), "TryGetValue inside a routine")
  -- A stored function stays callable.
  local called = 0
  data.dict["fn"] = function() called = called + 1 end
  local fn = data.dict["fn"]
  T.check(pcall(fn), "calling a stored function")
  T.eq(called, 1, "the stored function ran")
  engine.Object.DestroyImmediate(data.sceneObject)
end)

T.test("UILuaScript has the luaName of the scene data", function()
  local screen = engine.SceneObject.Find("Screen"):GetComponent("UILuaScript")
  T.check(screen ~= nil, "the scene's UILuaScript")
  if not screen then return end
  T.eq(screen.luaName, "UI_MainScreen", "luaName")
  screen.luaName = "UI_Other"
  T.eq(screen.luaName, "UI_Other", "luaName after assigning")
  local made = engine.SceneObject.New("ui_script"):AddComponent("UILuaScript")
  T.eq(made.luaName, "", "luaName of a script-made UILuaScript")
  engine.WaitFrame()  -- its start and update do nothing
  T.check(made.enabled, "still enabled")
  engine.Object.DestroyImmediate(made.sceneObject)
end)

T.test("orvel.EditorResourceManager reports no editor and loads nothing in the player", function()
  T.eq(orvel.EditorResourceManager.IsEditor(), false, "IsEditor()")
  T.eq(orvel.EditorResourceManager.LoadAssetAtPath("Assets/Prefabs/Hero.prefab", "engine.SceneObject"), nil,
    "LoadAssetAtPath(...)")
end)

T.test("the host classes are reachable by their names", function()
  T.eq(tostring(orvel.OrvelEngine), "orvel.OrvelEngine")
  T.eq(tostring(orvel.OrvelBehaviour), "orvel.OrvelBehaviour")
  T.eq(tostring(UINode), "UINode")
  T.eq(tostring(MonoData), "MonoData")
  T.eq(tostring(UILuaScript), "UILuaScript")
  T.eq(tostring(CoroutineManager), "CoroutineManager")
  T.eq(tostring(MonoSingleton_CoroutineManager), "MonoSingleton_CoroutineManager")
  for _, name in ipairs({ "core_engine_init", "core_engine_destroy", "core_engine_on_frame_run", "Go", "GetLuaState" }) do
    T.eq(type(orvel.OrvelEngine[name]), "function", "orvel.OrvelEngine." .. name)
  end
  -- Equality and text of OrvelBehaviour handles.
  local object = engine.SceneObject.New("behaviour_handle")
  local behaviour = object:AddComponent("orvel.OrvelBehaviour")
  T.check(object:GetComponent("orvel.OrvelBehaviour") == behaviour, "two handles of one component are equal")
  T.check(string.find(tostring(behaviour), "orvel.OrvelBehaviour", 1, true) ~= nil, "tostring: " .. tostring(behaviour))
  engine.Object.DestroyImmediate(object)
end)

T.run()
