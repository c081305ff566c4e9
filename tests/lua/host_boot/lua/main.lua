-- The script host's boot as the scripts see it: the two chunks' globals, the object counts, the
-- host's scene object, a second Go() and the release passes.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

-- What the scripts see at the moment the main module runs (inside core_engine_init).
MAIN_RUNS = (MAIN_RUNS or 0) + 1
local boot = {
  frame = engine.Time.frameCount,
  tolua_orvel = rawget(_G, "tolua_orvel"),
  platform_task = rawget(_G, "platform_task"),
  temps = {
    __tolua__collect__ = rawget(_G, "__tolua__collect__"),
    __tolua__step_collect__ = rawget(_G, "__tolua__step_collect__"),
    __tolua__objects_ref_info__ = rawget(_G, "__tolua__objects_ref_info__"),
  },
  lateUpdate = tolua_orvel and tolua_orvel.LateUpdate,
  fixedUpdate = tolua_orvel and tolua_orvel.FixedUpdate,
  info = tolua_orvel and type(tolua_orvel.get_object_info) == "function" and tolua_orvel.get_object_info() or nil,
  hasLuaState = orvel.OrvelEngine.GetLuaState() ~= nil,
}
boot.hostObject = engine.SceneObject.Find("OrvelEngine")

local COUNTS = { "objectsBackMap", "funcMap", "funcRefMap", "delegateMap" }

local function isInteger(v) return type(v) == "number" and v == math.floor(v) end

-- The counts after a full release pass, so garbage userdata and handlers do not blur them.
local function settledInfo()
  collectgarbage()
  tolua_orvel.collect()
  return tolua_orvel.get_object_info()
end

T.test("the main module runs in the first frame, inside the host's boot", function()
  T.eq(boot.frame, 1, "frame count when main.lua runs")
  T.check(boot.hasLuaState, "orvel.OrvelEngine.GetLuaState() is set when main.lua runs")
  T.eq(MAIN_RUNS, 1, "main.lua ran once")
end)

T.test("tolua_orvel exists with collect, step_collect, get_object_info and __event_func__", function()
  T.eq(type(boot.tolua_orvel), "table", "tolua_orvel at boot")
  if type(boot.tolua_orvel) ~= "table" then return end
  for _, name in ipairs({ "collect", "step_collect", "get_object_info", "__event_func__" }) do
    T.eq(type(boot.tolua_orvel[name]), "function", "tolua_orvel." .. name)
  end
  T.eq(boot.lateUpdate, nil, "tolua_orvel.LateUpdate is left to the scripts")
  T.eq(boot.fixedUpdate, nil, "tolua_orvel.FixedUpdate is left to the scripts")
  T.check(rawequal(tolua_orvel, boot.tolua_orvel), "tolua_orvel is the same table later")
end)

T.test("the three temporary globals are removed by the first chunk", function()
  for _, name in ipairs({ "__tolua__collect__", "__tolua__step_collect__", "__tolua__objects_ref_info__" }) do
    T.eq(boot.temps[name], nil, name .. " when main.lua runs")
    T.eq(rawget(_G, name), nil, name .. " now")
  end
end)

T.test("platform_task has set_callback and execute that accept anything and do nothing", function()
  T.eq(type(boot.platform_task), "table", "platform_task at boot")
  if type(platform_task) ~= "table" then return end
  for _, name in ipairs({ "set_callback", "execute" }) do
    local fn = platform_task[name]
    T.eq(type(fn), "function", "platform_task." .. name)
    if type(fn) == "function" then
      T.eq(select("#", fn()), 0, name .. "() returns nothing")
      T.eq(select("#", fn(nil)), 0, name .. "(nil) returns nothing")
      T.eq(select("#", fn(1, "two", { 3 }, print, true, nil, engine.Vector3.New(1, 2, 3), boot.hostObject)), 0,
        name .. "(...) returns nothing")
      T.check(pcall(fn, function() error("must not be called") end), name .. " does not call its arguments")
    end
  end
end)

T.test("get_object_info returns the four integer counts", function()
  T.eq(type(boot.info), "table", "get_object_info() at boot")
  local info = tolua_orvel.get_object_info()
  local keys = 0
  for _ in pairs(info) do keys = keys + 1 end
  T.eq(keys, 4, "number of fields")
  for _, name in ipairs(COUNTS) do
    T.check(isInteger(info[name]) and info[name] >= 0, name .. " is a non-negative integer, got " .. tostring(info[name]))
    if boot.info then
      T.check(isInteger(boot.info[name]) and boot.info[name] >= 0, name .. " at boot, got " .. tostring(boot.info[name]))
    end
  end
  if boot.info then
    -- At boot the host had cached exactly one script function: tolua_orvel.__event_func__.
    T.check(boot.info.funcMap >= 1, "funcMap at boot counts the host's cached event function")
    T.check(boot.info.funcRefMap >= 1, "funcRefMap at boot counts the host's event function reference")
    T.eq(boot.info.delegateMap, 0, "delegateMap at boot")
  end
  T.check(not rawequal(tolua_orvel.get_object_info(), tolua_orvel.get_object_info()), "a fresh table per call")
end)

