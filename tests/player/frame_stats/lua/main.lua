-- The player's frame statistics on a drawn scene (a camera over a sprite, a canvas with an image
-- and a label) whose scripts allocate every frame: they build a new label text, ask for a vector
-- and move the sprite. What that costs is the scripts' own; the frame around it allocates nothing.
local V3 = engine.Vector3.New

local sprite = engine.SceneObject.New("Sprite")
local texture = engine.Texture2D.New(4, 4)
for y = 0, 3 do for x = 0, 3 do texture:SetPixel(x, y, engine.Color.New(1, 0.5, 0, 1)) end end
texture:Apply()
sprite:AddComponent("engine.SpriteRenderer").sprite = texture
sprite.transform.localScale = V3(25, 25, 1)

local canvasObject = engine.SceneObject.New("Canvas")
canvasObject:AddComponent("engine.RectTransform")
canvasObject:AddComponent("engine.Canvas")

local function child(name, kind, w, h, x, y)
  local o = engine.SceneObject.New(name)
  local rect = o:AddComponent("engine.RectTransform")
  o.transform:SetParent(canvasObject.transform, false)
  rect.sizeDelta = engine.Vector2.New(w, h)
  rect.anchoredPosition = engine.Vector2.New(x, y)
  return o:AddComponent(kind)
end

child("Image", "engine.Image", 100, 40, -300, 200).color = engine.Color.New(0.2, 0.8, 0.2, 1)
local label = child("Label", "engine.Text", 400, 60, 0, -200)
label.fontSize = 20

local frame = 0
function OnFrame()
  frame = frame + 1
  -- The same length every frame: what the label draws needs no more room than the frame before.
  label.text = string.format("Frame %05d of the frame statistics, a label long enough for the heap", frame)
  sprite.transform.position = V3(math.sin(frame / 30), 0, 0)
end
