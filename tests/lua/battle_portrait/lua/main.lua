-- Portrait, video, scenery and time-scale items of a cutscene template played through the battle
-- root: the portrait events reach the scripts' event function with their instance ids and
-- fields, the scenery is hidden and put back by the revert pass, and the time scale restored.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

engine.Time.captureFramerate = 20  -- 0.05 s per frame

local Camp, CampE, Pos = CutSceneData.Camp, CutSceneData.CutSceneCamp, CutSceneData.CampPosition

local function camp(side, pos)
  local c = Camp.New()
  c.camp = side
  c.pos = pos
  return c
end

local battle = engine.SceneObject.Find("BattleRoot")
local root = battle:GetComponent("BattleRoot")
local build = engine.SceneObject.Find("BattleRoot/Build")

T.test("portrait events reach the event function through the battle root", function()
  T.waitFrames(1)
  local data = engine.SceneObject.New("SkillData"):AddComponent("CutSceneData")
  data.Attack = { camp(CampE.Friend, Pos.position1) }
  data.Attacked = { camp(CampE.Enemy, Pos.position1) }
  data.Cutscenes = { "portrait" }
  local cutscene = engine.Resources.Load("cutscenes/portrait"):Instantiate()
  root.CutscenePrefabs = { cutscene }
  local heroId = cutscene.transform:Find("Director/Global/hero").sceneObject:GetInstanceID()
  local villainId = cutscene.transform:Find("Director/Global/villain").sceneObject:GetInstanceID()
  T.check(heroId ~= villainId, "two items, two ids")

  local events = {}
  local hiddenDuringPortrait, slowed = nil, nil
  local finished = false
  root.eventFunc = function(name, ...)
    local args = { ... }
    if name == "LihuiStart" and #args == 10 then
      T.eq(args[1], heroId, "the LiHui start carries its own id")
      T.seq(args[2]:ToTable(), { "lihui/hero" })
      T.seq(args[3]:ToTable(), { "idle" })
      T.seq(args[4]:ToTable(), { "left" })
      T.seq(args[5]:ToTable(), { "body" })
      T.seq(args[6]:ToTable(), { "hero_res" })
      T.near(args[7][0].x, 0.5, 1e-6, "anchor")
      T.near(args[8][0].y, 0.5, 1e-6, "pivot")
      T.eq(args[9].b, 1, "top colour")
      T.eq(args[10].r, 1, "bottom colour keeps its default red")
      table.insert(events, "start hero")
    elseif name == "LihuiStart" then
      T.eq(#args, 2)
      T.eq(args[1], villainId)
      local node = args[2]
      T.eq(node.sceneObject.name, "Parts", "the LiHuiNode of the item")
      T.seq(node.propertys:ToTable(), { "_MainTex", "" })
      T.seq(node.animators:ToTable(), { "villain_in", "" })
      T.eq(node.types[0], LiHuiNode.TargetType.Spine)
      hiddenDuringPortrait = not build.activeSelf
      table.insert(events, "start villain")
    elseif name == "LihuiEnd" then
      if args[1] == heroId then
        T.eq(#args, 4, "the LiHui end carries paths, tags and resources")
        T.seq(args[2]:ToTable(), { "lihui/hero" })
        T.seq(args[3]:ToTable(), { "body" })
        T.seq(args[4]:ToTable(), { "hero_res" })
        table.insert(events, "end hero")
      else
        T.eq(args[1], villainId)
        T.eq(#args, 1)
        table.insert(events, "end villain")
      end
    elseif name == "PlayVideo" then
      T.eq(#args, 0)
      slowed = engine.Time.timeScale
      table.insert(events, "video")
    else
      table.insert(events, name)
    end
  end
  root.AnimationFinish = function() finished = true end

  T.eq(engine.Time.timeScale, 1)
  local minScale = 1
  local watch = function() minScale = math.min(minScale, engine.Time.timeScale) end
  T.onFrame(watch)
  root:StartCutScene(data, engine.Vector3.New(0, 0, 0))
  T.waitUntil(function() return finished end, 300, "the skill finished")
  T.removeFrameHook(watch)

  -- The finishing revert pass stops every item, and a stop closes each portrait once more.
  T.seq(events, { "start hero", "start villain", "end hero", "end villain", "video", "end hero", "end villain" })
  T.eq(hiddenDuringPortrait, true, "the scenery was hidden")
  T.eq(minScale, 0.5, "the time scale item slowed the game")
  T.eq(slowed, 1, "and restored it at its end")
  T.eq(engine.Time.timeScale, 1)
  T.check(build.activeSelf, "the revert pass showed the scenery again")
end)

T.test("a 2D trigger relay calls its listeners with the other collider", function()
  local sensor = engine.SceneObject.New("sensor")
  sensor:AddComponent("engine.BoxCollider2D").isTrigger = true
  local relay = sensor:AddComponent("Trigger2DEvent")
  local seen = {}
  relay.onTriggerEnter2D:AddListener(function(other) table.insert(seen, "enter " .. other.sceneObject.name) end)
  relay.onTriggerExit2D:AddListener(function(other) table.insert(seen, "exit " .. other.sceneObject.name) end)
  local ball = engine.SceneObject.New("ball")
  ball.transform.position = engine.Vector3.New(10, 0, 0)
  ball:AddComponent("engine.CircleCollider2D")
  T.waitFrames(2)
  ball.transform.position = engine.Vector3.New(0.2, 0, 0)
  T.waitFrames(2)
  ball.transform.position = engine.Vector3.New(10, 0, 0)
  T.waitFrames(2)
  T.seq(seen, { "enter ball", "exit ball" })
  engine.Object.Destroy(sensor)
  engine.Object.Destroy(ball)
end)

T.run()