T.test("objectsBackMap follows the host objects the script holds", function()
  local before = settledInfo()
  collectgarbage("stop")
  local held = {}
  for i = 1, 10 do held[i] = engine.SceneObject.New("boot_held_" .. i) end
  local during = tolua_orvel.get_object_info()
  T.eq(during.objectsBackMap, before.objectsBackMap + 10, "after holding 10 new scene objects")
  -- The same object pushed again reuses its userdata.
  local again = engine.SceneObject.Find("boot_held_3")
  T.check(rawequal(again, held[3]), "Find returns the userdata the script already holds")
  T.eq(tolua_orvel.get_object_info().objectsBackMap, during.objectsBackMap, "pushing a held object again")
  -- Value types are no host objects.
  local vectors = {}
  for i = 1, 5 do vectors[i] = engine.Vector3.New(i, 0, 0) end
  T.eq(tolua_orvel.get_object_info().objectsBackMap, during.objectsBackMap, "after making 5 vectors")
  for i = 1, 10 do engine.Object.DestroyImmediate(held[i]) end
  T.eq(tolua_orvel.get_object_info().objectsBackMap, during.objectsBackMap, "destroyed objects still held by the script")
  held, again, vectors = nil, nil, nil
  collectgarbage("restart")
  local after = settledInfo()
  T.check(after.objectsBackMap <= before.objectsBackMap,
    string.format("after dropping them and collecting: %d, before %d", after.objectsBackMap, before.objectsBackMap))
end)

T.test("delegateMap and funcRefMap follow the handlers made from script functions", function()
  local host = T.host()
  local before = settledInfo()
  host.on_focus = function() end
  local one = tolua_orvel.get_object_info()
  T.eq(one.delegateMap, before.delegateMap + 1, "delegateMap after setting on_focus")
  T.eq(one.funcRefMap, before.funcRefMap + 1, "funcRefMap after setting on_focus")
  host.on_pause = function() end
  local two = tolua_orvel.get_object_info()
  T.eq(two.delegateMap, before.delegateMap + 2, "delegateMap after setting on_pause too")
  T.eq(two.funcRefMap, before.funcRefMap + 2, "funcRefMap after setting on_pause too")
  host.on_focus = nil
  host.on_pause = nil
  local after = settledInfo()
  T.eq(after.delegateMap, before.delegateMap, "delegateMap after clearing both")
  T.eq(after.funcRefMap, before.funcRefMap, "funcRefMap after clearing both")
end)

T.test("funcMap follows the script functions the host caches", function()
  local before = settledInfo()
  local calls = 0
  function __orvel_behaviour__event__(code, id) calls = calls + 1 end
  local a = engine.SceneObject.New("boot_behaviour_a")
  a:AddComponent("orvel.OrvelBehaviour"):BindClass("BootA", 1)
  local one = settledInfo()
  T.check(calls > 0, "the dispatcher was called")
  T.eq(one.funcMap, before.funcMap + 1, "funcMap after the host fetched the dispatcher")
  T.eq(one.funcRefMap, before.funcRefMap + 1, "funcRefMap after the host fetched the dispatcher")
  local b = engine.SceneObject.New("boot_behaviour_b")
  b:AddComponent("orvel.OrvelBehaviour"):BindClass("BootB", 2)
  local two = settledInfo()
  T.eq(two.funcMap, one.funcMap, "a second behaviour shares the cached dispatcher")
  T.eq(two.funcRefMap, one.funcRefMap, "funcRefMap with a second behaviour")
  engine.Object.DestroyImmediate(a)
  engine.Object.DestroyImmediate(b)
end)

