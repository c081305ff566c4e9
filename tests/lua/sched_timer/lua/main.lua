-- DTimer and DTimer.TimerInfo as game scripts use them: timers made by name, Lua callbacks with
-- their params, due counts and folding, the order of a frame's callbacks, pause, predicates,
-- and a callback that raises.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

local TimerInfo = DTimer.TimerInfo

-- Game-clock timers see 1/64 s per frame. The clock's sums are not exact (it did not start
-- at 0), so the times below fall mid-frame, never on a frame's boundary.
engine.Time.captureFramerate = 64
local STEP = 1 / 64
local HALF = STEP / 2

local function gameTimer(t)
  t.RealTime = false
  return t
end

-- Frames waited until cond() holds (at most max).
local function framesUntil(cond, max)
  local n = 0
  while not cond() and n < (max or 600) do
    engine.WaitFrame()
    n = n + 1
  end
  return n
end

local function fresh()
  DTimer.Instance:Clear()
end

T.test("DTimer.Instance and MonoSingleton_DTimer.Instance are one component on a kept object named DTimer", function()
  local timer = DTimer.Instance
  T.check(timer ~= nil, "DTimer.Instance")
  if not timer then return end
  T.check(rawequal(timer, MonoSingleton_DTimer.Instance), "the same userdata")
  T.eq(timer.sceneObject.name, "DTimer")
  T.eq(timer.sceneObject.scene, -1, "kept across scene loads")
  T.check(rawequal(engine.SceneObject.Find("DTimer"), timer.sceneObject), "found by name")
end)

T.test("each constructor form sets the fields it names", function()
  local cb = function() end
  local cases = {
    { "left, param", function() return TimerInfo.New(1.5, { 1 }) end, 1.5, 1.5, 1, false },
    { "left, repeatNum, param", function() return TimerInfo.New(1.5, 3, nil) end, 1.5, 1.5, 3, false },
    { "left, onComplete, param", function() return TimerInfo.New(1.5, cb, nil) end, 1.5, 1.5, 1, true },
    { "left, interval, onComplete, param", function() return TimerInfo.New(1.5, 0.25, cb, nil) end,
      1.5, 0.25, 1, true },
    { "left, repeat, onComplete, param", function() return TimerInfo.New(1.5, false, cb, nil) end, 1.5, 1.5, -1, true },
  }
  for _, c in ipairs(cases) do
    local ok, t = pcall(c[2])
    if T.check(ok, c[1] .. ": " .. tostring(t)) then
      T.eq(t.Left, c[3], c[1] .. " Left")
      T.eq(t.Interval, c[4], c[1] .. " Interval")
      T.eq(t.MaxRepeatNum, c[5], c[1] .. " MaxRepeatNum")
      T.eq(t.OnComp ~= nil, c[6], c[1] .. " OnComp set")
      T.eq(t.RealTime, true, c[1] .. " RealTime")
      T.eq(t.Speed, 1, c[1] .. " Speed")
    end
  end
  local plain = TimerInfo.New()
  T.eq(plain.Param, nil, "Param of New()")
  T.eq(plain.EventName, nil, "EventName of New()")
  plain.EventName = "boss"
  T.eq(plain.EventName, "boss")
  plain.EventName = nil
  T.eq(plain.EventName, nil, "EventName set back to nil")
end)

