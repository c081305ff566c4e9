-- A small test runner for script-level tests. Tests are functions; `check` records failures
-- without stopping the test, `run` prints "N passed, N failed" and quits with 0 or 1.
local T = { tests = {}, passed = 0, failed = 0, current = nil }

function T.test(name, fn) table.insert(T.tests, { name = name, fn = fn }) end

local function fail(message, level)
  T.current.ok = false
  local where = debug.getinfo(level or 3, "Sl")
  print(string.format("FAIL %s: %s (%s:%d)", T.current.name, message, where.short_src, where.currentline))
end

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

-- Compares two sequences element by element.
function T.seq(actual, expected, message)
  local a = table.concat(actual, ",")
  local e = table.concat(expected, ",")
  if a ~= e then fail(string.format("%sexpected {%s}, got {%s}", message and (message .. ": ") or "", e, a)) end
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

-- Runs tests; a test may be a frame routine body (it can wait) when started with `routine = true`.
function T.run()
  engine.StartRoutine(function()
    for _, t in ipairs(T.tests) do
      T.current = { name = t.name, ok = true }
      local ok, err = pcall(t.fn)
      if not ok then fail("raised: " .. tostring(err), 2) end
      if T.current.ok then T.passed = T.passed + 1 else T.failed = T.failed + 1 end
    end
    print(string.format("%d passed, %d failed", T.passed, T.failed))
    engine.Application.Quit(T.failed == 0 and 0 or 1)
  end)
end

return T
