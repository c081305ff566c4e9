-- The demo: one battle, played by the game's scripts through the script API by name.
--
-- Two teams stand on the battle stage with head bars over them and music playing. Timers drive the
-- turns; each turn plays a skill through the battle root as cutscenes (the knight's skill moves
-- onto the animation stage and back), whose items cut and glide the camera, shake it, fade the
-- characters, flash the screen mask and call back here for portraits, sounds, animations and hits
-- (damage numbers, bars). When one team is down, the result goes to the local game server, the
-- server's verdict and leaderboard come back, and a result screen with a scrolling list opens.
--
-- Every notable event is one line of the account on stdout: "[  t.ttt s] what happened".
-- ORVEL_DEMO_SERVER names the game server (http://127.0.0.1:PORT); without it the demo plays
-- offline and keeps its result to itself.

local V2, V3, RGBA = engine.Vector2.New, engine.Vector3.New, engine.Color.New
local TimerInfo = DTimer.TimerInfo
local CampE, Pos = CutSceneData.CutSceneCamp, CutSceneData.CampPosition

local function say(fmt, ...)
  print(string.format("[%7.3f s] ", engine.Time.time) .. string.format(fmt, ...))
end

local W, H = engine.Screen.width, engine.Screen.height
local server = os.getenv("ORVEL_DEMO_SERVER")
if server == "" then server = nil end
say("orvel demo: booted on %s, screen %dx%d, %s", core_engine.os_type, W, H,
  server and ("game server " .. server) or "no game server (offline)")

-- Every step waits on game time; a demo that stops making progress ends with a clear exit code.
local WATCHDOG = 90
local finished = false
local function quit(code, why)
  if finished then return end
  finished = true
  say("demo over: %s (exit code %d)", why, code)
  engine.Application.Quit(code)
end

local function after(seconds, fn, name)
  local t = TimerInfo.New(seconds, function() fn() end, nil)
  t.RealTime = false
  t.EventName = name or "demo timer"
  t:Start()
  return t
end
after(WATCHDOG, function() quit(4, "timed out after " .. WATCHDOG .. " s of game time") end, "watchdog")

-- ---------------------------------------------------------------------------------------------
-- The stage

local battle = engine.SceneObject.Find("BattleRoot")
local root = battle:GetComponent("BattleRoot")
local mainCamera = engine.SceneObject.Find("BattleRoot/CameraNode/Main Camera"):GetComponent("engine.Camera")
local hudObject = engine.SceneObject.Find("HUD")
local hudCanvas = hudObject:GetComponent("engine.Canvas")
-- The HUD camera maps world units to screen pixels for the followers of the head bars.
local hudCameraObject = engine.SceneObject.Find("HudCamera")
hudCameraObject.transform.position = V3(W / 2, H / 2, -100)
local hudCamera = hudCameraObject:GetComponent("engine.Camera")
hudCamera.orthographicSize = H / 2
local numbersLayer = hudObject.transform:Find("Numbers")

ShakeManager.Instance.CanShake = true

local function load(path)
  local asset = engine.Resources.Load(path)
  if not asset then error("missing content: " .. path) end
  return asset
end

local clips = {}
for _, name in ipairs({ "march", "charge", "whoosh", "boom", "thud", "fanfare" }) do
  clips[name] = load("sounds/" .. name .. ".wav")
end
local audio = AudioManager.Instance

local function playSound(name)
  local clip = clips[name]
  if not clip then
    say("no sound named '%s'", tostring(name))
    return
  end
  audio:PlaySe(name, clip, 0.9, 1)
  say("sound '%s' (%.2f s)", name, clip.length)
end

-- The roster: who stands where. Hit points are the game's, kept here in the scripts.
local units = {
  { slot = "Friend_1", camp = CampE.Friend, pos = Pos.position1, name = "Knight", art = "knight", hp = 600 },
  { slot = "Friend_2", camp = CampE.Friend, pos = Pos.position2, name = "Mage", art = "mage", hp = 420 },
  { slot = "Enemy_1", camp = CampE.Enemy, pos = Pos.position1, name = "Goblin", art = "goblin", hp = 400 },
  { slot = "Enemy_2", camp = CampE.Enemy, pos = Pos.position2, name = "Brute", art = "brute", hp = 480 },
}
local bySlot = {}

local headBarTemplate = load("ui/headbar.json")
local unitTemplate = load("ui/unit.json")

-- A character as the game builds one: its "Model" carries the animator (the shared state machine)
-- and the AnimationControll, which makes the skeleton from its template, draws it into the render
-- atlas and shows the atlas cell on the model's plane ("Planebody"), stepping both by one clock.
local CELL = 4 -- the plane's side in world units
local FEET = 0.125 -- the skeleton's feet stand this far up the cell, so that a fall stays in it
local planeMesh = engine.Mesh.New()
local bottom, top = -FEET * CELL, (1 - FEET) * CELL
planeMesh.vertices = { V3(-CELL / 2, bottom, 0), V3(CELL / 2, bottom, 0), V3(CELL / 2, top, 0), V3(-CELL / 2, top, 0) }
planeMesh.uv = { V2(0, 0), V2(1, 0), V2(1, 1), V2(0, 1) }
planeMesh.triangles = { 0, 1, 2, 0, 2, 3 }
local controller = load("art/character.controller")
local actions = load("art/actions.txt")
local characterShader = engine.Shader.Find("Character")
if not characterShader then error("missing content: shaders/Character.shader") end

local function spawnUnit(u)
  local slot = battle.transform:Find("Character/" .. u.slot)
  local rotation = engine.SceneObject.New("Rotation")
  rotation.transform:SetParent(slot, false)
  local player = unitTemplate:Instantiate()
  player.name = "Player"
  player.transform:SetParent(rotation.transform, false)
  local model = player.transform:Find("Model").sceneObject
  model:AddComponent("engine.Animator").runtimeAnimatorController = controller
  local plane = engine.SceneObject.New("Planebody")
  plane.transform:SetParent(model.transform, false)
  plane:AddComponent("engine.MeshFilter").sharedMesh = planeMesh
  plane:AddComponent("engine.MeshRenderer").sharedMaterial = engine.Material.New(characterShader)
  local template = engine.SceneObject.New(u.art .. " skeleton")
  template:SetActive(false)
  template:AddComponent("engine.SkeletonAnimation").skeletonDataAsset = load("art/" .. u.art .. ".skeleton")
  local ctrl = model:AddComponent("AnimationControll")
  ctrl.SpineObj = template
  ctrl.actionInfo = actions
  ctrl.size = CELL
  ctrl.pivotY = FEET
  ctrl:Init({ attack_point = function() say("%s's blow lands", u.name) end })
  engine.Object.Destroy(template)
  ctrl:SetAnimation("idle@1", true, nil, 0, nil)
  local spine = ctrl.spine
  u.ctrl = ctrl
  u.spine = spine
  u.player = player
  u.maxHp = u.hp

  -- The head bar: built from its template by UHeadUI, kept over the unit by its follower.
  local prefab = headBarTemplate:Instantiate()
  local head = player:AddComponent("UHeadUI")
  head.headUIPrefab = prefab
  head.uiRootName = "Battle/Heads"
  head.sceneRoot = hudObject
  head.target = player.transform:Find("head")
  head.sceneCamera = mainCamera
  head.hudCamera = hudCamera
  head.sceneCanvas = hudCanvas
  local bar = head:Init()
  bar:SetActive(true)
  bar.transform:Find("Name").sceneObject:GetComponent("engine.Text").text = u.name
  engine.Object.Destroy(prefab)
  u.head = head
  bySlot[u.slot] = u
  say("%s joins the %s team at %s (%d HP, skeleton '%s', %d animations)", u.name,
    u.camp == CampE.Friend and "friend" or "enemy", u.slot, u.hp, u.art, spine.skeleton.data.animations.Count)
end

for _, u in ipairs(units) do spawnUnit(u) end

local banner = hudObject.transform:Find("Banner/Title").sceneObject:GetComponent("engine.Text")
local function announce(text)
  banner.text = ""
  MyExtensions.DoText(banner, text, 0.4)
end

audio:PlayBgm(false, "BGM_1", clips.march, 0.45, -1, nil, false)
say("music '%s' starts looping on the music channel", "march")
announce("Knight & Mage  vs  Goblin & Brute")

-- The shakes, the mask's flash and the characters' actions are the cutscene items' own work; the
-- account notes them as seen.
engine.StartRoutine(function()
  local shaking, flashing = false, false
  local screenMask = CutSceneUtility.GetScreenMask()
  local maskImage = screenMask and screenMask.sceneObject:GetComponent("engine.Image")
  while not finished do
    local s = ShakeManager.Instance.isShaking
    if s and not shaking then say("the camera shakes") end
    shaking = s
    local f = maskImage ~= nil and maskImage.color.a > 0.5
    if f and not flashing then say("the screen mask flashes") end
    flashing = f
    -- What each character's controller plays, as the cutscene items and the scripts switch it.
    for _, u in ipairs(units) do
      local action = u.ctrl:GetCurrentTriggerName()
      if action ~= u.action then
        if u.action then say("%s plays '%s'", u.name, action) end
        u.action = action
      end
    end
    engine.WaitFrame()
  end
end)

-- ---------------------------------------------------------------------------------------------
-- Hits: bars, damage numbers, animations

local digitTemplate = load("ui/digit.json")
local numberTemplate = load("ui/number.json")
local digitLabel = digitTemplate:Instantiate()
digitLabel.transform:SetParent(numbersLayer, false)
digitLabel:SetActive(false)

local function screenPoint(transform)
  local p = mainCamera:WorldToScreenPoint(transform.position)
  return V2(p.x - W / 2, p.y - H / 2)
end

local function showNumber(u, amount, crit)
  local holder = numberTemplate:Instantiate()
  holder.transform:SetParent(numbersLayer, false)
  holder.transform.anchoredPosition = screenPoint(u.player.transform:Find("center"))
  local entry = holder.transform:Find("Entry").sceneObject:GetComponent("UHudTextEntryCurves")
  entry:SetCurveKayframe(1, 0.9, 40)
  entry.onDelete = function() engine.Object.Destroy(holder) end
  digitLabel:SetActive(true)
  entry:SetCustomText(tostring(amount), nil, crit and 1.4 or 1, 0, 0, 0, nil, nil, digitLabel)
  digitLabel:SetActive(false)
  if crit then
    for i = 0, holder.transform:Find("Entry/Text").childCount - 1 do
      local label = holder.transform:Find("Entry/Text"):GetChild(i).sceneObject:GetComponent("engine.Text")
      label.color = RGBA(1, 0.35, 0.2, 1)
    end
  end
end

-- A one-shot action on a character's controller, back to idle when it completes (if still standing).
local function playAction(u, trigger, onDone)
  u.ctrl:SetAnimation(trigger, false, function()
    if onDone then onDone() end
    if u.hp > 0 then u.ctrl:SetAnimation("idle@1", true, nil, 0, nil) end
  end, 0, nil)
end

local totalDamage = 0
local function living(camp)
  local list = {}
  for _, u in ipairs(units) do
    if u.camp == camp and u.hp > 0 then list[#list + 1] = u end
  end
  return list
end

-- The fall plays when the cutscene says so; the fallen character is taken off the field after it.
local function defeat(u)
  if u.fallen then return end
  u.fallen = true
  say("%s is defeated", u.name)
  u.head:DestroyHeadUI()
  playAction(u, "dead@1", function()
    say("%s leaves the field", u.name)
    u.player:SetActive(false)
  end)
end

local function hit(u, amount, crit)
  if not u or u.hp <= 0 then return end
  amount = math.min(amount, u.hp)
  u.hp = u.hp - amount
  totalDamage = totalDamage + (u.camp == CampE.Enemy and amount or 0)
  u.head:HpChange(u.hp / u.maxHp)
  showNumber(u, amount, crit)
  say("%s takes %d%s, %d/%d HP left", u.name, amount, crit and " (critical)" or "", u.hp, u.maxHp)
  if u.hp > 0 then playAction(u, "damaged@1") end
end

-- ---------------------------------------------------------------------------------------------
-- Skills: a skill is a list of cutscene templates the battle root plays in turn

local portraitObject = hudObject.transform:Find("Portrait").sceneObject
local portraitImage = portraitObject:GetComponent("engine.RawImage")
local portraitLine = portraitObject.transform:Find("Line").sceneObject:GetComponent("engine.Text")

local current -- the skill being played: { attacker, targets, damage }

local handlers = {}
function handlers.Sound(name) playSound(name) end
-- The portrait item hands over its own id, then what to show: picture paths, animations,
-- positions and part tags; the same id comes back when it ends.
local portraitId
function handlers.LihuiStart(id, imgPaths, animations, positions, tags)
  local paths = imgPaths:ToTable()
  local who = tags:ToTable()[1] or "hero"
  local line = current.line or ""
  portraitId = id
  portraitImage.texture = load(paths[1]).texture
  say("portrait of the %s slides in from the %s: \"%s\"", who, positions:ToTable()[1] or "left", line)
  portraitObject:SetActive(true)
  local rect = portraitObject:GetComponent("engine.RectTransform")
  rect.anchoredPosition = V2(-320, 0)
  MyExtensions.DoMoveToX(rect, 0, 0.25)
  portraitLine.text = ""
  MyExtensions.DoText(portraitLine, line, 0.4)
end
function handlers.LihuiEnd(id)
  if id ~= portraitId then return end
  say("portrait leaves")
  local rect = portraitObject:GetComponent("engine.RectTransform")
  MyExtensions.DoMoveToX(rect, -340, 0.2):OnComplete(function() portraitObject:SetActive(false) end)
end

-- The cutscene's damage items hand over the share of the skill's damage that lands now; its death
-- item is the moment the fallen fall.
root.DamageStart = function(share)
  for i, u in ipairs(current.targets) do
    hit(u, math.floor((current.damage[i] or 0) * share + 0.5), current.crit[i])
  end
end
root.DeadStart = function()
  for _, u in ipairs(current.targets) do
    if u.hp <= 0 then defeat(u) end
  end
end

root.eventFunc = function(name, ...)
  local handler = handlers[name]
  if handler then handler(...) else say("unhandled cutscene event '%s'", tostring(name)) end
end

local function camp(u)
  local c = CutSceneData.Camp.New()
  c.camp = u.camp
  c.pos = u.pos
  return c
end

-- The staging service moves the camera onto the stage a cutscene plays on.
local function onAnimationStage(transform)
  local t = transform
  while t do
    if t.sceneObject:GetComponent("AnimationRoot") then return true end
    t = t.parent
  end
  return false
end

local skills = {
  Starfall = { cutscenes = { "starfall_charge", "starfall_strike" }, line = "Starfall!", crit = { true } },
  Strike = { cutscenes = { "strike" } },
}

local function playSkill(attacker, skillName, targets, damage, onDone)
  local skill = skills[skillName]
  current = { attacker = attacker, targets = targets, damage = damage, line = skill.line, crit = skill.crit or {} }
  local data = engine.SceneObject.New("SkillData"):AddComponent("CutSceneData")
  data.Attack = { camp(attacker) }
  local attacked = {}
  for i, u in ipairs(targets) do attacked[i] = camp(u) end
  data.Attacked = attacked
  data.Cutscenes = skill.cutscenes
  data.animationRoot = load("stages/animation.json")
  local prefabs = {}
  for i, name in ipairs(skill.cutscenes) do
    local cutscene = load("cutscenes/" .. name .. ".json"):Instantiate()
    -- The shakes of a cutscene move whatever its camera group names: the main camera.
    local group = cutscene.transform:Find("Camera Group")
    if group then
      group.sceneObject:GetComponent("VOvuvevuz.ActorTrackGroup").actor = mainCamera.transform
    end
    -- A cutscene for any attacker grips the attacker's slot by name.
    local placeholder = cutscene.transform:Find("___Attacker")
    if placeholder then
      placeholder.sceneObject:GetComponent("EditorNode").editorName = "___" .. attacker.slot
    end
    prefabs[i] = cutscene
  end
  root.CutscenePrefabs = prefabs
  root.AnimationStart = function()
    local names = {}
    for i, u in ipairs(targets) do names[i] = u.name end
    say("%s casts %s on %s (%d cutscenes)", attacker.name, skillName, table.concat(names, " and "), #prefabs)
  end
  root.PlayStart = function(i)
    local animation = onAnimationStage(mainCamera.transform)
    local stage = animation and "animation" or "battle"
    -- The animation stage is a world of its own: the cutscene hides the battle's scenery, the
    -- scripts send the bystanders out.
    local stageRoot = CutSceneUtility.GetAnimationRoot()
    if stageRoot then stageRoot.transform:Find("Backdrop").sceneObject:SetActive(animation) end
    for _, u in ipairs(units) do
      if u.hp > 0 and not onAnimationStage(u.player.transform) then
        u.player:SetActive(not animation)
        if u.head.head then u.head.head:SetActive(not animation) end
      end
    end
    say("cutscene %d/%d '%s' plays on the %s stage", i + 1, #prefabs, skill.cutscenes[i + 1], stage)
  end
  root.AnimationFinish = function()
    say("%s's %s is over; the camera is back on the %s", attacker.name, skillName,
      mainCamera.transform.parent.name)
    -- The battle root has taken the cutscene objects down; the skill's data is ours.
    engine.Object.Destroy(data.sceneObject)
    onDone()
  end
  root:StartCutScene(data, V3(0, 0, 0))
end

-- ---------------------------------------------------------------------------------------------
-- The end: upload the result, read the leaderboard, open the result screen

local function field(body, name)
  return body and body:match('"' .. name .. '":(%d+)')
end

local function openResults(title, rewards, rows, rank)
  local screen = load("ui/results.json"):Instantiate()
  screen.transform:SetParent(hudObject.transform, false)
  local rect = screen:GetComponent("engine.RectTransform")
  rect.sizeDelta = V2(W, H)
  rect.anchoredPosition = V2(0, 0)
  screen.transform:Find("Title").sceneObject:GetComponent("engine.Text").text = title
  screen.transform:Find("Rewards").sceneObject:GetComponent("engine.Text").text = rewards
  local group = screen:GetComponent("engine.CanvasGroup")
  engine.StartRoutine(function()
    for i = 1, 12 do
      group.alpha = i / 12
      engine.WaitFrame()
    end
  end)

  -- The list: a handful of row objects recycled over all the rows as the content scrolls.
  local content = screen.transform:Find("List/Content")
  local grid = content.sceneObject:GetComponent("EndlessScrollView")
  grid:Init()
  grid:SetContentSize(#rows)
  local rowTemplate = load("ui/row.json")
  local cells = {}
  local cellCount = math.min(grid.maxCount, #rows)
  for i = 1, cellCount do
    local cell = rowTemplate:Instantiate()
    cell.transform:SetParent(content, false)
    cells[i] = { object = cell, index = -1,
      rank = cell.transform:Find("Rank").sceneObject:GetComponent("engine.Text"),
      name = cell.transform:Find("Name").sceneObject:GetComponent("engine.Text"),
      score = cell.transform:Find("Score").sceneObject:GetComponent("engine.Text"),
      image = cell:GetComponent("engine.Image") }
  end
  local rowHeight = grid.CellSize.y + grid.SpacingSize.y
  local recycled = 0
  local function layout()
    local first = math.max(0, math.floor(content.anchoredPosition.y / rowHeight))
    for index = first, math.min(first + cellCount, #rows) - 1 do
      -- Row n always lands in cell n mod count: a row scrolled out hands its cell to the one coming in.
      local cell = cells[index % cellCount + 1]
      if cell.index ~= index then
        if cell.index >= 0 then recycled = recycled + 1 end
        cell.index = index
        grid:UpdateCellPosition(cell.object, index)
        local row = rows[index + 1]
        cell.rank.text = "#" .. (index + 1)
        cell.name.text = row.name
        cell.score.text = tostring(row.score)
        cell.image.color = row.name == "You" and RGBA(0.75, 0.45, 0.1, 0.95) or RGBA(0.2, 0.25, 0.45, 0.9)
      end
    end
  end
  layout()
  say("result screen opens: \"%s\", %d leaderboard rows in an endless scroll list of %d cells", title, #rows, cellCount)

  -- Scroll to the player's row, recycling the cells on the way.
  local scroll = screen.transform:Find("List").sceneObject:GetComponent("engine.ScrollRect")
  local viewHeight = screen.transform:Find("List").sceneObject:GetComponent("engine.RectTransform").sizeDelta.y
  local target = math.max(0, math.min((rank - 1) * rowHeight - viewHeight / 2 + rowHeight / 2,
    #rows * rowHeight - viewHeight))
  engine.StartRoutine(function()
    engine.WaitForSeconds(0.5)
    local steps = 40
    for i = 1, steps do
      local p = content.anchoredPosition
      content.anchoredPosition = V2(p.x, target * i / steps)
      layout()
      engine.WaitFrame()
    end
    say("the list scrolled to rank #%d (%d cell refills, normalized position %.2f)", rank, recycled,
      scroll.verticalNormalizedPosition)
    engine.WaitForSeconds(1.0)
    quit(0, "the battle is won and the result is on screen")
  end)
end

local function leaderboard(score, rank, rewards)
  local rows
  local function done()
    if not rows then
      rows = { { name = "You", score = score } }
      rank = 1
    end
    openResults("Victory!", "score " .. score .. "  ·  rank #" .. rank .. "  ·  " .. rewards, rows, rank)
  end
  if not server then return done() end
  HttpUtil.HttpGet(server .. "/leaderboard", "", 3000, function(code, body)
    if code ~= 200 then
      say("leaderboard request failed with code %s", tostring(code))
      return quit(3, "the game server did not answer")
    end
    rows = {}
    for name, s in body:gmatch('{"name":"(.-)","score":(%d+)}') do rows[#rows + 1] = { name = name, score = tonumber(s) } end
    for i, row in ipairs(rows) do
      if row.name == "You" then rank = i end
    end
    say("leaderboard: %d rows, you are #%d", #rows, rank)
    done()
  end)
end

local turn = 0
local function uploadResult()
  local post = string.format("battle=demo-1&winner=Friend&turns=%d&damage=%d", turn, totalDamage)
  if not server then
    say("offline: the result stays here (%s)", post)
    return leaderboard(totalDamage, 1, "offline")
  end
  say("uploading the battle result to %s/battle/result: %s", server, post)
  HttpUtil.HttpRequest(server .. "/battle/result", post, 3000, { ["X-Demo"] = "orvel" }, function(code, body)
    if code ~= 200 then
      say("the upload failed with code %s", tostring(code))
      return quit(3, "the game server did not take the result")
    end
    local score, rank = tonumber(field(body, "score")), tonumber(field(body, "rank"))
    local rewards = {}
    for r in (body:match('"rewards":%[(.-)%]') or ""):gmatch('"(.-)"') do rewards[#rewards + 1] = r end
    say("the server accepted the result: score %d, rank #%d, rewards: %s", score, rank, table.concat(rewards, ", "))
    leaderboard(score, rank, table.concat(rewards, ", "))
  end)
end

-- ---------------------------------------------------------------------------------------------
-- Turns

local plan = {
  { who = "Friend_1", skill = "Starfall", targets = { "Enemy_1", "Enemy_2" }, damage = { 400, 260 } },
  { who = "Enemy_2", skill = "Strike", targets = { "Friend_1" }, damage = { 150 } },
  { who = "Friend_2", skill = "Strike", targets = { "Enemy_2" }, damage = { 240 } },
}

local nextTurn
local function endTurn()
  if #living(CampE.Enemy) == 0 then
    announce("Victory!")
    say("victory after %d turns, %d damage dealt", turn, totalDamage)
    audio:StopBgm("BGM_1", false, 0.5)
    playSound("fanfare")
    after(0.8, uploadResult, "upload the result")
  elseif #living(CampE.Friend) == 0 then
    quit(5, "the friends lost")
  else
    after(0.6, nextTurn, "next turn")
  end
end

nextTurn = function()
  turn = turn + 1
  local step = plan[turn]
  if not step then return quit(6, "the plan ran out of turns") end
  local attacker = bySlot[step.who]
  local targets = {}
  for i, slot in ipairs(step.targets) do targets[i] = bySlot[slot] end
  say("turn %d: %s's move", turn, attacker.name)
  announce(string.format("Turn %d  ·  %s: %s", turn, attacker.name, step.skill))
  playSkill(attacker, step.skill, targets, step.damage, endTurn)
end

after(1.0, nextTurn, "first turn")
