-- A cutscene template played from the scripts: the two-frame start, the finished event with its
-- handlers in subscription order, pause and resume, and a loop that finishes every pass.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

local Cutscene = VOvuvevuz.Cutscene
local State = VOvuvevuz.CutsceneState

engine.Time.captureFramerate = 10  -- 0.1 s per frame

VOvuvevuz.DirectorRuntimeHelper.DirectorClass = VOvuvevuz.VOvuvevuzClass.Instance

local function spawn()
  local template = engine.Resources.Load("cutscenes/short")
  local object = template:Instantiate()
  return object, object:GetComponent("VOvuvevuz.Cutscene")
end

T.test("a template plays to its end and raises CutsceneFinished to each handler in order", function()
  local object, cs = spawn()
  if not T.check(cs ~= nil, "the template carries a Cutscene") then return end
  T.near(cs.Duration, 0.5, 1e-6)
  local order = {}
  local first = function(sender) table.insert(order, "first") end
  cs.CutsceneFinished:Add(first)
  cs.CutsceneFinished:Add(function(sender) table.insert(order, sender == cs and "second" or "other") end)
  cs:Play()
  T.eq(cs.State, State.Inactive, "still inactive inside Play")
  T.waitFrames(1)
  T.eq(cs.State, State.Inactive, "preparing one frame later")
  -- The cutscene turns Playing in the second frame's routine pass, after this test's routine
  -- (started earlier) has run in that pass: it is seen one frame on.
  T.waitFrames(2)
  T.eq(cs.State, State.Playing, "playing")
  T.waitUntil(function() return #order > 0 end, 30, "finished")
  T.seq(order, { "first", "second" })
  T.eq(cs.State, State.Inactive)
  T.eq(cs.RunningTime, 0)
  cs.CutsceneFinished:Remove(first)
  order = {}
  cs:Stop(false)
  T.seq(order, { "second" }, "a removed handler is not called")
  engine.Object.Destroy(object)
end)

T.test("pause raises CutscenePaused and play resumes from the paused time", function()
  local object, cs = spawn()
  local paused = 0
  cs.CutscenePaused:Add(function() paused = paused + 1 end)
  cs:Play()
  T.waitFrames(3)
  cs:Pause()
  T.eq(cs.State, State.Paused)
  T.eq(paused, 1)
  local at = cs.RunningTime
  T.waitFrames(3)
  T.near(cs.RunningTime, at, 1e-6, "no progress while paused")
  cs:Play()
  T.eq(cs.State, State.Playing, "resumes at once")
  engine.Object.Destroy(object)
end)

T.test("a looping cutscene finishes every pass and keeps playing", function()
  local object, cs = spawn()
  cs.IsLooping = true
  local passes = 0
  cs.CutsceneFinished:Add(function() passes = passes + 1 end)
  cs:Play()
  T.waitUntil(function() return passes >= 2 end, 60, "two passes")
  T.eq(passes, 2)
  cs.IsLooping = false
  T.waitUntil(function() return passes >= 3 end, 60, "the last pass")
  T.waitFrames(10)
  T.eq(passes, 3, "stops after looping is cleared")
  T.eq(cs.State, State.Inactive)
  engine.Object.Destroy(object)
end)

T.run()