T.test("a one-shot game-clock timer of 15.5 frames fires once, 16 frames later, with its params", function()
  fresh()
  local got = {}
  local t = gameTimer(TimerInfo.New(16 * STEP - HALF, function(count, p)
    got[#got + 1] = { count = count, p = p, frame = engine.Time.frameCount }
  end, { "hero", 7 }))
  local start = engine.Time.frameCount
  t:Start()
  T.eq(DTimer.Instance._timerList.Count, 1, "running timers")
  T.waitUntil(function() return #got > 0 end, 40, "the callback")
  T.waitFrames(3)
  T.eq(#got, 1, "callbacks")
  local first = got[1]
  if first then
    T.eq(first.count, 1, "repeat count")
    T.eq(first.frame - start, 16, "frames after the start")
    T.eq(first.p and first.p.Count, 2, "params")
    T.eq(first.p and first.p[0], "hero")
    T.eq(first.p and first.p[1], 7)
    T.check(first.p == t.Param, "the timer's own list")
  end
  T.eq(DTimer.Instance._timerList.Count, 0, "removed after firing")
  T.eq(t.IsStoped, true, "IsStoped")
  T.eq(t.OnComp, nil, "cleared")
end)

for _, case in ipairs({ { comb = false, expect = { 1, 2, 3, 4 } }, { comb = true, expect = { 4 } } }) do
  T.test("four firings due in one frame give " .. (case.comb and "one folded callback" or "four callbacks"), function()
    fresh()
    local counts = {}
    -- Due after half a step, then every step; at speed 4 one frame holds 3.5 steps of overdue.
    local t = gameTimer(TimerInfo.New(HALF, STEP, function(count) counts[#counts + 1] = count end, nil))
    t.MaxRepeatNum = 10
    t.CombMode = case.comb
    t:SetSpeed(4)
    t:Start()
    engine.WaitFrame()
    T.seq(counts, case.expect, "repeat counts")
    T.eq(t.RepeatNum, 4, "RepeatNum")
    T.near(t.Left, HALF, 1e-6, "Left")
    t:Stop()
  end)
end

T.test("callbacks due at one instant run in start order; a timer started later runs later", function()
  fresh()
  local calls = {}
  local function start(name, left)
    local t = gameTimer(TimerInfo.New(left, function(count) calls[#calls + 1] = name .. count end, nil))
    t:Start()
    return t
  end
  start("c", STEP / 4)
  start("a", STEP / 4)
  start("b", STEP / 4)
  -- Three firings in this frame, due 2.5, 1.5 and 0.5 steps ago, against 0.75 steps for c, a
  -- and b: the first two come before them, the last one after them.
  local early = gameTimer(TimerInfo.New(HALF, STEP, function(count) calls[#calls + 1] = "early" .. count end, nil))
  early.MaxRepeatNum = 3
  early:SetSpeed(3)
  early:Start()
  engine.WaitFrame()
  T.seq(calls, { "early1", "early2", "c1", "a1", "b1", "early3" })
end)

T.test("a callback that raises is logged, and the frame's other callbacks run once each", function()
  fresh()
  local calls = {}
  local function start(name, fn)
    local t = gameTimer(TimerInfo.New(HALF, fn or function(count) calls[#calls + 1] = name .. count end, nil))
    t:Start()
  end
  start("a")
  start("bad", function()
    calls[#calls + 1] = "bad"
    error("boom from a timer")
  end)
  start("c")
  engine.WaitFrame()
  T.seq(calls, { "a1", "bad", "c1" })
  T.eq(T.takeLog("boom from a timer"), 1, "logged once")
  T.waitFrames(3)
  T.seq(calls, { "a1", "bad", "c1" }, "nothing delivered again")
  T.eq(DTimer.Instance._timerList.Count, 0, "all three removed")
end)

T.test("a callback that stops a pending timer suppresses it; restarting its own timer does not keep it", function()
  fresh()
  local calls = {}
  local later = gameTimer(TimerInfo.New(HALF, function() calls[#calls + 1] = "later" end, nil))
  local first = gameTimer(TimerInfo.New(HALF, function()
    calls[#calls + 1] = "first"
    later:Stop()
  end, nil))
  first:Start()
  later:Start()
  engine.WaitFrame()
  T.seq(calls, { "first" })
  T.eq(later.IsStoped, true, "the stopped timer")

  local fired = 0
  local own
  own = gameTimer(TimerInfo.New(HALF, function()
    fired = fired + 1
    own:ReStart()
  end, nil))
  own:Start()
  engine.WaitFrame()
  T.eq(fired, 1, "fired")
  T.eq(DTimer.Instance._timerList.Count, 0, "removed at the end of its update")
  T.eq(own.OnComp, nil, "and cleared")
  T.waitFrames(3)
  T.eq(fired, 1, "not again")
end)

T.test("an endless timer fires every interval until its predicate says finished", function()
  fresh()
  local fired = 0
  local finished = false
  local t = gameTimer(TimerInfo.New(HALF, STEP, function() fired = fired + 1 end, nil))
  t:RepeatForever()
  T.eq(t.MaxRepeatNum, -1, "RepeatForever")
  local same = t:WhenFinish(function() return finished end)
  T.check(same == t, "WhenFinish hands back the same timer")
  t:Start()
  T.waitFrames(3)
  T.eq(fired, 3, "one firing per frame")
  finished = true
  T.waitFrames(2)
  T.eq(fired, 3, "no callback once finished")
  T.eq(DTimer.Instance._timerList.Count, 0, "removed")
end)

T.test("a paused span does not count: 7.5 frames of running plus 10 paused fire 18 frames after the start", function()
  fresh()
  local firedAt = nil
  local t = gameTimer(TimerInfo.New(8 * STEP - HALF, function() firedAt = engine.Time.frameCount end, nil))
  local start = engine.Time.frameCount
  t:Start()
  T.waitFrames(4)
  t:SetPause(true)
  T.eq(t.Pause, true)
  T.waitFrames(10)
  t:SetPause(false)
  framesUntil(function() return firedAt ~= nil end, 40)
  T.eq(firedAt and firedAt - start, 18, "frames from start to firing")
end)

T.test("a real-time timer of 0.5 s fires after about 30 frames of 1/60 s", function()
  fresh()
  local t
  local fired = false
  t = TimerInfo.New(0.5, function() fired = true end, nil)
  T.eq(t.RealTime, true, "real time by default")
  t:Start()
  local frames = framesUntil(function() return fired end, 60)
  T.check(frames >= 29 and frames <= 31, "fired after " .. frames .. " frames")
end)

T.test("Clear stops every timer and numbers from 0 again; DoOnComp calls a running timer's callback at once", function()
  fresh()
  local counts = {}
  local a = gameTimer(TimerInfo.New(10, function(count) counts[#counts + 1] = count end, nil))
  local b = gameTimer(TimerInfo.New(10, function() end, nil))
  a:Start()
  b:Start()
  T.eq(b.index, 1, "start order")
  DTimer.Instance:DoOnComp(a)
  T.seq(counts, { 0 }, "DoOnComp count")
  DTimer.Instance:Clear()
  T.eq(DTimer.Instance._timerList.Count, 0, "after Clear")
  T.eq(DTimer.Instance.timerIndex, 0, "timerIndex")
  T.eq(a.OnComp, nil, "cleared")
  DTimer.Instance:DoOnComp(a)
  T.seq(counts, { 0 }, "DoOnComp on a timer that is not running")
  local c = gameTimer(TimerInfo.New(10, nil))
  c:Start()
  T.eq(c.index, 0, "numbering restarts")
  c:Stop()
  T.raises(function() DTimer.Instance:StartTimer(nil) end, "DTimer.StartTimer", "nil")
end)

T.run()
