-- The binding under attack: every constructor, method, field and property of every reflected
-- class (the list comes from the registry, see tests/hostile/api_manifest.cpp) is called with
-- argument lists drawn from a table of hostile values. Every call must end with a value or a Lua
-- error (never a crash); a Lua error must be a message naming the class or the member; the
-- engine must still work afterwards. Counts of both outcomes are printed.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

local manifestPath = os.getenv("ORVEL_API_MANIFEST")
local classes = manifestPath and dofile(manifestPath)

-- Members that end the run or wait on the network by design; they are counted as skipped.
local skipped = {
  ["engine.Application.Quit"] = "quits the player",
  ["HttpUtil.IsDomainAlive"] = "blocks on name resolution for up to its time-out",
}

-- Components not added for the sweep: they write files into the content folder every frame.
local notAdded = {
  ["VOvuvevuz.ScreenshotCapture"] = "writes a screen image per frame into the working directory",
}

local NIL = {}  -- stands for nil inside argument lists

local function hostileValues()
  local recursive = {}
  recursive.self = recursive
  recursive[1] = recursive
  local deep = {}
  local node = deep
  for _ = 1, 200 do
    node.next = {}
    node = node.next
  end
  local destroyedObject = engine.SceneObject.New("hostile_destroyed")
  local destroyedTransform = destroyedObject.transform
  engine.Object.DestroyImmediate(destroyedObject)
  local live = engine.SceneObject.New("hostile_live")
  local values = {
    NIL, true, false, 0, -1, 1, 7, 2 ^ 31, -2 ^ 31 - 1, 2 ^ 32, 2 ^ 53, -2 ^ 63, 2 ^ 64, 1e308, -1e308,
    math.huge, -math.huge, 0 / 0, 0.5, -0.0, "", string.rep("x", 100000), "\0\255\254 bad utf-8 \192",
    "../../../../etc/passwd", "%s%s%n", "engine.SceneObject", {}, recursive, deep, { 1, 2, 3 },
    { a = 1, [true] = 2 }, function() end, function(...) return ... end, coroutine.create(function() end),
    destroyedObject, destroyedTransform, live, live.transform, engine.Vector3.New(1, 2, 3), engine.Color.New(1, 0, 0, 1),
    engine.SceneObject, print, io.stdout,
  }
  return values, live
end

local function resolve(name)
  local t = _G
  for part in string.gmatch(name, "[^%.]+") do
    if type(t) ~= "table" and type(t) ~= "userdata" then return nil end
    local ok, v = pcall(function() return t[part] end)
    if not ok then return nil end
    t = v
  end
  return t
end

local stats = { calls = 0, values = 0, errors = 0, skipped = 0, unnamed = 0, classes = 0, missing = 0, unreachable = 0 }
local unnamedExamples, unnamedSeen, unreachableExamples = {}, {}, {}

-- One call: fn(...) under pcall. An error must be a string naming `owner` or `member`.
local function attempt(owner, member, fn, ...)
  stats.calls = stats.calls + 1
  local ok, err = pcall(fn, ...)
  if ok then
    stats.values = stats.values + 1
    return
  end
  stats.errors = stats.errors + 1
  local text = type(err) == "string" and err or nil
  local short = string.match(owner, "[^%.]+$")
  if not text or not (string.find(text, member, 1, true) or string.find(text, short, 1, true)) then
    stats.unnamed = stats.unnamed + 1
    if #unnamedExamples < 25 and not unnamedSeen[owner .. "." .. member] then
      unnamedSeen[owner .. "." .. member] = true
      table.insert(unnamedExamples, owner .. "." .. member .. ": " .. string.sub(tostring(err), 1, 300))
    end
  end
end

local function args(list, n)
  local out = {}
  for i = 1, n do
    local v = list[i]
    if v == NIL then v = nil end
    out[i] = v
  end
  return out
end

-- Argument lists for a member taking `n` arguments: none, each value in every position, each value
-- alone in each position, and too many.
local function argumentLists(values, n)
  local lists = { { n = 0 } }
  for _, v in ipairs(values) do
    local all = { n = math.max(n, 1) }
    for i = 1, all.n do all[i] = v end
    table.insert(lists, all)
    if n > 1 then
      for p = 1, n do
        local one = { n = n }
        for i = 1, n do one[i] = NIL end
        one[p] = v
        table.insert(lists, one)
      end
    end
  end
  local many = { n = n + 3 }
  for i = 1, many.n do many[i] = 1 end
  table.insert(lists, many)
  return lists
end

local function call(owner, member, fn, self, list)
  local a = args(list, list.n)
  if self == NIL then
    attempt(owner, member, function() return fn(unpack(a, 1, list.n)) end)
  else
    attempt(owner, member, function() return fn(self, unpack(a, 1, list.n)) end)
  end
end

