-- Screen capture, the character render atlas and the stage camera components from the scripts.
package.path = "../common/?.lua;" .. package.path
local T = require("testlib")

local function readAll(path)
  local f = io.open(path, "rb")
  if not f then return nil end
  local s = f:read("*a")
  f:close()
  return s
end

local function be32(s, at)
  local a, b, c, d = s:byte(at, at + 3)
  return ((a * 256 + b) * 256 + c) * 256 + d
end

T.test("ScreenShot writes the rectangle as PNG and calls back", function()
  local shot = engine.SceneObject.New("shot"):AddComponent("ScreenShot")
  local base = os.tmpname()  -- made empty by tmpname: removed, the capture goes beside it
  os.remove(base)
  local path = base .. ".png"
  ScreenShot.CleanScreenShotFile(path)
  local order = {}
  shot:CaptureScreen2(engine.Rect.New(4, 6, 20, 10), path,
    function(p, sprite)
      table.insert(order, "done")
      T.eq(p, "")
      T.eq(sprite, nil)
    end,
    function() table.insert(order, "before") end)
  T.eq(ShareManager.shareImagePath, path, "the share image path")
  T.waitUntil(function() return #order == 2 end, 10, "the capture finished")
  T.seq(order, { "before", "done" })
  local bytes = readAll(path)
  T.check(bytes ~= nil, "the file exists")
  T.eq(bytes:sub(1, 8), "\137PNG\r\n\26\n", "PNG signature")
  T.eq(be32(bytes, 17), 20, "width")
  T.eq(be32(bytes, 21), 10, "height")
  ScreenShot.CleanScreenShotFile(path)
  T.eq(readAll(path), nil, "cleaned")
end)

T.test("AdjustCamera widens the view on a 4:3 screen unless cropping", function()
  local cam = engine.SceneObject.New("Perspective"):AddComponent("engine.Camera")
  cam.depth = -5
  local adjust = cam.sceneObject:AddComponent("AdjustCamera")
  T.eq(adjust.type, AdjustCamera.AdjustMode.Expand)
  T.waitFrames(1)
  T.near(cam.fieldOfView, 39.31, 0.02)
  adjust.type = AdjustCamera.AdjustMode.Crop
  T.waitFrames(1)
  T.near(cam.fieldOfView, 30, 1e-3)
end)

T.test("CameraMergeRender lays out characters on a page", function()
  local merge = CameraMergeRender.Instance
  T.check(MonoSingleton_CameraMergeRender.Instance == merge, "one singleton, two names")
  local function character(name)
    local go = engine.SceneObject.New(name)
    local controller = go:AddComponent("AddSortingLayers")  -- any behaviour stands for the controller
    local skel = engine.SceneObject.New(name .. "_skeleton")
    skel.transform:SetParent(go.transform, false)
    skel:AddComponent("engine.SkeletonAnimation")
    return controller
  end
  local bare = engine.SceneObject.New("bare"):AddComponent("AddSortingLayers")
  T.eq(merge:Add(bare, 8, false, 0.5, 0, 0), -1, "no skeleton")
  local ids = {}
  for i, size in ipairs({ 8, 8, 10 }) do ids[i] = merge:Add(character("c" .. i), size, false, 0.5, 0, 0) end
  local r = merge:GetRender(ids[1])
  T.check(r ~= nil and r.rt ~= nil, "rendered on demand")
  T.near(r.offsetX, 0.5 / 36, 1e-5)
  T.near(r.offsetY, 27 / 36, 1e-5)
  T.near(r.tilingX, 8 / 36, 1e-5)
  T.near(merge:GetRender(ids[3]).scale, 0.9, 1e-5)
  T.eq(merge.camera.orthographicSize, 18)
  T.eq(merge.renderIndex, 1)
  T.waitFrames(2)  -- the service's first after-frame refresh comes after its start
  T.eq(merge.renderIndex, 0, "the frame's refresh starts over")
  T.eq(merge:GetRender(ids[1]).rt ~= nil, true, "and renders again on demand")
  merge:Remove(ids[2])
  T.eq(merge:GetRender(ids[2]), nil)
  merge:clear()
end)

T.run()
