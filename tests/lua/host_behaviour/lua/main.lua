-- orvel.OrvelBehaviour's event sequences, as the game's Lua dispatcher
-- __orvel_behaviour__event__(code, id) receives them.
--   1 awake, 2 start, 3 update, 4 after-frame update, 5 fixed step, 6 enabled, 7 disabled, 8 destroyed
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

local DISPATCHER = "__orvel_behaviour__event__"

-- Every dispatcher call, in order: { code, id, argc, frame }.
local calls = {}
local throwOnce = {}  -- id -> message: the dispatcher raises once for that id

local function dispatcher(...)
  local code, id = ...
  calls[#calls + 1] = { code = code, id = id, argc = select("#", ...), frame = engine.Time.frameCount }
  local message = throwOnce[id]
  if message then
    throwOnce[id] = nil
    error(message)
  end
end

-- The codes id received since call index `from` (default: all), without 5 unless withFixed.
local function codesOf(id, withFixed, from)
  local out = {}
  for i = from or 1, #calls do
    local c = calls[i]
    if c.id == id and (withFixed or c.code ~= 5) then out[#out + 1] = c.code end
  end
  return out
end

local function callsFor(id)
  local n = 0
  for _, c in ipairs(calls) do
    if c.id == id then n = n + 1 end
  end
  return n
end

local function newBehaviour(name, active)
  local object = engine.SceneObject.New(name)
  if active == false then object:SetActive(false) end
  return object, object:AddComponent("orvel.OrvelBehaviour")
end

-- Must come first: until a dispatcher exists, nothing has fetched it.
T.test("without a dispatcher every event is dropped with a logged miss, and the lookup is tried again", function()
  T.eq(rawget(_G, DISPATCHER), nil, "no dispatcher yet")
  local object, behaviour = newBehaviour("behaviour_no_dispatcher")
  engine.WaitFrame()  -- awake and started
  behaviour:BindClass("NoDispatcher", 11)  -- 1, 6, 2, 3 with nowhere to go
  T.eq(T.takeLog("Lua function " .. DISPATCHER .. " not exists"), 4, "misses logged for the four events")
  _G[DISPATCHER] = dispatcher
  behaviour.enabled = false
  T.seq(codesOf(11), { 7 }, "the next event, once the dispatcher exists")
  behaviour.enabled = true
  T.seq(codesOf(11), { 7, 6 }, "and the one after")
  engine.Object.DestroyImmediate(object)
  T.seq(codesOf(11), { 7, 6, 7, 8 }, "destroyed")
end)

T.test("the dispatcher gets two integers: the code and the id", function()
  local from = #calls + 1
  local object, behaviour = newBehaviour("behaviour_args")
  behaviour:BindClass("Args", 12)
  engine.WaitFrame()
  engine.Object.DestroyImmediate(object)
  T.check(#calls >= from, "calls made")
  for i = from, #calls do
    local c = calls[i]
    T.eq(c.argc, 2, "argument count")
    T.check(type(c.code) == "number" and c.code == math.floor(c.code) and c.code >= 1 and c.code <= 8,
      "code " .. tostring(c.code))
    T.eq(c.id, 12, "id")
  end
end)

T.test("binding after the object started yields 1, 6, 2, 3 inside BindClass, then 3 and 4 each frame", function()
  local object, behaviour = newBehaviour("behaviour_late")
  T.waitFrames(2)  -- awake, enabled and started, unbound
  T.eq(callsFor(101), 0, "nothing sent before binding")
  behaviour:BindClass("LateBound", 101)
  T.seq(codesOf(101, true), { 1, 6, 2, 3 }, "sent synchronously by BindClass")
  T.waitFrames(3)
  -- This frame's after-frame update, then three frames of update + after-frame (the last one
  -- stops at the routine, after the update).
  T.seq(codesOf(101), { 1, 6, 2, 3, 4, 3, 4, 3, 4, 3 }, "with the frames that followed (5 left out)")
  engine.Object.DestroyImmediate(object)
end)

T.test("binding before awake yields nothing, then 1, 6 on activation, then 2, 3", function()
  -- A component that comes with the scene data on an inactive object: never awoken so far.
  local sleeper = engine.SceneObject.Find("Holder").transform:Find("Sleeper")
  T.check(sleeper ~= nil, "Holder/Sleeper from the scene")
  if not sleeper then return end
  local object = sleeper.sceneObject
  T.eq(object.activeSelf, false, "Sleeper is inactive")
  local behaviour = object:GetComponent("orvel.OrvelBehaviour")
  behaviour:BindClass("Sleeper", 201)
  T.seq(codesOf(201, true), {}, "BindClass before awake")
  T.waitFrames(2)
  T.seq(codesOf(201, true), {}, "frames while inactive")
  object:SetActive(true)
  T.seq(codesOf(201, true), { 1, 6 }, "on activation")
  engine.WaitFrame()
  T.seq(codesOf(201, true), { 1, 6, 2, 3 }, "in the next frame")
  engine.Object.DestroyImmediate(object)

  -- The same with an object made by the script.
  local made, madeBehaviour = newBehaviour("behaviour_inactive", false)
  madeBehaviour:BindClass("Inactive", 202)
  engine.WaitFrame()
  T.seq(codesOf(202, true), {}, "script-made inactive object, bound")
  made:SetActive(true)
  T.seq(codesOf(202, true), { 1, 6 }, "script-made object on activation")
  engine.WaitFrame()
  T.seq(codesOf(202, true), { 1, 6, 2, 3 }, "script-made object in the next frame")
  engine.Object.DestroyImmediate(made)
end)

T.test("binding between awake and start yields 1, 6 at once, then 2, 3 from the frame", function()
  local object, behaviour = newBehaviour("behaviour_awake")
  behaviour:BindClass("Awake", 251)
  T.seq(codesOf(251, true), { 1, 6 }, "inside BindClass")
  engine.WaitFrame()
  T.seq(codesOf(251, true), { 1, 6, 2, 3 }, "in the next frame")
  engine.Object.DestroyImmediate(object)
end)

T.test("a second BindClass with another id changes nothing", function()
  local object, behaviour = newBehaviour("behaviour_twice")
  engine.WaitFrame()
  behaviour:BindClass("First", 301)
  T.seq(codesOf(301, true), { 1, 6, 2, 3 }, "first binding")
  behaviour:BindClass("Second", 302)
  behaviour:BindClass("First", 301)
  T.seq(codesOf(301, true), { 1, 6, 2, 3 }, "after two more BindClass calls")
  T.waitFrames(2)
  behaviour.enabled = false
  T.eq(callsFor(302), 0, "events with the second id")
  T.seq(codesOf(301), { 1, 6, 2, 3, 4, 3, 4, 3, 7 }, "events keep the first id")
  engine.Object.DestroyImmediate(object)

  -- Before awake too: the first binding wins.
  local sleeping, sleepingBehaviour = newBehaviour("behaviour_twice_inactive", false)
  sleepingBehaviour:BindClass("First", 311)
  sleepingBehaviour:BindClass("Second", 312)
  sleeping:SetActive(true)
  T.seq(codesOf(311, true), { 1, 6 }, "inactive object bound twice, on activation")
  T.eq(callsFor(312), 0, "events with the second id")
  engine.Object.DestroyImmediate(sleeping)
end)

T.test("a component disabled before binding still gets 6 when bound after awake", function()
  local object, behaviour = newBehaviour("behaviour_disabled")
  behaviour.enabled = false  -- unbound: sends nothing
  behaviour:BindClass("Disabled", 401)
  T.seq(codesOf(401, true), { 1, 6 }, "inside BindClass")
  T.waitFrames(3)
  T.seq(codesOf(401, true), { 1, 6 }, "frames while disabled (it never started)")
  behaviour.enabled = true
  T.seq(codesOf(401, true), { 1, 6, 6 }, "enabled")
  engine.WaitFrame()
  T.seq(codesOf(401, true), { 1, 6, 6, 2, 3 }, "the frame after enabling")
  engine.Object.DestroyImmediate(object)

  -- Disabled after it started: BindClass still delivers the start and an update.
  local started, startedBehaviour = newBehaviour("behaviour_disabled_started")
  engine.WaitFrame()
  startedBehaviour.enabled = false
  startedBehaviour:BindClass("DisabledStarted", 402)
  T.seq(codesOf(402, true), { 1, 6, 2, 3 }, "bound while disabled after start")
  T.waitFrames(2)
  T.seq(codesOf(402, true), { 1, 6, 2, 3 }, "frames while disabled")
  startedBehaviour.enabled = true
  engine.WaitFrame()
  T.seq(codesOf(402), { 1, 6, 2, 3, 6, 4, 3 }, "re-enabled: no second start")
  engine.Object.DestroyImmediate(started)
end)

T.test("an unbound component sends nothing", function()
  engine.WaitFrame()
  local from = #calls + 1
  local object, behaviour = newBehaviour("behaviour_unbound")
  T.waitFrames(3)  -- awake, enable, start, updates, after-frame updates, fixed steps
  behaviour.enabled = false
  behaviour.enabled = true
  object:SetActive(false)
  object:SetActive(true)
  engine.WaitFrame()
  engine.Object.Destroy(object)
  T.waitFrames(2)
  local sleeping = newBehaviour("behaviour_unbound_inactive", false)
  sleeping:SetActive(true)
  engine.Object.DestroyImmediate(sleeping)
  T.eq(#calls - from + 1, 0, "dispatcher calls")
end)

T.test("disable, enable and destroy send 7, 6 and 8, and nothing follows 8", function()
  local object, behaviour = newBehaviour("behaviour_lifecycle")
  engine.WaitFrame()
  behaviour:BindClass("Lifecycle", 501)
  local base = #codesOf(501, true)
  local function tail() local all = codesOf(501, true) return { select(base + 1, unpack(all)) } end
  behaviour.enabled = false
  T.seq(tail(), { 7 }, "enabled = false")
  behaviour.enabled = true
  T.seq(tail(), { 7, 6 }, "enabled = true")
  object:SetActive(false)
  T.seq(tail(), { 7, 6, 7 }, "SetActive(false)")
  object:SetActive(true)
  T.seq(tail(), { 7, 6, 7, 6 }, "SetActive(true)")
  engine.Object.Destroy(object)
  T.seq(tail(), { 7, 6, 7, 6 }, "Destroy waits for the end of the frame")
  engine.WaitFrame()
  local codes = codesOf(501)
  T.seq({ codes[#codes - 1], codes[#codes] }, { 7, 8 }, "destroyed while enabled: disabled, then destroyed")
  local count = callsFor(501)
  T.waitFrames(3)
  T.eq(callsFor(501), count, "events after 8")

  -- A disabled component destroyed: only 8.
  local disabledObject, disabledBehaviour = newBehaviour("behaviour_lifecycle_disabled")
  disabledBehaviour:BindClass("LifecycleDisabled", 502)
  disabledBehaviour.enabled = false
  engine.Object.DestroyImmediate(disabledObject)
  T.seq(codesOf(502, true), { 1, 6, 7, 8 }, "bound, disabled, destroyed")
  T.waitFrames(2)
  T.seq(codesOf(502, true), { 1, 6, 7, 8 }, "nothing after 8")

  -- Destroying only the component, and destroying the parent of a bound child.
  local keeper, keptBehaviour = newBehaviour("behaviour_component_only")
  keptBehaviour:BindClass("ComponentOnly", 503)
  engine.Object.DestroyImmediate(keptBehaviour)
  T.seq(codesOf(503, true), { 1, 6, 7, 8 }, "component destroyed")
  T.check(keeper.activeSelf, "the object stays")
  local parent = engine.SceneObject.New("behaviour_parent")
  local child, childBehaviour = newBehaviour("behaviour_child")
  child.transform:SetParent(parent.transform, false)
  childBehaviour:BindClass("Child", 504)
  engine.Object.DestroyImmediate(parent)
  T.seq(codesOf(504, true), { 1, 6, 7, 8 }, "destroyed with its parent")
  T.waitFrames(2)
  T.seq(codesOf(503, true), { 1, 6, 7, 8 }, "nothing after 8 (component)")
  T.seq(codesOf(504, true), { 1, 6, 7, 8 }, "nothing after 8 (child)")
  engine.Object.DestroyImmediate(keeper)
end)

T.test("a bound component sends 5 at every fixed step", function()
  local object, behaviour = newBehaviour("behaviour_fixed")
  engine.WaitFrame()
  behaviour:BindClass("Fixed", 601)
  local fixed = 0
  tolua_orvel.FixedUpdate = function() fixed = fixed + 1 end
  local from = #calls + 1
  T.waitFrames(30)
  tolua_orvel.FixedUpdate = nil
  local fives = 0
  for i = from, #calls do
    if calls[i].id == 601 and calls[i].code == 5 then fives = fives + 1 end
  end
  T.check(fixed > 0, "fixed steps in 30 frames")
  T.eq(fives, fixed, "5s against the host's fixed-step relays")
  engine.Object.DestroyImmediate(object)
end)

T.test("a Lua error in the dispatcher during BindClass is a Lua error for the caller", function()
  local object, behaviour = newBehaviour("behaviour_throwing")
  engine.WaitFrame()
  throwOnce[701] = "dispatcher refuses 701"
  T.raises(function() behaviour:BindClass("Throwing", 701) end, "orvel.OrvelBehaviour.BindClass",
    "dispatcher refuses 701")
  -- The binding happened before the event: a second one is still ignored.
  behaviour:BindClass("Again", 702)
  T.eq(callsFor(702), 0, "events for the second binding")
  engine.WaitFrame()
  T.check(callsFor(701) >= 2, "events keep flowing to the first id after the error")
  engine.Object.DestroyImmediate(object)
end)

T.run()
