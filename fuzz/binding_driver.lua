-- The binding fuzzer's driver: fuzz_one(bytes) reads one call from the bytes (which member of
-- which class, on which self, with which arguments drawn from hostile values and numbers of
-- every magnitude) and makes it under pcall. The member list is the registry's (ORVEL_FUZZ_API).
local classes = assert(loadstring(ORVEL_FUZZ_API))()

-- Members that end the run, block on the network, or write where the bytes say.
local skipped = {
  ["engine.Application.Quit"] = true,
  ["HttpUtil.IsDomainAlive"] = true,
  ["HttpUtil.Commit"] = true,
}

local function resolve(name)
  local t = _G
  for part in string.gmatch(name, "[^%.]+") do
    local ok, v = pcall(function() return t[part] end)
    if not ok or v == nil then return nil end
    t = v
  end
  return t
end

local recursive = {}
recursive.self = recursive
recursive[1] = recursive
local destroyed = engine.SceneObject.New("fuzz_destroyed")
local destroyedTransform = destroyed.transform
engine.Object.DestroyImmediate(destroyed)

local values = {
  false, true, 0, -1, 1, 0 / 0, math.huge, -math.huge, 2 ^ 31, -2 ^ 63, 1e308, 0.5, "", string.rep("x", 4096),
  "\0\255", "../../../../etc/passwd", "engine.SceneObject", {}, recursive, { 1, 2, 3 }, { a = 1 },
  function() end, function() error("raised by a fuzzed callback") end, coroutine.create(function() end),
  destroyed, destroyedTransform, engine.Vector3.New(1, 2, 3), engine.Color.New(1, 0, 0, 1), engine.SceneObject,
}

local members = {}
for _, class in ipairs(classes) do
  local cls = resolve(class.name)
  if cls then
    local function add(kind, name, n, static)
      if not skipped[class.name .. "." .. name] then
        members[#members + 1] = { class = class, cls = cls, kind = kind, name = name, n = n, static = static }
      end
    end
    if #class.constructors > 0 then add("ctor", "New", 4, true) end
    for _, m in ipairs(class.methods) do add("method", m[1], m[2], m[3]) end
    for _, f in ipairs(class.fields) do add("field", f[1], 1, f[2]) end
  end
end

local live = {}  -- class name -> a live instance

local function instance(member)
  local v = live[member.class.name]
  if v ~= nil and pcall(function() return v.sceneObject end) then return v end
  v = nil
  if member.class.component then
    local holder = engine.SceneObject.New("fuzz_" .. member.class.name)
    local ok, c = pcall(function() return holder:AddComponent(member.class.name) end)
    if ok then v = c end
  else
    local ok, c = pcall(function() return member.cls.New() end)
    if ok then v = c end
  end
  live[member.class.name] = v
  return v
end

function fuzz_one(bytes)
  local pos = 1
  local function byte()
    local b = string.byte(bytes, pos) or 0
    pos = pos + 1
    return b
  end
  if #members == 0 then return end
  local member = members[(byte() * 256 + byte()) % #members + 1]
  local nargs = byte() % 6
  local args = {}
  for i = 1, nargs do
    local b = byte()
    if b < #values then
      args[i] = values[b + 1]
    elseif b < 200 then
      args[i] = (b - 120) * 2 ^ (byte() - 128)
    elseif b < 230 then
      args[i] = nil
    else
      args[i] = string.rep(string.char(byte()), byte())
    end
  end
  local selfChoice = byte() % 8
  local self
  if selfChoice < 5 then
    self = instance(member)
  elseif selfChoice == 5 then
    self = destroyed
  else
    self = values[byte() % #values + 1]
  end
  local ok, err = pcall(function()
    if member.kind == "ctor" then return member.cls.New(unpack(args, 1, nargs)) end
    if member.kind == "field" then
      local target = member.static and member.cls or self
      if nargs == 0 then return target[member.name] end
      target[member.name] = args[1]
      return
    end
    if member.static then return member.cls[member.name](unpack(args, 1, nargs)) end
    local source = instance(member) or member.cls
    return source[member.name](self, unpack(args, 1, nargs))
  end)
  -- A Lua error is fine; it must be a message, not a value that says nothing.
  if not ok and type(err) ~= "string" then error("a call failed with a " .. type(err) .. " value") end
end
