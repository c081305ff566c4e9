-- A small test runner for script-level tests. Tests are functions; `check` records failures
-- without stopping the test, `run` prints "N passed, N failed" and quits with 0 or 1.
--
-- Every test runs inside one frame routine (engine.StartRoutine), so a test may wait:
-- engine.WaitFrame(), engine.WaitForSeconds(s), T.waitFrames(n), T.waitUntil(cond, maxFrames).
-- T.run waits one frame before the first test, so tests start in a normal frame (after the boot
-- frame), in the routine phase: after that frame's updates, before its after-frame updates.
--
-- Log lines: while the tests run, every engine log line is recorded. A test fails when an error or
-- exception line was logged during it and the test did not take it with T.takeLog(fragment).
--
-- Safety nets, so that a test run never passes by accident:
--  * a frame watchdog (the bootstrap's frame function OnFrame) fails the run when the tests have
--    not finished after T.maxFrames frames (a test that waits forever, a routine that died);
--  * the host's on_quit handler fails the run when the application quits before the tests finished.
-- Tests that replace OnFrame or the host's on_quit must use T.onFrame / restore T.quitCheck.
local T = {
  tests = {},
  passed = 0,
  failed = 0,
  current = nil,
  done = false,
  maxFrames = 3000,
  frameHooks = {},
}

function T.test(name, fn, options) table.insert(T.tests, { name = name, fn = fn, options = options or {} }) end

-- Prints and flushes: a crash must not swallow what was already reported.
local function out(text)
  print(text)
  io.stdout:flush()
end
T.out = out

local function fail(message, level)
  local where = debug.getinfo(level or 3, "Sl")
  local name = T.current and T.current.name or "testlib"
  if T.current then T.current.ok = false end
  out(string.format("FAIL %s: %s (%s:%d)", name, message, where and where.short_src or "?",
    where and where.currentline or 0))
end

-- Records a failure at the caller's line.
function T.fail(message) fail(message) end

function T.check(cond, message)
  if not cond then fail(message or "check failed") end
  return cond
end

function T.eq(actual, expected, message)
  if actual ~= expected then
    fail(string.format("%sexpected %s, got %s", message and (message .. ": ") or "", tostring(expected), tostring(actual)))
    return false
  end
  return true
end

-- |actual - expected| <= eps
function T.near(actual, expected, eps, message)
  if type(actual) ~= "number" or math.abs(actual - expected) > eps then
    fail(string.format("%sexpected %s (+-%s), got %s", message and (message .. ": ") or "", tostring(expected),
      tostring(eps), tostring(actual)))
    return false
  end
  return true
end

-- Compares two sequences element by element.
function T.seq(actual, expected, message)
  local a, e = {}, {}
  for i, v in ipairs(actual) do a[i] = tostring(v) end
  for i, v in ipairs(expected) do e[i] = tostring(v) end
  local as, es = table.concat(a, ","), table.concat(e, ",")
  if as ~= es then
    fail(string.format("%sexpected {%s}, got {%s}", message and (message .. ": ") or "", es, as))
    return false
  end
  return true
end

-- Expects fn to raise a Lua error whose message contains every fragment.
function T.raises(fn, ...)
  local ok, err = pcall(fn)
  if ok then
    fail("expected an error")
    return nil
  end
  for _, fragment in ipairs({ ... }) do
    if not string.find(tostring(err), fragment, 1, true) then
      fail(string.format("error %q lacks %q", tostring(err), fragment))
    end
  end
  return err
end

-- Waits n frames (inside a test).
function T.waitFrames(n)
  for _ = 1, n do engine.WaitFrame() end
end

-- Waits frame by frame until cond() is true; fails after maxFrames (default 120) frames.
function T.waitUntil(cond, maxFrames, message)
  for _ = 1, maxFrames or 120 do
    if cond() then return true end
    engine.WaitFrame()
  end
  if cond() then return true end
  fail("timed out waiting" .. (message and (" for " .. message) or ""))
  return false
end

-- ---- log lines ----

local LEVEL_ERROR = 2

-- The log lines recorded during the current test: { level = n, text = s, taken = bool }.
function T.logs() return T.current and T.current.logs or {} end

-- Takes (marks as expected) the error and exception lines of the current test that contain
-- `fragment`; returns how many there were.
function T.takeLog(fragment)
  local n = 0
  for _, line in ipairs(T.logs()) do
    if not line.taken and line.level >= LEVEL_ERROR and string.find(line.text, fragment, 1, true) then
      line.taken = true
      n = n + 1
    end
  end
  return n
end

local listenerId = nil

local function onLog(level, text)
  if T.current and T.current.logs then
    table.insert(T.current.logs, { level = level, text = tostring(text), taken = false })
  end
end

local function stopListening()
  -- A script log listener still installed when the host destroys the VM is called after the VM
  -- is closed (see tests/lua/host_quit_log_listener): remove ours before quitting.
  if listenerId then
    engine.Log.RemoveListener(listenerId)
    listenerId = nil
  end
end

-- ---- frame hooks and safety nets ----

-- fn(frameCount) runs in the host's per-frame update (the bootstrap's frame function).
function T.onFrame(fn) table.insert(T.frameHooks, fn) end

function T.removeFrameHook(fn)
  for i, h in ipairs(T.frameHooks) do
    if h == fn then
      table.remove(T.frameHooks, i)
      return
    end
  end
end

local function finish(failedRun)
  T.done = true
  stopListening()
  engine.Application.Quit(failedRun and 1 or 0)
end

local startFrame = nil
function OnFrame()
  local frame = engine.Time.frameCount
  for _, h in ipairs(T.frameHooks) do h(frame) end
  if startFrame and not T.done and frame - startFrame > T.maxFrames then
    T.current = T.current or { name = "testlib" }
    out(string.format("FAIL %s: the tests did not finish within %d frames", T.current.name, T.maxFrames))
    out(string.format("%d passed, %d failed", T.passed, T.failed + 1))
    finish(true)
  end
end

-- The host component (orvel.OrvelEngine), found through its scene object.
function T.host()
  local object = engine.SceneObject.Find("OrvelEngine")
  return object and object:GetComponent("orvel.OrvelEngine")
end

function T.quitCheck()
  if not T.done then
    out("FAIL testlib: the application quit before the tests finished")
    stopListening()
  end
end

-- Runs the tests in one frame routine.
function T.run()
  startFrame = engine.Time.frameCount
  local host = T.host()
  if host then host.on_quit = T.quitCheck end
  listenerId = engine.Log.AddListener(onLog)
  engine.StartRoutine(function()
    engine.WaitFrame()
    for _, t in ipairs(T.tests) do
      T.current = { name = t.name, ok = true, logs = {} }
      local ok, err = pcall(t.fn)
      if not ok then fail("raised: " .. tostring(err), 2) end
      if not t.options.allowErrors then
        for _, line in ipairs(T.current.logs) do
          if not line.taken and line.level >= LEVEL_ERROR then
            fail("unexpected " .. (line.level == LEVEL_ERROR and "error" or "exception") .. " logged: " .. line.text, 2)
          end
        end
      end
      if T.current.ok then T.passed = T.passed + 1 else T.failed = T.failed + 1 end
    end
    T.current = nil
    out(string.format("%d passed, %d failed", T.passed, T.failed))
    finish(T.failed ~= 0)
  end)
end

return T
