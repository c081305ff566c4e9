-- AsyncTask and AsyncTaskManager reached by name from scripts: ids, group limits and the wait
-- list, and Pre / Update / Post running in the frame. Scripts cannot give a task its work (it
-- runs on a thread of its own): a task without work ends at once and Post gets nil.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

local function manager()
  return AsyncTaskManager.Instance
end

T.test("AsyncTaskManager.Instance and MonoSingleton_AsyncTaskManager.Instance are one kept component", function()
  local m = manager()
  T.check(m ~= nil, "AsyncTaskManager.Instance")
  if not m then return end
  T.check(rawequal(m, MonoSingleton_AsyncTaskManager.Instance), "the same userdata")
  T.eq(m.sceneObject.name, "AsyncTaskManager")
  T.eq(m.sceneObject.scene, -1, "kept across scene loads")
end)

T.test("ids grow by one per task made, executed or not; the group comes from New", function()
  local a = AsyncTask.New()
  local b = AsyncTask.New(3)
  local c = AsyncTask.New()
  T.eq(b.Id, a.Id + 1)
  T.eq(c.Id, a.Id + 2)
  T.eq(a.Group, 0)
  T.eq(b.Group, 3)
end)

T.test("a script function cannot be the work", function()
  local task = AsyncTask.New()
  T.raises(function() task.Do = function() return {} end end, "AsyncTask.Do", "scripts cannot run")
  T.eq(task.Do, nil, "unchanged")
end)

T.test("a group limit of 2 runs two of five tasks; the rest start first queued first, never more than 2", function()
  local m = manager()
  m.GroupSetting[5] = 2
  local pre, post, updatesAtPost = {}, {}, {}
  local results = {}
  local tooMany = false
  for i = 1, 5 do
    local task = AsyncTask.New(5)
    local updates = 0
    task.Pre = function()
      pre[#pre + 1] = i
      if m.ThreadGroup[5] > 2 then tooMany = true end
      return true
    end
    task.Update = function() updates = updates + 1 end
    task.Post = function(result)
      post[#post + 1] = i
      results[i] = result == nil and "nil" or tostring(result)
      updatesAtPost[i] = updates
    end
    task:Execute({ i })
  end
  T.eq(m.RunningList.Count, 2, "running at once")
  T.eq(m.WaitList.Count, 3, "waiting")
  T.eq(m.ThreadGroup[5], 2, "ThreadGroup")
  T.eq(m.TaskQueue[5], 3, "TaskQueue")
  T.seq(pre, { 1, 2 }, "Pre of the running ones")

  T.waitUntil(function() return #post == 5 end, 300, "five results")
  T.seq(pre, { 1, 2, 3, 4, 5 }, "start order")
  T.check(not tooMany, "the limit held")
  for i = 1, 5 do
    T.eq(results[i], "nil", "Post of a task without work")
    T.check((updatesAtPost[i] or 0) >= 1, "Update ran before Post of task " .. i)
  end
  T.eq(m.ThreadGroup[5], 0, "none running")
  T.eq(m.RunningList.Count, 0)
  T.eq(m.TaskQueue[5], 3, "TaskQueue is never decreased")
end)

T.test("tasks of a group without a limit all start at once", function()
  local m = manager()
  local done = 0
  for _ = 1, 4 do
    local task = AsyncTask.New(0)
    task.Post = function() done = done + 1 end
    task:Execute(nil)
  end
  T.eq(m.RunningList.Count, 4, "running")
  T.eq(m.WaitList.Count, 0, "waiting")
  T.waitUntil(function() return done == 4 end, 300, "four results")
end)

T.test("a Post that raises is logged once and the other tasks' results still arrive", function()
  local got = 0
  local bad = AsyncTask.New()
  bad.Post = function() error("boom from a task") end
  bad:Execute(nil)
  local good = AsyncTask.New()
  good.Post = function() got = got + 1 end
  good:Execute(nil)
  T.waitUntil(function() return got == 1 end, 300, "the good result")
  T.waitFrames(3)
  T.eq(T.takeLog("boom from a task"), 1, "logged once")
  T.eq(got, 1, "delivered once")
  T.eq(manager().RunningList.Count, 0, "both removed")
end)

T.run()