T.test("the host's scene object is named OrvelEngine, holds the host and survives scene loads", function()
  local object = boot.hostObject
  T.check(object ~= nil, "engine.SceneObject.Find('OrvelEngine') when main.lua runs")
  if not object then return end
  T.eq(object.name, "OrvelEngine")
  local host = object:GetComponent("orvel.OrvelEngine")
  T.check(host ~= nil, "the object holds an orvel.OrvelEngine component")
  T.eq(object:GetComponents("orvel.OrvelEngine").Count, 1, "orvel.OrvelEngine components on it")
  T.check(host and host.enabled, "the host component is enabled")
  T.check(string.find(tostring(host), "orvel.OrvelEngine", 1, true) ~= nil, "tostring(host) = " .. tostring(host))
  T.eq(object.scene, -1, "the host's object is kept across scene loads (scene -1)")
  local plain = engine.SceneObject.Find("Plain")
  T.check(plain ~= nil and plain.scene ~= -1, "an ordinary scene object is not kept across loads")
  T.waitFrames(3)
  T.check(rawequal(engine.SceneObject.Find("OrvelEngine"), object), "the same object, frames later")
  T.check(object.activeInHierarchy, "it stays active")
end)

T.test("a second Go() creates no second OrvelEngine object and keeps the running host", function()
  local object = engine.SceneObject.Find("OrvelEngine")
  local host = object:GetComponent("orvel.OrvelEngine")
  -- Renamed, the existing object cannot be mistaken for one that Go() would create.
  object.name = "OrvelEngine (renamed by the test)"
  local ok, err = pcall(orvel.OrvelEngine.Go)
  local created = engine.SceneObject.Find("OrvelEngine")
  object.name = "OrvelEngine"
  T.check(ok, "Go() raised: " .. tostring(err))
  T.eq(created, nil, "an object named OrvelEngine after the second Go()")
  if created then engine.Object.DestroyImmediate(created) end
  T.check(rawequal(engine.SceneObject.Find("OrvelEngine"), object), "Find finds the original object")
  T.check(object:GetComponent("orvel.OrvelEngine") == host, "the same host component")
  T.eq(object:GetComponents("orvel.OrvelEngine").Count, 1, "host components")
  T.eq(MAIN_RUNS, 1, "main.lua was not run again")
  T.check(rawequal(tolua_orvel, boot.tolua_orvel), "tolua_orvel is the same table")
  T.check(orvel.OrvelEngine.GetLuaState() ~= nil, "GetLuaState() after the second Go()")
  T.check(pcall(OrvelConsole.Go), "OrvelConsole.Go() does nothing and does not raise")
  -- The host still pumps the frames.
  local late = 0
  tolua_orvel.LateUpdate = function() late = late + 1 end
  T.waitFrames(2)
  tolua_orvel.LateUpdate = nil
  T.eq(late, 2, "after-frame relays in two frames after the second Go()")
end)

T.test("collect and step_collect run without error and release what the script dropped", function()
  local ok, n = pcall(function() return select("#", tolua_orvel.collect()) end)
  T.check(ok, "collect() raised: " .. tostring(n))
  T.eq(n, 0, "collect() results")
  ok, n = pcall(function() return select("#", tolua_orvel.step_collect()) end)
  T.check(ok, "step_collect() raised: " .. tostring(n))
  T.eq(n, 0, "step_collect() results")
  T.check(pcall(tolua_orvel.collect, 1, "ignored"), "collect() ignores arguments")

  -- Garbage userdata of host objects goes away with collect().
  local before = settledInfo()
  for i = 1, 20 do engine.Object.DestroyImmediate(engine.SceneObject.New("boot_garbage_" .. i)) end
  T.check(tolua_orvel.get_object_info().objectsBackMap > before.objectsBackMap, "garbage userdata counted before collect")
  tolua_orvel.collect()
  T.check(tolua_orvel.get_object_info().objectsBackMap <= before.objectsBackMap, "objectsBackMap after collect()")

  -- ... and with enough step_collect() steps.
  before = settledInfo()
  for i = 1, 20 do engine.Object.DestroyImmediate(engine.SceneObject.New("boot_garbage_step_" .. i)) end
  local steps = 0
  while tolua_orvel.get_object_info().objectsBackMap > before.objectsBackMap and steps < 100000 do
    tolua_orvel.step_collect()
    steps = steps + 1
  end
  T.check(tolua_orvel.get_object_info().objectsBackMap <= before.objectsBackMap,
    "objectsBackMap after " .. steps .. " step_collect() steps")
end)

T.test("the native core engine was started with the macOS row of the platform table", function()
  if engine.Application.platform ~= engine.RuntimePlatform.OSXPlayer then
    print("note: host_boot platform row checks skipped on platform " .. tostring(engine.Application.platform))
    return
  end
  T.eq(core_engine.os_type, "macOS", "os type")
  T.eq(core_engine.write_path, "./write/", "write path")
  T.eq(core_engine.readonly_path, "./", "read-only path")
  T.eq(core_engine.pc_encrypt_config, false, "pc_encrypt_confg")
  T.eq(core_engine.use_packet, false, "use_packet")
end)

T.run()
