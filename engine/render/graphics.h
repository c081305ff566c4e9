#pragma once
// Drawing without a camera: blits, full-screen passes, read-back, and the frame's render step.
//
// The screen is an off-screen RGBA8 target of the application's screen size (there is no
// window on the machines this runs on). Each frame's render step clears it to black, draws the
// enabled cameras by depth, then the overlay passes (the UI), once any camera or overlay exists.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"
#include "engine/render/material_property_block.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"

namespace engine {

class World;

namespace Graphics {

// Draws `source` into `destination` (null: the screen) over the whole target: through `material`
// with "_MainTex" set to the source, or a plain copy without one.
void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination);
void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination,
          Material* material, int pass = -1);
// One draw sampling `source` at each offset (in source pixels): the material's shader reads the
// offsets, in UV units, as the vectors "_Tap0".."_Tap3" (x, y; unused ones are zero).
void BlitMultiTap(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination,
                  Material* material, const std::vector<Vector2>& offsets);

// One draw into the bound target.
struct DrawArgs {
  const Mesh* mesh = nullptr;
  // The sub-mesh drawn (clamped to the mesh's last).
  int subMesh = 0;
  Matrix4x4 model;
  Matrix4x4 viewProjection;
  const Material* material = nullptr;
  // Draws with this shader's program, the material's values (replacement rendering).
  const Shader* shaderOverride = nullptr;
  // Sampled as "_MainTex" in place of the material's (sprites, UI graphics, blits).
  const Texture* mainTexture = nullptr;
  // Ignore the material's "_MainTex" scale and offset (blits).
  bool identityST = false;
  // UI: no depth test or write whatever the shader says.
  bool noDepth = false;
  // A renderer's own values, read before the material's.
  const MaterialPropertyBlock* block = nullptr;
};
// False when nothing was drawn: no mesh, or the shader has no usable program (logged once).
bool draw(const DrawArgs& args);
// Draws a mesh with a material into the bound target with the given view-projection.
void DrawMeshNow(const Mesh& mesh, const Matrix4x4& model, const Matrix4x4& viewProjection, const Material& material,
                 const Shader* shaderOverride = nullptr);

// Binds a target for drawing: its framebuffer and the viewport (pixels). False without GL.
bool bindTarget(const std::shared_ptr<RenderTexture>& target);
bool bindTarget(const std::shared_ptr<RenderTexture>& target, int x, int y, int width, int height);
void clear(bool color, bool depth, const Color& background);
// Limits drawing to a rectangle of the bound target, in pixels; disabled when `enabled` is false.
void setClip(bool enabled, int x = 0, int y = 0, int width = 0, int height = 0);

// The screen's texture, sized to Application's screen; null without GL.
std::shared_ptr<RenderTexture> screen();
int targetWidth(const std::shared_ptr<RenderTexture>& target);
int targetHeight(const std::shared_ptr<RenderTexture>& target);

// The pixels of a target (null: the screen) as a new readable texture, rows from the bottom.
// Null, with `error` set, without GL.
std::shared_ptr<Texture2D> readPixels(const std::shared_ptr<RenderTexture>& target, std::string* error = nullptr);
// The screen as a PNG file; false with `error` set when it cannot be read or written.
bool saveScreenPNG(const std::filesystem::path& file, std::string* error = nullptr);

// One frame's render step, now. The world's frame runs it after the after-frame updates once
// a camera or overlay asked for it (ensureRenderStep).
void renderFrame();
void ensureRenderStep(World& world);
// Frames rendered so far (render steps that drew).
int renderedFrames();
// Off: render steps draw nothing (the rest of the frame runs as before), to measure a frame
// without the GL raster.
void setDrawing(bool enabled);
bool drawing();

// Passes drawn onto the screen after the cameras, in order of `order` (the UI adds one).
int addOverlayPass(int order, std::function<void()> pass);
void removeOverlayPass(int id);

}  // namespace Graphics

}  // namespace engine
