-- The animator, particle systems and the skeletal runtime through the bound API, by name.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

local function find(path) return engine.SceneObject.Find(path) end

T.test("an animator steps by hand through triggers with normalized time", function()
  local animator = find("Hero"):GetComponent("engine.Animator")
  T.eq(animator.enabled, false)
  animator:SetTrigger("attack@1")
  animator:Update(0.25)
  local info = animator:GetCurrentAnimatorStateInfo(0)
  T.check(info:IsName("attack@1"), "in attack@1")
  T.near(info.normalizedTime, 0.25, 1e-5)
  T.eq(info.loop, false)
  animator:Update(0.85)
  T.near(animator:GetCurrentAnimatorStateInfo(0).normalizedTime, 1.1, 1e-5)
  T.near(find("Hero/Planebody").transform.localPosition.x, 2, 1e-5)
  local clips = animator:GetCurrentAnimatorClipInfo(0)
  T.eq(clips.Count, 1)
  T.eq(clips[0].clip.name, "attack")
  T.near(clips[0].clip.length, 1, 1e-6)
  local events = clips[0].clip.events
  T.eq(events.Count, 4)
  T.eq(events[0].functionName, "attack_point")
  T.eq(events[0].stringParameter, "30")
  animator.speed = 2
  animator:SetTrigger("slow")
  animator:Update(0.5)
  T.check(animator:GetCurrentAnimatorStateInfo(0):IsName("slow"))
  T.near(animator:GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5, 1e-5)
  animator.cullingMode = engine.AnimatorCullingMode.AlwaysAnimate
  T.eq(animator.cullingMode, 0)
  local controller = engine.Resources.Load("anim/hero.controller")
  T.eq(controller.animationClips.Count, 3)
end)

T.test("particle systems simulate, pause, stop and take their modules back", function()
  local fx = find("Fx"):GetComponent("engine.ParticleSystem")
  local sparks = find("Fx/Sparks"):GetComponent("engine.ParticleSystem")
  T.eq(fx.isPlaying, false)
  fx:Simulate(0.35)
  T.eq(fx.particleCount, 4)
  T.eq(fx.isPaused, true)
  fx:Play()
  T.eq(fx.isPlaying, true)
  T.eq(sparks.isPlaying, true, "children play too")
  local main = fx.main
  main.simulationSpeed = 2
  fx.main = main
  T.eq(fx.main.simulationSpeed, 2)
  T.waitFrames(3)
  T.check(fx.particleCount > 4)
  fx:Stop(false, engine.ParticleSystemStopBehavior.StopEmittingAndClear)
  T.eq(fx.particleCount, 0)
  T.eq(fx.isStopped, true)
  T.eq(sparks.isPlaying, true, "without children the child goes on")
  fx:Stop()
  T.eq(sparks.isEmitting, false)
  local particles = sparks:GetParticles()
  T.check(particles.Count >= 1)
  T.check(particles[0].remainingLifetime > 0)
end)

T.test("a skeleton poses its bones, switches skins and reports its events", function()
  local spine = find("Hero/Model"):GetComponent("engine.SkeletonAnimation")
  T.eq(spine.valid, true)
  T.eq(spine.AnimationName, "idle")
  local skeleton = spine.skeleton
  T.near(skeleton:FindBone("attack").worldY, 7, 1e-4)
  local heard = {}
  spine.state.onEvent = function(entry, ev) heard[#heard + 1] = entry.animation.name .. ":" .. ev.stringValue end
  local entry = spine.state:SetAnimation(0, "attack", false)
  T.eq(entry.loop, false)
  local trackTime = entry.trackTime
  T.waitFrames(2)
  T.eq(spine.state:GetCurrent(0).trackTime, trackTime, "paused: no advancing of its own")
  spine:Update(0.3)
  T.near(skeleton:FindBone("arm").worldRotationX, 45, 1e-3)
  T.eq(skeleton:FindSlot("weapon").attachment, nil)
  T.eq(#heard, 1)
  T.eq(heard[1], "attack:first")
  T.eq(skeleton:SetSkin("red"), true)
  T.eq(skeleton.skin.name, "red")
  T.eq(skeleton:SetAttachment("weapon", "club"), true)
  T.eq(skeleton:FindSlot("weapon").attachment.name, "club")
  skeleton.color = engine.Color.New(1, 0, 0, 1)
  T.eq(skeleton.color.g, 0)
  T.eq(spine.skeletonDataAsset:FindAnimation("attack").duration > 0.59, true)
  T.eq(spine.skeletonDataAsset:FindAnimation("nope"), nil)
  spine.state.onEvent = nil
end)

T.run()
