-- A battle skill played by name from the scripts: two cutscenes, the first on the animation stage
-- the data names, the second back on the battle stage, with the handlers the game sets.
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

local function spawn(path)
  return engine.Resources.Load(path):Instantiate()
end

local battle = engine.SceneObject.Find("BattleRoot")
local root = battle:GetComponent("BattleRoot")

T.test("the stage and the registry are in place", function()
  T.waitFrames(1)
  T.check(CutSceneUtility.GetBattleRoot() == root, "the battle root registered itself")
  T.eq(root.mMainCamera.name, CutSceneUtility.CameraName)
  T.check(VOvuvevuz.DirectorRuntimeHelper.DirectorClass ~= nil, "the item registry is installed")
  T.eq(CutSceneUtility.EditorNodeName, "___")
  T.eq(camp(CampE.Enemy, Pos.position3):ToString(), "Enemy_3")
  local slot = CutSceneUtility.getPlayerRootNode(battle.transform, CampE.Friend, Pos.position1)
  T.eq(slot.name, "Friend_1")
  T.eq(CutSceneUtility.getPlayerCenter(battle.transform, camp(CampE.Friend, Pos.position1)).name, "center")
  T.check(CutSceneUtility.GetScreenMask() ~= nil, "the mask registered itself")
end)

T.test("a two-cutscene skill plays through with the scripts' handlers", function()
  local dataObject = engine.SceneObject.New("SkillData")
  local data = dataObject:AddComponent("CutSceneData")
  data.Attack:Add(camp(CampE.Friend, Pos.position1))
  data.Attacked = { camp(CampE.Enemy, Pos.position1) }
  data.Cutscenes = { "finale", "strike" }
  data.animationRoot = engine.Resources.Load("stages/animation")
  root.CutscenePrefabs = { spawn("cutscenes/finale"), spawn("cutscenes/strike") }

  local camera = root.mMainCamera.transform
  local cameraRotation = camera.rotation
  local calls = {}
  local events = {}
  local finished = false
  local startPos
  root.AnimationStart = function() table.insert(calls, "start") end
  root.PlayStart = function(i)
    table.insert(calls, "play " .. i)
    if i == 0 then
      T.check(CutSceneUtility.GetAnimationRoot() ~= nil, "the first cutscene made the animation stage")
      T.eq(camera.parent.name, "CameraRoot", "the camera moved onto the animation stage")
    else
      T.eq(camera.parent.name, "CameraNode", "the second cutscene moved it back")
      startPos = camera.position
    end
  end
  root.eventFunc = function(name, ...)
    table.insert(events, table.concat({ name, ... }, ":"))
    if name == "Hit" then
      T.check(BattleRoot.isPlaySkill, "a skill is playing")
      -- The camera was pushed two units along its view.
      T.near((camera.position - startPos).magnitude, 2, 1e-3, "the camera pull")
    end
  end
  root.AnimationFinish = function() finished = true end

  local mask = CutSceneUtility.GetScreenMask().sceneObject:GetComponent("engine.Image")
  local glow = engine.SceneObject.Find("BattleRoot/Character/Enemy_1/Rotation/Player/glow"):GetComponent("engine.Light")
  local maxMask, minGlow = 0, 1
  local watch = function()
    maxMask = math.max(maxMask, mask.color.a)
    minGlow = math.min(minGlow, glow.color.a)
  end
  T.onFrame(watch)

  root:StartCutScene(data, engine.Vector3.New(0, 0, 0))
  T.check(engine.SceneObject.Find("BattleRoot/Start_Camera") == nil, "the snapshot is inactive")
  T.waitUntil(function() return finished end, 300, "the skill finished")
  T.removeFrameHook(watch)

  T.seq(calls, { "start", "play 0", "play 1" })
  T.seq(events, { "Finale", "Hit:3:crit" })
  T.eq(maxMask, 1, "the mask showed opaque, whatever its colour's alpha")
  T.eq(minGlow, 0, "the defender faded out on the animation stage")
  T.eq(glow.color.a, 1, "and back in on the battle stage")
  T.check(not BattleRoot.isPlaySkill, "the skill is over")
  T.check(CutSceneUtility.GetAnimationRoot() == nil, "the animation stage is gone")
  T.eq(camera.parent.name, "CameraNode", "the camera is back on the battle stage")
  T.near(camera.localPosition.x, 0, 1e-5)
  T.near(camera.localPosition.z, 0, 1e-5)
  T.near(engine.Quaternion.Angle(camera.rotation, cameraRotation), 0, 1e-2, "the camera's snapshot rotation")
  T.eq(CutSceneUtility.getStartCamera(battle.transform), nil)
  T.eq(CutSceneUtility.getStartCameraCenter(battle.transform), nil)
  local player = engine.SceneObject.Find("BattleRoot/Character/Friend_1/Rotation/Player")
  T.check(player ~= nil, "the attacker is back in its slot")
  T.check(engine.SceneObject.Find("BattleRoot/Character/Enemy_1/Rotation/Player") ~= nil, "the defender too")
  T.eq(root.DATA, nil)
  T.eq(#CutSceneUtility.getCutScenePlayTmp():ToTable(), 0, "no cutscene object is left")
end)

T.test("script errors in the event function are reported and the skill goes on", function()
  root:clear()
  local data = engine.SceneObject.New("SkillData2"):AddComponent("CutSceneData")
  data.Attack = { camp(CampE.Friend, Pos.position1) }
  data.Attacked = { camp(CampE.Enemy, Pos.position1) }
  data.Cutscenes = { "strike" }
  root.CutscenePrefabs = { spawn("cutscenes/strike") }
  local finished = false
  root.eventFunc = function(name) error("boom in " .. name) end
  root.AnimationFinish = function() finished = true end
  root:StartCutScene(data, engine.Vector3.New(0, 0, 0))
  T.waitUntil(function() return finished end, 300, "the skill finished")
  T.check(T.takeLog("boom in Hit") ~= nil, "the error was logged")
  -- Events sent by name reach the function with their arguments after the name.
  local got
  root.eventFunc = function(...) got = { ... } end
  root:StartEvent("Direct", { "a", 2 })
  T.seq(got, { "Direct", "a", 2 })
  root:clear()
  T.eq(root.eventFunc, nil)
  root:StartEvent("Dropped", {})
end)

T.run()
