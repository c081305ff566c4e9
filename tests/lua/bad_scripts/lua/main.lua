-- Bad scripts: runaway recursion, errors raised in callbacks (timers, task handlers, HTTP
-- completions, coroutines, log listeners), error values that are not text,
-- and callbacks that tear down what called them. (Errors that reach the host, which make the
-- player exit 1, are tested by tests/hostile/player_exit_test.cpp.) The player must survive all of it, each error
-- must be logged once with what raised it, and everything else must go on running.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

local TimerInfo = DTimer.TimerInfo

local function errorLines(fragment)
  local n = 0
  for _, line in ipairs(T.logs()) do
    if line.level >= 2 and string.find(line.text, fragment, 1, true) then n = n + 1 end
  end
  return n
end

T.test("runaway recursion in Lua is a stack overflow error", function()
  local function down(n) return down(n + 1) + 1 end
  local ok, err = pcall(down, 1)
  T.eq(ok, false)
  T.check(string.find(tostring(err), "stack overflow", 1, true), tostring(err))
  -- The same through the binding: every level goes through a reflected call.
  local object = engine.SceneObject.New("bad_recursion")
  local function viaEngine(n)
    object.name = "level" .. n
    return 1 + viaEngine(n + 1)  -- not a tail call: the stack grows
  end
  ok, err = pcall(viaEngine, 1)
  T.eq(ok, false)
  T.check(string.find(tostring(err), "stack overflow", 1, true), tostring(err))
  T.check(string.find(object.name, "level", 1, true) == 1, "the object is still usable: " .. object.name)
end)

T.test("a log listener that logs again does not recurse without end", function()
  local depth = 0
  local id
  id = engine.Log.AddListener(function(level, text)
    depth = depth + 1
    if depth < 100000 then engine.Log.Info("again " .. depth) end
  end)
  local ok = pcall(engine.Log.Info, "start")
  engine.Log.RemoveListener(id)
  T.check(depth >= 1 and depth < 100000, "the listener ran, and was not re-entered without end (" .. depth ..
    " levels, ok=" .. tostring(ok) .. ")")
  engine.Log.Info("a listener-free line still logs")
  T.takeLog("")
end, { allowErrors = true })

T.test("error values that are not text still give a log line", function()
  local weird = {
    { "a table", function() error({ code = 7 }) end },
    { "nil", function() error(nil) end },
    { "a number", function() error(42) end },
    { "a failing __tostring", function()
      error(setmetatable({}, { __tostring = function() error("tostring failed too") end }))
    end },
    { "a megabyte", function() error(string.rep("m", 1048576)) end },
  }
  local fired = {}
  for i, case in ipairs(weird) do
    local t = TimerInfo.New(0, function()
      fired[#fired + 1] = i
      case[2]()
    end, nil)
    t.RealTime = false
    t:Start()
  end
  T.waitFrames(3)
  T.eq(#fired, #weird, "every callback ran")
  local errors = 0
  for _, line in ipairs(T.logs()) do
    if line.level >= 2 then errors = errors + 1 end
  end
  T.eq(errors, #weird, "one error line per callback")
  T.takeLog("")
end, { allowErrors = true })

T.test("errors in timer, task, routine and HTTP callbacks are logged and the next frames run", function()
  local later = 0
  local keep = TimerInfo.New(0.01, false, function() later = later + 1 end, nil)  -- repeats for ever
  keep.RealTime = false
  keep:Start()

  local t = TimerInfo.New(0, function() error("raised in a timer") end, nil)
  t.RealTime = false
  t:Start()

  local task = AsyncTask.New()
  task.Pre = function() error("raised in Pre") end
  task.Post = function() error("raised in Post") end
  task:Execute({ 1 })

  local co = coroutine.create(function()
    coroutine.yield(1)
    error("raised in a coroutine")
  end)
  T.eq(select(2, coroutine.resume(co)), 1)
  local ok, err = coroutine.resume(co)
  T.eq(ok, false)
  T.check(string.find(tostring(err), "raised in a coroutine", 1, true), tostring(err))

  -- A closed port: the completion comes in a later frame and raises.
  local calls = 0
  HttpUtil.HttpRequest("http://127.0.0.1:9/", "", 500, {}, function(code)
    calls = calls + 1
    error("raised in OnFinished with " .. tostring(code))
  end)
  T.waitUntil(function() return calls > 0 end, 300, "the HTTP completion")
  T.waitFrames(5)
  T.eq(calls, 1, "OnFinished ran once")
  for _, fragment in ipairs({ "raised in a timer", "raised in Pre", "raised in Post",
                              "raised in OnFinished with 404" }) do
    T.eq(errorLines(fragment), 1, fragment)
  end
  T.check(later > 3, "a healthy timer kept firing: " .. later)
  DTimer.Instance:Clear()
  T.takeLog("")
end, { allowErrors = true })

T.test("a clock that would never end its frame is refused", function()
  local scale, step = engine.Time.timeScale, engine.Time.fixedDeltaTime
  T.raises(function() engine.Time.fixedDeltaTime = 1e-30 end, "engine.Time.fixedDeltaTime", "0.0001")
  T.raises(function() engine.Time.timeScale = math.huge end, "engine.Time.timeScale", "0 to 100")
  T.raises(function() engine.Time.timeScale = 0 / 0 end, "engine.Time.timeScale")
  T.eq(engine.Time.timeScale, scale, "timeScale unchanged")
  T.eq(engine.Time.fixedDeltaTime, step, "fixedDeltaTime unchanged")
  local frame = engine.Time.frameCount
  engine.WaitFrame()
  T.eq(engine.Time.frameCount, frame + 1, "frames go on")
end)

T.test("waiting with a bad argument is a clear error", function()
  T.raises(function() engine.WaitForSeconds("soon") end, "WaitForSeconds")
end)

T.test("a callback that tears down its own service leaves the engine running", function()
  local fired = 0
  local t = TimerInfo.New(0, function()
    fired = fired + 1
    DTimer.Instance:Clear()
    engine.Object.DestroyImmediate(DTimer.Instance.sceneObject)
  end, nil)
  t.RealTime = false
  t:Start()
  local other = TimerInfo.New(0, function() fired = fired + 1 end, nil)
  other.RealTime = false
  other:Start()
  T.waitFrames(3)
  T.check(fired >= 1, "the callback ran")
  -- A fresh service on next use.
  local again = 0
  local n = TimerInfo.New(0, function() again = again + 1 end, nil)
  n.RealTime = false
  n:Start()
  T.waitFrames(3)
  T.eq(again, 1, "a new timer service works")
  T.takeLog("")
end, { allowErrors = true })

T.test("a routine that stops itself and one that starts routines without end", function()
  local r
  r = engine.StartRoutine(function()
    engine.WaitFrame()
    engine.StopRoutine(r)
    engine.WaitFrame()  -- a stopped routine is not resumed
    error("not reached after stopping itself")
  end)
  local spawned = 0
  local function spawn()
    spawned = spawned + 1
    if spawned < 2000 then engine.StartRoutine(spawn) end
  end
  engine.StartRoutine(spawn)
  T.waitFrames(3)
  T.eq(spawned, 2000, "every routine ran")
  T.eq(errorLines("not reached"), 0)
  T.takeLog("")
end, { allowErrors = true })

T.run()
