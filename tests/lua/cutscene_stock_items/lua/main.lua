-- A cutscene template with one stock item of every family, played from the scripts: the stage
-- while it plays, and the stage after the cutscene's revert at its end.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

local State = VOvuvevuz.CutsceneState

engine.Time.captureFramerate = 10  -- 0.1 s per frame

VOvuvevuz.DirectorRuntimeHelper.DirectorClass = VOvuvevuz.VOvuvevuzClass.Instance

local function child(object, path)
  local t = object.transform:Find(path)
  return t and t.sceneObject
end

-- The scenery the hide item fades: the animation stage's "Build" node and its hide list.
local function buildStage()
  local root = engine.SceneObject.New("AnimationRoot")
  root:AddComponent("AnimationRoot")
  local build = engine.SceneObject.New("Build")
  build.transform:SetParent(root.transform, false)
  local wall = engine.SceneObject.New("Wall")
  wall.transform:SetParent(build.transform, false)
  local image = wall:AddComponent("engine.Image")
  image.color = engine.Color.New(1, 1, 1, 0.8)
  local hide = build:AddComponent("HideNodes")
  hide.nodes = { wall }
  return root, image
end

T.test("every stock family acts while the cutscene plays and the revert restores the stage", function()
  local stage, wall = buildStage()
  local object = engine.Resources.Load("cutscenes/stock"):Instantiate()
  local cs = object:GetComponent("VOvuvevuz.Cutscene")
  if not T.check(cs ~= nil, "the template carries a Cutscene") then return end
  local clip = engine.AudioClip.Create("tone", 48000 * 2, 1, 48000)
  child(object, "Director/Audio/Voice"):GetComponent("engine.AudioSource").clip = clip
  child(object, "Director/Global/Beep"):GetComponent("VOvuvevuz.PlaySimpleAudioEvent").Clip = clip
  local hero = child(object, "Hero")
  local heroSource = hero:GetComponent("engine.AudioSource")
  heroSource.clip = clip
  local sparks = hero:GetComponent("engine.ParticleSystem")
  sparks:Stop()
  T.eq(sparks.isPlaying, false, "particles wait for their item")
  local prop = child(object, "Prop")
  local camera = child(object, "Shot Camera")
  local other = child(object, "Other"):GetComponent("VOvuvevuz.Cutscene")
  local voice = child(object, "Director/Audio/Voice"):GetComponent("engine.AudioSource")
  local overlay = child(object, "Director/Global/Fade"):GetComponent("VOvuvevuz.ScreenOverlay")
  if not T.check(overlay ~= nil, "the fade made its overlay on wake") then return end
  T.eq(overlay.enabled, false)

  local begun = {}
  child(object, "Director/Shots"):GetComponent("VOvuvevuz.ShotTrack").ShotBegins:Add(function(sender, e)
    table.insert(begun, e.shot.sceneObject.name)
  end)
  local otherFinished = 0
  other.CutsceneFinished:Add(function() otherFinished = otherFinished + 1 end)
  local cues = 0
  local listener = engine.Log.AddListener(function(level, text) if text == "stock cue" then cues = cues + 1 end end)
  local finished = false
  cs.CutsceneFinished:Add(function() finished = true end)

  cs:Play()
  T.waitUntil(function() return cs.State == State.Playing and cs.RunningTime >= 0.7 end, 40, "mid-play")
  -- Mid-play: every family has acted.
  T.near(wall.color.a, 0, 1e-6, "hidden: the scenery is faded out")
  T.eq(prop.activeSelf, false, "scene object switched off")
  T.eq(hero.transform.localPosition, engine.Vector3.New(1, 2, 3), "position")
  local forward = hero.transform.forward
  T.near(forward.x, 1, 1e-4, "transform: turned to look at the mark")
  T.eq(heroSource.isPlaying, true, "send-message: the actor's source got Play")
  T.eq(voice.isPlaying, true, "audio clip item playing")
  T.eq(sparks.isPlaying, true, "particle system played")
  T.check(engine.SceneObject.Find("One shot audio") ~= nil, "one-shot sound on a temporary source")
  T.eq(camera.activeSelf, true, "shot: its camera is on")
  T.seq(begun, { "Close Up" }, "ShotBegins with the shot")
  T.eq(other.hasBeenInitialized, true, "cutscene control: the other was played")
  T.eq(cues, 1, "log item")
  T.eq(overlay.enabled, true, "fade overlay on")
  T.check(overlay.color.a > 0 and overlay.color.a < 1, "fading to black")

  T.waitUntil(function() return finished end, 40, "the end")
  engine.Log.RemoveListener(listener)
  -- After the end: the revert and the tracks' stops put the stage back.
  T.eq(cs.State, State.Inactive)
  T.near(wall.color.a, 0.8, 1e-6, "the hidden scenery's colour restored")
  T.eq(prop.activeSelf, true, "the switched object restored")
  T.eq(hero.transform.localPosition, engine.Vector3.New(0, 0, 0), "the actor's position restored")
  T.near(hero.transform.forward.z, 1, 1e-4, "the actor's rotation restored")
  T.eq(camera.activeSelf, false, "the shot camera back to its state at initialization")
  T.eq(voice.isPlaying, false, "the audio track stopped its item")
  T.eq(overlay.enabled, false, "the fade overlay off")
  T.eq(otherFinished, 1, "the other cutscene played to its end once")
  engine.Object.Destroy(object)
  engine.Object.Destroy(stage)
end)

T.run()
