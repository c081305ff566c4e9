-- Effects and render ordering by name: EffectRenderQueue levels from depth, CharacterRenderQueue
-- over its render roots with a skill in between, effect queues relative to a character, and
-- MyEffect driving a real particle system (pause, speed, delay, switch-off).
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

local V3 = engine.Vector3

local function meshWithQueue(name, parent, queue)
  local o = engine.SceneObject.New(name)
  if parent then o.transform:SetParent(parent.transform, false) end
  local r = o:AddComponent("engine.MeshRenderer")
  local m = engine.Material.New(engine.Shader.Find("Unlit/Color"))
  m.renderQueue = queue
  r.sharedMaterial = m
  return r
end

T.test("depth levels", function()
  local cases = { { -14, 3200 }, { -18, 3500 }, { -22, 3800 }, { -30, 3800 }, { -10, 2900 }, { -6, 2600 } }
  for _, c in ipairs(cases) do T.eq(EffectRenderQueue.GetPosLv(c[1]), c[2], "z = " .. c[1]) end
  T.eq(EffectRenderQueue.minLevel, 3200, "minLevel")
end)

T.test("a character is ordered by depth, lifted out during a skill", function()
  local hero = engine.SceneObject.New("hero")
  local skin = meshWithQueue("skin", hero, 3000)
  local q = hero:AddComponent("CharacterRenderQueue")
  q:AddRender(skin.transform)
  hero.transform.position = V3.New(0, 0, -18)
  T.waitFrames(2)  -- it starts, then orders, in the frame after it was added
  T.eq(skin.material.renderQueue, 3500, "depth level")
  T.eq(q:SetExtraLevel(2), 2, "extra level")
  q:StartSkill()
  engine.WaitFrame()
  T.eq(skin.material.renderQueue, 3002, "during the skill")
  T.eq(q:GetLevel(), 3002, "GetLevel")
  q:StopSkill()
  hero.transform.position = V3.New(0, 0, -22)
  engine.WaitFrame()
  T.eq(skin.material.renderQueue, 3802, "back to the depth level")
  q:SetEquipmentLevel({ "root/arm/skin|4", "bad|0", "none" })
  T.eq(q.equipmentLevel.Count, 1, "one offset stored")
  q:SetEquipmentLevel({})
  T.eq(q.equipmentLevel.Count, 1, "an empty list is ignored")
  q:Dirty()
  engine.WaitFrame()
  T.eq(skin.material.renderQueue, 3806, "equipment offset")
  engine.Object.Destroy(hero)
end)

T.test("effect queues sit around their character", function()
  local fx = engine.SceneObject.New("fx")
  local above = meshWithQueue("above", fx, 3000)
  local below = meshWithQueue("below", fx, 2999)
  local q = fx:AddComponent("EffectRenderQueue")
  q:SetEffectRenderQueue(3500)
  T.eq(above.material.renderQueue, 3501, "above")
  T.eq(below.material.renderQueue, 3499, "below")
  q:SetEffectRenderQueue(3600)
  T.eq(above.material.renderQueue, 3601, "above, moved")
  T.eq(below.material.renderQueue, 3599, "below, moved")
  T.check(q.isEffect, "isEffect")
  engine.Object.Destroy(fx)
end)

T.test("MyEffect pauses, speeds up, delays and switches off its particles", function()
  local root = engine.SceneObject.New("effect")
  local o = engine.SceneObject.New("sparks")
  o.transform:SetParent(root.transform, false)
  local ps = o:AddComponent("engine.ParticleSystem")
  local m = ps.main
  m.loop = false
  m.duration = 3
  m.startLifetime = 10
  ps.main = m
  local fx = root:AddComponent("MyEffect")
  T.near(fx.fDuration, 3, 1e-6, "duration from the system")
  T.check(not fx.IsLoop, "not looping")
  T.check(fx.TurnOn, "on")
  T.waitFrames(30)
  local t = ps.time
  T.check(t > 0.4, "playing")
  fx:Pause()
  T.waitFrames(10)
  T.near(ps.time, t, 1e-6, "paused")
  fx:Resume()
  fx:SetPlaySpeed(2)
  local before = ps.time
  T.waitFrames(6)
  T.near(ps.time, before + 12 / 60, 2e-3, "double speed")
  fx:SetDelay(0.5)
  T.near(ps.main.startDelay, 0.5, 1e-6, "delayed")
  fx.TurnOn = true
  T.eq(ps.particleCount, 0, "restarted")
  T.waitFrames(60)
  T.check(ps.particleCount > 0, "emitting after the delay")
  fx:SetMirror(true)
  T.near(fx.mirrorTimer, 0.1, 1e-6, "mirror pending")
  fx.TurnOn = false
  T.eq(ps.particleCount, 0, "cleared")
  T.check(not ps.isPlaying, "stopped")
  engine.Object.Destroy(root)
end)

T.test("pause-proof particles keep running at time scale 0; canvas layering", function()
  local o = engine.SceneObject.New("proof")
  local ps = o:AddComponent("engine.ParticleSystem")
  local ip = o:AddComponent("IgnorePauseParticleSystem")
  T.waitFrames(5)
  local t = ps.time
  engine.Time.timeScale = 0
  T.waitFrames(10)
  T.check(ip.isSimulate, "simulating by hand")
  T.near(ps.time, t + 10 / 60, 2e-3, "advanced in real time")
  engine.Time.timeScale = 1
  T.waitFrames(2)
  T.check(not ip.isSimulate and ps.isPlaying, "playing again")
  engine.Object.Destroy(o)

  local ui = engine.SceneObject.New("ui")
  local canvas = ui:AddComponent("engine.Canvas")
  canvas.sortingOrder = 4
  local fxo = engine.SceneObject.New("fx")
  fxo.transform:SetParent(ui.transform, false)
  fxo:AddComponent("engine.ParticleSystem")
  local layer = fxo:AddComponent("EffectLayerSet")
  layer.addOrder = 3
  T.eq(layer:GetParent(fxo.transform), ui.transform, "the canvas above")
  layer:SetParticle()
  T.eq(fxo:GetComponent("engine.ParticleSystemRenderer").sortingOrder, 8, "over the canvas")
  engine.Object.Destroy(ui)
end)

T.run()
