-- The host's relays: tolua_orvel.LateUpdate after each frame, tolua_orvel.FixedUpdate at each fixed
-- step, and the on_pause / on_focus / on_quit handler fields.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

-- One dispatcher for the whole run; tests point `onEvent` at what they record.
local onEvent = nil
function __orvel_behaviour__event__(code, id)
  if onEvent then onEvent(code, id) end
end

local TICKER_ID = 7
local ticker = engine.SceneObject.Find("Ticker"):GetComponent("orvel.OrvelBehaviour")
ticker:BindClass("Ticker", TICKER_ID)

local function frame() return engine.Time.frameCount end

-- Set while main.lua runs (inside the boot, frame 1): the boot frame's after-frame update calls it.
local bootLates = {}
tolua_orvel.LateUpdate = function() bootLates[#bootLates + 1] = frame() end

-- Runs fn for `frames` whole frames while recording events as "<kind>@<frame>" into `log`:
-- U = the host's per-frame update (the bootstrap frame function), B = a bound behaviour's
-- per-frame update, R = a frame routine resuming, L = tolua_orvel.LateUpdate, F = FixedUpdate.
-- Returns the log and the first and last frame recorded completely.
local function recordFrames(frames)
  local log = {}
  local recording = false
  local function add(kind) if recording then log[#log + 1] = { kind = kind, frame = frame() } end end
  local hook = function() add("U") end
  T.onFrame(hook)
  onEvent = function(code, id) if code == 3 and id == TICKER_ID then add("B") end end
  tolua_orvel.LateUpdate = function() add("L") end
  tolua_orvel.FixedUpdate = function() add("F") end
  engine.WaitFrame()
  local first = frame() + 1
  recording = true
  for _ = 1, frames do
    engine.WaitFrame()
    add("R")
  end
  recording = false
  local last = frame() - 1
  -- Drop the partial first and last frames.
  local whole = {}
  for _, e in ipairs(log) do
    if e.frame >= first and e.frame <= last then whole[#whole + 1] = e end
  end
  T.removeFrameHook(hook)
  onEvent = nil
  tolua_orvel.LateUpdate = nil
  tolua_orvel.FixedUpdate = nil
  return whole, first, last
end

T.test("a LateUpdate set while main.lua runs is called in the boot frame already", function()
  tolua_orvel.LateUpdate = nil
  T.seq(bootLates, { 1 }, "frames of the LateUpdate calls before the first test")
end)

T.test("__event_func__ calls LateUpdate for code 2, FixedUpdate for code 3 and nothing else", function()
  local late, fixed = 0, 0
  tolua_orvel.LateUpdate = function() late = late + 1 end
  tolua_orvel.FixedUpdate = function() fixed = fixed + 1 end
  tolua_orvel.__event_func__(2)
  T.eq(late, 1, "LateUpdate calls after code 2")
  T.eq(fixed, 0, "FixedUpdate calls after code 2")
  tolua_orvel.__event_func__(3)
  T.eq(late, 1, "LateUpdate calls after code 3")
  T.eq(fixed, 1, "FixedUpdate calls after code 3")
  for _, code in ipairs({ 0, 1, 4, 5, 6, 7, 8, -2, 2.5 }) do tolua_orvel.__event_func__(code) end
  tolua_orvel.__event_func__(nil)
  tolua_orvel.__event_func__("2")
  tolua_orvel.__event_func__()
  T.eq(late, 1, "LateUpdate calls after other codes")
  T.eq(fixed, 1, "FixedUpdate calls after other codes")
  tolua_orvel.LateUpdate = nil
  tolua_orvel.FixedUpdate = nil
  T.check(pcall(tolua_orvel.__event_func__, 2), "code 2 with no LateUpdate set")
  T.check(pcall(tolua_orvel.__event_func__, 3), "code 3 with no FixedUpdate set")
end)

T.test("the host sends only the codes 2 (once per frame) and 3 (once per fixed step)", function()
  -- The host holds the first chunk's function; a call hook sees what it is called with.
  local relay = tolua_orvel.__event_func__
  local codes = {}
  local fixedCalls = 0
  tolua_orvel.FixedUpdate = function() fixedCalls = fixedCalls + 1 end
  local firstFrame = frame() + 1
  debug.sethook(function()
    local info = debug.getinfo(2, "f")
    if info and info.func == relay then
      local _, tp = debug.getlocal(2, 1)
      codes[#codes + 1] = { code = tp, frame = frame() }
    end
  end, "c")
  T.waitFrames(20)
  debug.sethook()
  tolua_orvel.FixedUpdate = nil
  local lastFrame = frame() - 1
  local perFrame = {}
  local threes = 0
  for _, c in ipairs(codes) do
    T.check(c.code == 2 or c.code == 3, "code " .. tostring(c.code) .. " sent in frame " .. c.frame)
    if c.code == 2 then perFrame[c.frame] = (perFrame[c.frame] or 0) + 1 end
    if c.code == 3 then threes = threes + 1 end
  end
  for f = firstFrame, lastFrame do T.eq(perFrame[f], 1, "code 2 in frame " .. f) end
  T.eq(threes, fixedCalls, "code 3 sends against FixedUpdate calls")
end)

T.test("LateUpdate runs once per frame, after the frame's updates and routines", function()
  local log, first, last = recordFrames(30)
  T.check(last - first >= 25, "frames recorded: " .. first .. ".." .. last)
  local byFrame = {}
  for i, e in ipairs(log) do
    byFrame[e.frame] = byFrame[e.frame] or {}
    table.insert(byFrame[e.frame], e.kind)
  end
  for f = first, last do
    local kinds = byFrame[f] or {}
    local lates, lastIndex = 0, 0
    for i, k in ipairs(kinds) do
      if k == "L" then
        lates = lates + 1
        lastIndex = i
      end
    end
    T.eq(lates, 1, "LateUpdate calls in frame " .. f)
    local seen = {}
    for i, k in ipairs(kinds) do
      if k ~= "F" and k ~= "L" then
        seen[k] = true
        T.check(i < lastIndex, string.format("%s before LateUpdate in frame %d: {%s}", k, f, table.concat(kinds, ",")))
      end
    end
    T.check(seen.U and seen.B and seen.R,
      string.format("host update, behaviour update and routine in frame %d: {%s}", f, table.concat(kinds, ",")))
  end
end)

T.test("FixedUpdate runs at the fixed steps, before the frame's updates", function()
  local fixedDelta = engine.Time.fixedDeltaTime
  T.check(fixedDelta > 0, "engine.Time.fixedDeltaTime = " .. tostring(fixedDelta))
  local log, first, last = recordFrames(60)
  -- Count the steps of the frames recorded whole against the frame time that passed in them.
  local steps = 0
  local byFrame = {}
  for _, e in ipairs(log) do
    byFrame[e.frame] = byFrame[e.frame] or {}
    table.insert(byFrame[e.frame], e.kind)
    if e.kind == "F" then steps = steps + 1 end
  end
  local frames = last - first + 1
  local expected = frames * engine.Time.deltaTime / fixedDelta
  T.check(math.abs(steps - expected) <= 1,
    string.format("%d fixed steps in %d frames of %.4f s with a step of %.4f s (expected about %.2f)", steps, frames,
      engine.Time.deltaTime, fixedDelta, expected))
  for f = first, last do
    local kinds = byFrame[f] or {}
    local sawOther = false
    for _, k in ipairs(kinds) do
      if k ~= "F" then sawOther = true end
      if k == "F" and sawOther then
        T.fail(string.format("a fixed step after the frame's updates in frame %d: {%s}", f, table.concat(kinds, ",")))
        break
      end
    end
  end
  -- Inside FixedUpdate, deltaTime is the fixed step.
  local inside = {}
  tolua_orvel.FixedUpdate = function() inside[#inside + 1] = engine.Time.deltaTime end
  T.waitFrames(10)
  tolua_orvel.FixedUpdate = nil
  T.check(#inside > 0, "FixedUpdate calls in 10 frames")
  for _, d in ipairs(inside) do T.near(d, fixedDelta, 1e-6, "engine.Time.deltaTime inside FixedUpdate") end
end)

T.test("FixedUpdate follows engine.Time.fixedDeltaTime and timeScale", function()
  local savedStep = engine.Time.fixedDeltaTime
  local dt = engine.Time.deltaTime
  local perFrame = {}
  local lates = 0
  tolua_orvel.FixedUpdate = function() perFrame[frame()] = (perFrame[frame()] or 0) + 1 end
  tolua_orvel.LateUpdate = function() lates = lates + 1 end
  local function countFrames(n)
    -- The first frame after a change may spend what the accumulator held: skip it.
    engine.WaitFrame()
    perFrame = {}
    lates = 0
    local first = frame() + 1
    T.waitFrames(n)
    local counts, total = {}, 0
    for f = first, first + n - 1 do
      counts[#counts + 1] = perFrame[f] or 0
      total = total + (perFrame[f] or 0)
    end
    return counts, total
  end

  engine.Time.fixedDeltaTime = dt / 2
  local counts = countFrames(10)
  T.seq(counts, { 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 }, "fixed steps per frame with a step of half a frame")

  engine.Time.fixedDeltaTime = dt * 3
  local counts3, total3 = countFrames(30)
  T.check(math.abs(total3 - 10) <= 1, "fixed steps in 30 frames with a step of three frames: " .. total3)
  for i, c in ipairs(counts3) do T.check(c <= 1, "at most one fixed step per frame, frame " .. i .. ": " .. c) end

  engine.Time.timeScale = 0
  local _, stopped = countFrames(10)
  local latesStopped = lates
  engine.Time.timeScale = 1
  T.eq(stopped, 0, "fixed steps in 10 frames with timeScale 0")
  T.eq(latesStopped, 10, "LateUpdate calls in those 10 frames")

  engine.Time.fixedDeltaTime = savedStep
  tolua_orvel.FixedUpdate = nil
  tolua_orvel.LateUpdate = nil
  T.near(engine.Time.fixedDeltaTime, savedStep, 1e-9, "fixedDeltaTime restored")
end)

T.test("with neither LateUpdate nor FixedUpdate set, frames go on without errors", function()
  tolua_orvel.LateUpdate = nil
  tolua_orvel.FixedUpdate = nil
  local start = frame()
  T.waitFrames(10)
  T.eq(frame() - start, 10, "frames passed")
  -- Set, then cleared again between frames.
  local late = 0
  tolua_orvel.LateUpdate = function() late = late + 1 end
  engine.WaitFrame()
  tolua_orvel.LateUpdate = nil
  T.waitFrames(3)
  T.eq(late, 1, "LateUpdate calls while it was set for one frame")
  -- Errors would have been logged as exceptions by the host and fail this test.
end)

T.test("on_pause and on_focus accept Lua functions and nil", function()
  local host = T.host()
  for _, name in ipairs({ "on_pause", "on_focus" }) do
    T.eq(host[name], nil, name .. " before the scripts set it")
    local got = {}
    host[name] = function(...) got[#got + 1] = { n = select("#", ...), value = (...) } end
    local handler = host[name]
    T.check(handler ~= nil, name .. " reads back as a handler")
    local ok, err = pcall(function()
      handler(true)
      handler(false)
    end)
    T.check(ok, "calling " .. name .. ": " .. tostring(err))
    T.eq(#got, 2, name .. " calls")
    T.eq(got[1] and got[1].value, true, name .. " first argument")
    T.eq(got[1] and got[1].n, 1, name .. " argument count")
    T.eq(got[2] and got[2].value, false, name .. " second call's argument")
    -- A second function replaces the first.
    local second = 0
    host[name] = function() second = second + 1 end
    host[name](true)
    T.eq(second, 1, name .. " calls the replacement")
    T.eq(#got, 2, name .. " no longer calls the first function")
    host[name] = nil
    T.eq(host[name], nil, name .. " after assigning nil")
    -- Something else than a function or nil is refused and changes nothing.
    host[name] = function() second = second + 10 end
    T.raises(function() host[name] = 42 end, "orvel.OrvelEngine." .. name, "function")
    T.raises(function() host[name] = "function" end, "orvel.OrvelEngine." .. name)
    T.raises(function() host[name] = {} end, "orvel.OrvelEngine." .. name)
    host[name](false)
    T.eq(second, 11, name .. " kept its handler after a refused assignment")
    host[name] = nil
  end
end)

T.test("on_quit accepts a Lua function and nil", function()
  local host = T.host()
  local calls, argc = 0, nil
  host.on_quit = function(...)
    calls = calls + 1
    argc = select("#", ...)
  end
  T.check(host.on_quit ~= nil, "on_quit reads back as a handler")
  host.on_quit()
  T.eq(calls, 1, "on_quit calls")
  T.eq(argc, 0, "on_quit arguments")
  host.on_quit = nil
  T.eq(host.on_quit, nil, "on_quit after assigning nil")
  T.raises(function() host.on_quit = 1 end, "orvel.OrvelEngine.on_quit", "function")
  -- At quit the host calls it while the scripts are still alive.
  host.on_quit = function(...)
    T.quitCheck()
    if select("#", ...) ~= 0 then T.out("FAIL on_quit at quit: called with arguments") end
    if type(tolua_orvel) ~= "table" or engine.SceneObject.Find("OrvelEngine") == nil then
      T.out("FAIL on_quit at quit: the scripts or the host object are gone")
    end
  end
end)

T.run()
