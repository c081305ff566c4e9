-- Battle characters put together by name from the scripts, then a skill cutscene whose character
-- items step the attacker through its controller by timeline time, relay damage, death and the
-- covert moment to the battle root, put the attacker back to idle and reset the stage.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

engine.Time.captureFramerate = 10  -- 0.1 s per frame

local Camp, CampE, Pos = CutSceneData.Camp, CutSceneData.CutSceneCamp, CutSceneData.CampPosition

local function camp(side, pos)
  local c = Camp.New()
  c.camp = side
  c.pos = pos
  return c
end

local battle = engine.SceneObject.Find("BattleRoot")
local root = battle:GetComponent("BattleRoot")

-- A character as the game's scripts build one: animator, plane, skeleton template, action table.
local function character(slotPath)
  local player = engine.SceneObject.Find("BattleRoot/Character/" .. slotPath .. "/Rotation/Player")
  local model = engine.SceneObject.New("Model")
  model.transform:SetParent(player.transform, false)
  local animator = model:AddComponent("engine.Animator")
  animator.runtimeAnimatorController = engine.Resources.Load("hero/hero.controller")
  local plane = engine.Resources.Load("hero/plane"):Instantiate()
  plane.name = "Planebody"
  plane.transform:SetParent(model.transform, false)
  local ctrl = model:AddComponent("AnimationControll")
  ctrl.SpineObj = engine.Resources.Load("hero/spine"):Instantiate()
  ctrl.actionInfo = engine.Resources.Load("hero/actions.txt")
  ctrl.damagedAnima = { engine.Resources.Load("hero/damaged1.anim"), engine.Resources.Load("hero/damaged2.anim") }
  return ctrl
end

local hero, foe
local points = {}

T.test("characters set up by name", function()
  hero = character("Friend_1")
  foe = character("Enemy_1")
  hero:Init({ attack_point = function(a) table.insert(points, a) end })
  foe:Init({})
  T.check(hero.initFinish, "initialised")
  T.check(hero.spine ~= nil, "the skeleton was made from its template")
  T.eq(hero:GetAllAttackPoints(2), 3)
  T.near(hero:GetFirstAttackShakeTime(2), 0.3, 1e-5)
  T.near(hero:GetLastAttackShakeTime(2), 0.8, 1e-5)
  T.near(hero:GetClipDuration("attack@2"), 1.0, 1e-6)
  T.eq(hero:GetDamageTriggerName(0), "damaged@1")
  T.eq(hero:GetDamageTriggerName(1), "damaged@2")
  hero:SetAnimation("idle@1", false, nil, 0, nil)
  foe:SetAnimation("skill@1", false, nil, 0, nil)
  T.waitFrames(2)
  T.eq(hero:GetCurrentTriggerName(), "idle@1")
  T.check(hero:IsIdle(), "idle")
  T.eq(foe:GetCurrentTriggerName(), "skill@1")
  -- A completion reaches the script with the action's name.
  local done
  hero:SetAnimationImm("attack@2", false, function(count, name) done = name end)
  hero:AnimationUpdate(1.05, false)
  T.eq(done, "attack@2")
  T.near(hero.leftTime, 0.06, 1e-4)
  T.seq(points, { "30", "50", "80" })
  points = {}
  hero:SetAnimationImm("idle@1", false, nil)
end)

T.test("a skill cutscene drives the attacker and reaches the scripts", function()
  local data = engine.SceneObject.New("SkillData"):AddComponent("CutSceneData")
  data.Attack = { camp(CampE.Friend, Pos.position1) }
  data.Attacked = { camp(CampE.Enemy, Pos.position1) }
  data.Cutscenes = { "skill" }
  root.CutscenePrefabs = { engine.Resources.Load("cutscenes/skill"):Instantiate() }
  local calls = {}
  local finished = false
  root.DamageStart = function(p) table.insert(calls, "damage " .. p) end
  root.DeadStart = function() table.insert(calls, "dead") end
  root.eventFunc = function(name) table.insert(calls, name) end
  root.AnimationFinish = function() finished = true end

  local seen = {}
  local heldPaused = true
  local watch = function()
    local name = hero:GetCurrentTriggerName()
    if seen[#seen] ~= name then table.insert(seen, name) end
    if name == "attack@2" and not hero.Pause then heldPaused = false end
  end
  T.onFrame(watch)
  root:StartCutScene(data, engine.Vector3.New(0, 0, 0))
  T.waitUntil(function() return finished end, 100, "the skill finished")
  T.removeFrameHook(watch)

  T.seq(calls, { "damage 0.5", "CovertEvent", "dead" })
  T.seq(seen, { "idle@1", "attack@2", "idle@1" })
  T.check(heldPaused, "the item alone advanced the attacker")
  T.seq(points, { "30", "50", "80" }, "the attack points fired at timeline time")
  T.eq(hero:GetCurrentTriggerName(), "idle@1")
  T.check(not hero.Pause, "the attacker runs on its own again")
  T.near(hero.Speed, 1, 1e-6)
  -- The revert item put the defender back to idle too.
  T.eq(foe:GetCurrentTriggerName(), "idle@1")
  T.eq(hero.sceneObject.transform.parent.parent.parent.parent.name, "Character", "the attacker is back in its slot")
end)

T.test("a released character can be built again", function()
  hero:OnClear(hero.sceneObject)
  T.check(not hero.initFinish, "released")
  T.eq(hero.spine, nil)
  hero:InitData()
  T.check(hero.spine ~= nil, "built again")
end)

T.run()