-- Instances to call instance members on: a live one when the class can make one, a destroyed one
-- for engine objects, and values of the wrong kind.
local function instancesOf(class, cls, values)
  local out = {}
  if cls.component and not notAdded[class.name] then
    local holder = engine.SceneObject.New("hostile_" .. class.name)
    local ok, c = pcall(function() return holder:AddComponent(class.name) end)
    if ok and c ~= nil then
      table.insert(out, c)
      local gone = engine.SceneObject.New("hostile_gone_" .. class.name)
      local ok2, c2 = pcall(function() return gone:AddComponent(class.name) end)
      engine.Object.DestroyImmediate(gone)
      if ok2 and c2 ~= nil then table.insert(out, c2) end
    end
  else
    for _, n in ipairs(class.constructors) do
      if n == 0 then
        local ok, v = pcall(function() return cls.table.New() end)
        if ok and v ~= nil then table.insert(out, v) end
        break
      end
    end
  end
  for _, v in ipairs({ 42, "text", {}, NIL, values[#values - 3] }) do table.insert(out, v) end
  return out
end

local function sweep(class, values)
  local cls = { table = resolve(class.name), component = class.component }
  if cls.table == nil then
    stats.missing = stats.missing + 1
    return
  end
  stats.classes = stats.classes + 1
  local owner = class.name
  -- Constructors.
  if #class.constructors > 0 then
    local most = 0
    for _, n in ipairs(class.constructors) do most = math.max(most, n) end
    for _, list in ipairs(argumentLists(values, most)) do
      call(owner, "New", function(...) return cls.table.New(...) end, NIL, list)
    end
  end
  local instances = instancesOf(class, cls, values)
  -- Methods.
  for _, m in ipairs(class.methods) do
    local name, n, static = m[1], m[2], m[3]
    if skipped[owner .. "." .. name] then
      stats.skipped = stats.skipped + 1
    elseif static then
      for _, list in ipairs(argumentLists(values, n)) do
        call(owner, name, function(...) return cls.table[name](...) end, NIL, list)
      end
    else
      -- The member as a live instance (or else the class table) gives it, called on every self.
      local source = type(instances[1]) == "userdata" and instances[1] or cls.table
      local ok, fn = pcall(function() return source[name] end)
      if not ok or fn == nil then
        stats.unreachable = stats.unreachable + 1
        if #unreachableExamples < 10 then table.insert(unreachableExamples, owner .. "." .. name) end
      else
        for _, self in ipairs(instances) do
          for _, list in ipairs(argumentLists(values, n)) do call(owner, name, fn, self, list) end
        end
      end
    end
  end
  -- Fields and properties: read, and write every hostile value.
  for _, f in ipairs(class.fields) do
    local name, static = f[1], f[2]
    local targets = static and { cls.table } or instances
    for _, target in ipairs(targets) do
      if type(target) == "userdata" or target == cls.table then
        attempt(owner, name, function() return target[name] end)
        for _, v in ipairs(values) do
          if v == NIL then v = nil end
          attempt(owner, name, function() target[name] = v end)
        end
      end
    end
  end
end

T.test("every member of every class ends each hostile call with a value or a named Lua error", function()
  if not T.check(classes ~= nil, "the API manifest (ORVEL_API_MANIFEST) is readable") then return end
  local values, live = hostileValues()
  for _, class in ipairs(classes) do
    sweep(class, values)
    -- Calls may have destroyed or re-parented the shared live object; later classes get a fresh one.
    if not pcall(function() return live.name end) then values, live = hostileValues() end
  end
  T.out(string.format("hostile calls: %d classes (%d not reachable), %d calls: %d returned a value, %d raised a Lua error, %d members skipped",
    stats.classes, stats.missing, stats.calls, stats.values, stats.errors, stats.skipped))
  T.check(stats.classes > 50, "the sweep reached the classes of every module")
  T.eq(stats.missing, 0, "classes of the registry not reachable by name")
  T.eq(stats.values + stats.errors, stats.calls, "every call ended")
  for _, example in ipairs(unreachableExamples) do T.out("  unreachable method: " .. example) end
  T.eq(stats.unreachable, 0, "instance methods that neither an instance nor the class table gives")
  for _, example in ipairs(unnamedExamples) do T.out("  unnamed error: " .. example) end
  T.eq(stats.unnamed, 0, "Lua errors that name neither the class nor the member")
  T.takeLog("")
end, { allowErrors = true })

T.test("the engine still works after the sweep, and later frames run the callbacks it queued", function()
  T.waitFrames(30)
  local object = engine.SceneObject.New("after_the_sweep")
  object.transform.localPosition = engine.Vector3.New(1, 2, 3)
  T.eq(engine.SceneObject.Find("after_the_sweep"), object, "objects are made and found")
  T.eq(object.transform.localPosition.y, 2, "members read back")
  T.takeLog("")
end, { allowErrors = true })

T.run()
