-- A script log listener (engine.Log.AddListener) that is still installed when the application quits,
-- as a game's error reporter would be. The host's shutdown must not call it once the VM is gone.
--
-- KNOWN BUG (kept failing on purpose): at quit, core_engine_destroy() closes the VM and then logs
-- "core_engine: destroyed"; the host forwards that line to the engine log, whose script listener
-- still calls into the closed VM (heap use after free; a SEGV under AddressSanitizer). The checks
-- below pass; the run fails at quit, after "N passed, N failed".
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

local lines = {}
local listener = function(level, text) lines[#lines + 1] = { level = level, text = text } end

T.test("a script log listener receives the engine's lines with their levels", function()
  local id = engine.Log.AddListener(listener)
  T.check(type(id) == "number" and id ~= 0, "AddListener returns an id: " .. tostring(id))
  engine.Log.Info("quit test: info line")
  engine.Log.Warning("quit test: warning line")
  engine.Log.Error("quit test: error line")
  T.eq(T.takeLog("quit test: error line"), 1, "the error line reached the test runner too")
  local seen = {}
  for _, line in ipairs(lines) do
    if string.find(line.text, "quit test: ", 1, true) then seen[#seen + 1] = line.level end
  end
  T.seq(seen, { engine.LogLevel.Info, engine.LogLevel.Warning, engine.LogLevel.Error }, "levels received")
  -- The listener stays installed until the application quits.
end)

T.test("frames go on with the listener installed", function()
  local before = #lines
  T.waitFrames(3)
  engine.Log.Info("quit test: after frames")
  T.eq(#lines, before + 1, "lines received")
end)

T.run()
