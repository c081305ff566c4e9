-- The shake service by name: ShakeManager / MonoSingleton_ShakeManager, the CanShake gate, the
-- regular form's "shakeNode", the random form, clear; and engine.Random with its seed.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

local V3 = engine.Vector3

local function cameraRoot() return engine.SceneObject.Find("Stage/CameraRoot").transform end

T.test("ShakeManager.Instance is one component singleton under both names", function()
  local a = ShakeManager.Instance
  T.check(a ~= nil, "Instance")
  T.check(rawequal(a, MonoSingleton_ShakeManager.Instance), "MonoSingleton_ShakeManager.Instance")
  T.eq(a.sceneObject.name, "ShakeManager", "object name")
  T.eq(a.sceneObject.scene, -1, "kept across scene loads")
  T.eq(ShakeType.timeSlow, 1, "ShakeType.timeSlow")
  T.eq(ShakeType.amplitudeSlow, 3, "ShakeType.amplitudeSlow")
end)

T.test("SetShake does nothing until CanShake is set", function()
  local m = ShakeManager.Instance
  m:SetShake(cameraRoot(), 0, 1, 2, 0.5, V3.New(1, 0, 0), ShakeType.fix, false)
  T.check(not m.isShaking, "not shaking")
  T.eq(cameraRoot().parent.name, "Stage", "no node inserted")
end)

T.test("a regular shake swings an inserted shakeNode and takes it out after its time", function()
  local m = ShakeManager.Instance
  m.CanShake = true
  local ts = cameraRoot()
  m:SetShake(ts, 0, 2, 3, 0.5, V3.New(0, 4, 0), ShakeType.amplitudeSlow, false)
  T.check(m.isShaking, "shaking")
  local node = ts.parent
  T.eq(node.sceneObject.name, "shakeNode", "parent is the node")
  T.eq(node.parent.name, "Stage", "node under the old parent")
  engine.WaitFrame()
  local moved, maxY = false, 0
  for _ = 1, 20 do
    local p = node.localPosition
    T.near(p.x, 0, 1e-6, "node x")
    if math.abs(p.y) > 1e-4 then moved = true end
    maxY = math.max(maxY, math.abs(p.y))
    T.near(ts.localPosition.y, 1, 1e-6, "the shaken transform's local position is untouched")
    engine.WaitFrame()
  end
  T.check(moved, "the node moved")
  T.check(maxY <= 2 + 1e-4, "within the amplitude: " .. maxY)
  T.waitUntil(function() return not m.isShaking end, 60, "the shake to end")
  T.eq(ts.parent.name, "Stage", "back under Stage")
  T.check(engine.SceneObject.Find("Stage/shakeNode") == nil, "node gone")
  T.near(ts.position.z, -10, 1e-5, "world position back")
end)

T.test("engine.Random repeats a stream for a seed", function()
  engine.Random.seed = 99
  local a = { engine.Random.value, engine.Random.Range(-5.0, 5.0), engine.Random.Range(0, 10) }
  engine.Random.InitState(99)
  local b = { engine.Random.value, engine.Random.Range(-5.0, 5.0), engine.Random.Range(0, 10) }
  T.seq(a, b, "same draws")
  T.eq(engine.Random.seed, 99, "seed reads back")
  T.check(a[2] >= -5 and a[2] <= 5, "float range")
  T.check(a[3] >= 0 and a[3] < 10 and math.floor(a[3]) == a[3], "integer range")
end)

T.test("a random shake walks the transform itself, the same for a seed, back to zero", function()
  local m = ShakeManager.Instance
  local ts = cameraRoot()
  local function run()
    ts.localPosition = V3.New(0, 1, -10)
    engine.Random.seed = 7
    m:SetShake(ts, 30, 1, 4, 0.25, V3.New(1, 0, 0), ShakeType.fix, true)
    T.eq(ts.parent.name, "Stage", "no node in the random form")
    local path = {}
    while m.isShaking do
      engine.WaitFrame()
      path[#path + 1] = ts.localPosition.x
    end
    return path
  end
  local first = run()
  T.near(ts.localPosition.magnitude, 0, 1e-6, "ends at zero")
  local second = run()
  T.eq(#first, #second, "same length")
  for i = 1, #first do T.near(first[i], second[i], 1e-6, "step " .. i) end
  T.eq(engine.Random.seed, 7 + 33 + 66 + 100, "seed advanced by the steps")
end)

T.test("clear stops the shake and locks the service again", function()
  local m = ShakeManager.Instance
  m.CanShake = true
  local ts = cameraRoot()
  ts.localPosition = V3.New(0, 1, -10)
  m:SetShake(ts, 0, 1, 1, 1, V3.New(1, 0, 0), ShakeType.timeSlow, true)
  engine.WaitFrame()
  m:clear()
  T.check(not m.isShaking, "not shaking")
  local held = ts.localPosition
  T.waitFrames(3)
  T.near((ts.localPosition - held).magnitude, 0, 1e-6, "stays where clear left it")
  m:SetShake(ts, 0, 1, 1, 1, V3.New(1, 0, 0), ShakeType.fix, false)
  T.check(not m.isShaking, "locked after clear")
  T.raises(function() m:SetShake(ts, 0, 1) end)
end)

T.run()
