-- Rendering and the render services through the bound API: pixels are read back from the screen.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

local Mgr = PostProcessMgr

-- The screen as the last render step left it; tests wait a frame after changing the scene.
local function screen()
  local w, h = 64, 48
  local t = engine.Texture2D.New(w, h)
  engine.RenderTexture.active = nil
  t:ReadPixels(engine.Rect.New(0, 0, w, h), 0, 0)
  return t
end

local function rgb(c) return string.format("%d,%d,%d", math.floor(c.r * 255 + 0.5), math.floor(c.g * 255 + 0.5),
  math.floor(c.b * 255 + 0.5)) end

-- A square sprite of one colour, `units` wide (a 100-pixel sprite is one unit).
local function sprite(name, color, units, layer)
  local go = engine.SceneObject.New(name)
  local tex = engine.Texture2D.New(4, 4)
  for y = 0, 3 do for x = 0, 3 do tex:SetPixel(x, y, color) end end
  tex:Apply()
  local s = go:AddComponent("engine.SpriteRenderer")
  s.sprite = tex
  go.transform.localScale = engine.Vector3.New(25 * units, 25 * units, 1)
  if layer then go.layer = layer end
  return go
end

T.test("the main camera clears the screen to its background colour", function()
  local cam = engine.Camera.main
  T.check(cam ~= nil)
  T.waitFrames(1)
  T.eq(rgb(screen():GetPixel(3, 3)), "0,0,255")
  local p = cam:WorldToScreenPoint(engine.Vector3.New(1, 0.5, 0))
  T.near(p.x, 42, 1e-3)
  T.near(p.y, 29, 1e-3)
end)

T.test("a sprite draws where its camera projects it", function()
  local go = sprite("red", engine.Color.New(1, 0, 0, 1), 1)
  T.waitFrames(1)
  local t = screen()
  T.eq(rgb(t:GetPixel(32, 24)), "255,0,0")
  T.eq(rgb(t:GetPixel(20, 24)), "0,0,255")
  engine.Object.Destroy(go)
  T.waitFrames(1)
end)

T.test("OpenForLua(0) inverts the image until Close", function()
  local mgr = Mgr.Instance
  T.check(mgr.supports, "image effects supported")
  mgr:OpenForLua(2)
  T.eq(mgr.pp, nil, "2 is no effect")
  mgr:OpenForLua(Mgr.resultType.inverse)
  T.check(mgr.pp ~= nil)
  T.waitFrames(1)
  T.eq(rgb(screen():GetPixel(3, 3)), "255,255,0")
  mgr:Close(Mgr.resultType.inverse)
  T.waitFrames(2)
  T.eq(rgb(screen():GetPixel(3, 3)), "0,0,255")
  T.eq(engine.Camera.main.sceneObject:GetComponent("InversePP"), nil)
end)

T.test("Open(outline) outlines PostEffect objects from the second frame; Close removes its camera", function()
  local go = sprite("hero", engine.Color.New(0, 1, 0, 1), 1)
  MyExtensions.SetLayer(go, "PostEffect")
  local mgr = Mgr.Instance
  mgr:Open(Mgr.resultType.outline)
  mgr:Open(Mgr.resultType.outline)
  T.check(engine.SceneObject.Find("OutlineCamera") ~= nil, "its camera")
  T.eq(engine.Camera.main.sceneObject:GetComponents("OutlinePostProcess").Count, 1)
  T.waitFrames(1)
  T.eq(rgb(screen():GetPixel(26, 24)), "0,0,255", "first frame: a plain copy")
  T.waitFrames(1)
  local t = screen()
  T.eq(rgb(t:GetPixel(26, 24)), "255,0,0", "outlined")
  T.eq(rgb(t:GetPixel(32, 24)), "0,255,0", "inside")
  mgr:Close()
  T.waitFrames(2)
  T.eq(engine.SceneObject.Find("OutlineCamera"), nil)
  T.eq(rgb(screen():GetPixel(26, 24)), "0,0,255")
  engine.Object.Destroy(go)
end)

T.test("MapWorldChange drives the colour grading by segment", function()
  local cam = engine.Camera.main.sceneObject
  local lut = cam:AddComponent("LutImageEffect")
  local map = engine.SceneObject.New("Map_world")
  local change = map:AddComponent("MapWorldChange")
  change.effect = lut
  local a, b, c, d = engine.Texture2D.New(2, 2), engine.Texture2D.New(2, 2), engine.Texture2D.New(2, 2),
    engine.Texture2D.New(2, 2)
  change:AddMapWorldValue(a, b, engine.AnimationCurve.Linear(0, 0, 1, 1), 10)
  change:AddMapWorldValue(c, d, engine.AnimationCurve.Linear(0, 0, 1, 1), 20)
  change:AddMapWorldValue(a, nil, engine.AnimationCurve.Linear(0, 0, 1, 1), 5)
  T.eq(change.curves_Speed.Count, 2, "a segment without its earth texture is ignored")
  change:SetNowTime(1, 10)
  T.eq(lut.lutTexture, d)
  T.eq(lut.lutTextureNext, b)
  T.waitFrames(1)
  T.near(lut.lerpFactor, 0.5, 0.01)
  change:ChangeMapWorldValue(2, 1)
  T.eq(change.curves_Speed[1].speed, 20)
  engine.Object.Destroy(lut)
  engine.Object.Destroy(map)
end)

T.test("MaterialColor reads and writes the shader's colour property", function()
  local go = engine.SceneObject.New("particles")
  local r = go:AddComponent("engine.MeshRenderer")
  r.sharedMaterial = engine.Material.New(engine.Shader.Find("Particles/Alpha Blended"))
  local mc = go:AddComponent("MaterialColor")
  mc.Color = engine.Color.New(1, 0, 0, 1)
  T.eq(rgb(r.material:GetColor("_TintColor")), "255,0,0")
  engine.Object.Destroy(go)
end)

T.run()
