-- The demo's scripts: a Lua class bound to a scene object through OrvelBehaviour, the host's
-- pause and quit handlers, the after-frame relay, a frame routine, a HUD banner faded and typed
-- in with tweens, sounds through the audio mixer, then a clean quit.

local host = engine.SceneObject.Find("OrvelEngine"):GetComponent("orvel.OrvelEngine")
print(string.format("demo: booted on %s, host %s", core_engine.os_type, tostring(host)))

-- Lua objects registered by id; the host relays every lifecycle event to this dispatcher.
local objects = {}
local names = { "awake", "start", "update", "late update", "fixed update", "enable", "disable", "destroy" }
function __orvel_behaviour__event__(code, id)
  local object = objects[id]
  if object and object.on then object:on(code) end
end

local Turret = {}
Turret.__index = Turret
function Turret.new(sceneObject, id)
  local self = setmetatable({ sceneObject = sceneObject, id = id, seen = {} }, Turret)
  objects[id] = self
  sceneObject:AddComponent("orvel.OrvelBehaviour"):BindClass("Turret", id)
  return self
end
function Turret:on(code)
  if code ~= 3 and code ~= 4 and code ~= 5 then
    print(string.format("demo: turret %d got %s (%d) at frame %d", self.id, names[code], code, engine.Time.frameCount))
  end
  if code == 3 then
    local t = self.sceneObject.transform
    t.localEulerAngles = t.localEulerAngles + engine.Vector3.New(0, 90 * engine.Time.deltaTime, 0)
  end
end

local turret = Turret.new(engine.SceneObject.Find("Turret"), 1)

host.on_pause = function(paused) print("demo: paused", paused) end
host.on_quit = function() print("demo: quitting after " .. engine.Time.frameCount .. " frames") end

local lateFrames = 0
tolua_orvel.LateUpdate = function() lateFrames = lateFrames + 1 end

-- The HUD banner fades in and types its title while the turret turns.
local banner = engine.SceneObject.Find("HUD/Banner")
local title = banner.transform:Find("Title").sceneObject:GetComponent("engine.Text")
MyExtensions.FadeTo(banner, 1, 0.4, function()
  print(string.format("demo: t=%.2f banner faded in (alpha %.2f)", engine.Time.time,
    banner:GetComponent("engine.Image").color.a))
end)
MyExtensions.DoText(title, "<b>Turret</b> online", 0.6, function()
  print(string.format("demo: t=%.2f title typed: %s", engine.Time.time, title.text))
end)
MyExtensions.DoMoveDeltaY(banner.transform, -120, 0.5, true)

local shotClip = engine.Resources.Load("sounds/shot")
local audio = AudioManager.Instance

engine.StartRoutine(function()
  for shot = 1, 3 do
    engine.WaitForSeconds(0.5)
    audio:PlaySe("shot", shotClip, 0.8, 1, function()
      print(string.format("demo: t=%.2f shot sound %d ended", engine.Time.time, shot))
    end)
    local barrel = turret.sceneObject.transform:Find("Barrel")
    print(string.format("demo: t=%.2f shot %d from %s facing %s", engine.Time.time, shot,
      tostring(barrel.position), tostring(turret.sceneObject.transform.forward)))
  end
  engine.WaitForSeconds(0.5)
  print(string.format("demo: banner at y=%.0f, after-frame relay ran %d times", banner.transform.anchoredPosition.y,
    lateFrames))
  engine.Application.Quit(0)
end)
