#include "engine/ui/ui_draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scratch.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/graphics.h"
#include "engine/render/material_property_block.h"
#include "engine/render/stencil_state.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_mesh.h"

namespace engine::UiDraw {

namespace {

bool installed = false;

// Geometry of one graphic, in screen pixels.
struct Builder {
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<int> triangles;

  void quad(const Vector3 (&p)[4], const Vector2 (&t)[4], const Color& c) {
    int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 4; ++i) {
      vertices.push_back(p[i]);
      uv.push_back(t[i]);
      colors.push_back(c);
    }
    for (int i : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + i);
  }
  void vertex(const Vector3& p, const Vector2& t, const Color& c) {
    vertices.push_back(p);
    uv.push_back(t);
    colors.push_back(c);
  }
  void clear() {
    vertices.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
  }
};

Vector3 lerp3(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

// World corners (lower left, upper left, upper right, lower right) flattened onto the screen.
std::array<Vector3, 4> corners(const RectTransform& rt) {
  auto c = rt.GetWorldCorners();
  for (auto& v : c) v.z = 0;
  return c;
}

void buildQuad(Builder& b, const std::array<Vector3, 4>& c, const Rect& uv, const Color& color) {
  Vector3 p[4] = {c[0], c[1], c[2], c[3]};
  Vector2 t[4] = {{uv.x, uv.y}, {uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y + uv.height}, {uv.x + uv.width, uv.y}};
  b.quad(p, t, color);
}

// The point of the rect at (u, v) in 0..1 over its corners.
Vector3 at(const std::array<Vector3, 4>& c, float u, float v) {
  return lerp3(lerp3(c[0], c[3], u), lerp3(c[1], c[2], u), v);
}

void buildFilled(Builder& b, const Image& image, const std::array<Vector3, 4>& c, const Color& color) {
  float f = image.fillAmount();
  if (f <= 0) return;
  switch (image.fillMethod()) {
    case FillMethod::Horizontal:
    case FillMethod::Vertical: {
      bool horizontal = image.fillMethod() == FillMethod::Horizontal;
      bool fromEnd = image.fillOrigin() == 1;  // right / top
      float lo = fromEnd ? 1 - f : 0, hi = fromEnd ? 1 : f;
      float u0 = horizontal ? lo : 0, u1 = horizontal ? hi : 1, v0 = horizontal ? 0 : lo, v1 = horizontal ? 1 : hi;
      Vector3 p[4] = {at(c, u0, v0), at(c, u0, v1), at(c, u1, v1), at(c, u1, v0)};
      Vector2 t[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
      b.quad(p, t, color);
      return;
    }
    default: {
      // Radial fills: a fan from the centre (Radial360), a corner (Radial90) or an edge's
      // middle (Radial180), sweeping the filled angle from the origin side.
      float sweep = image.fillMethod() == FillMethod::Radial90    ? std::numbers::pi_v<float> / 2
                    : image.fillMethod() == FillMethod::Radial180 ? std::numbers::pi_v<float>
                                                                  : 2 * std::numbers::pi_v<float>;
      Vector2 centre{0.5f, 0.5f};
      float start = -std::numbers::pi_v<float> / 2;  // Radial360 origin 0: the bottom
      if (image.fillMethod() == FillMethod::Radial360) {
        start += static_cast<float>(image.fillOrigin() & 3) * std::numbers::pi_v<float> / 2;
      } else if (image.fillMethod() == FillMethod::Radial90) {
        centre = Vector2{0, 0};
        start = 0;
      } else {
        centre = Vector2{0.5f, 0};
        start = 0;
      }
      const int steps = 64;
      float total = sweep * f;
      float dir = image.fillClockwise() ? -1.0f : 1.0f;
      if (image.fillMethod() != FillMethod::Radial360 && image.fillClockwise()) start += sweep;
      int base = static_cast<int>(b.vertices.size());
      b.vertex(at(c, centre.x, centre.y), centre, color);
      int n = std::max(1, static_cast<int>(std::ceil(steps * f)));
      for (int i = 0; i <= n; ++i) {
        float a = start + dir * total * static_cast<float>(i) / static_cast<float>(n);
        Vector2 d{std::cos(a), std::sin(a)};
        // Where the ray from the centre leaves the unit square.
        float tx = d.x > 1e-6f ? (1 - centre.x) / d.x : d.x < -1e-6f ? -centre.x / d.x : 1e9f;
        float ty = d.y > 1e-6f ? (1 - centre.y) / d.y : d.y < -1e-6f ? -centre.y / d.y : 1e9f;
        float t = std::min(tx, ty);
        Vector2 q{centre.x + d.x * t, centre.y + d.y * t};
        b.vertex(at(c, q.x, q.y), q, color);
        if (i > 0) {
          int v = base + 1 + i;
          b.triangles.insert(b.triangles.end(), {base, v - 1, v});
        }
      }
      return;
    }
  }
}

void buildText(Builder& b, Text& text, const RectTransform& rt, const Color& color) {
  auto font = Font::styled(text.font() ? text.font()->name() : "",
                           text.fontStyle() == FontStyle::Bold || text.fontStyle() == FontStyle::BoldAndItalic,
                           text.fontStyle() == FontStyle::Italic || text.fontStyle() == FontStyle::BoldAndItalic);
  if (!font || text.text().empty()) return;
  Rect r = rt.rect();
  auto c = rt.GetWorldCorners();
  float scale = r.width > 0 ? std::hypot(c[3].x - c[0].x, c[3].y - c[0].y) / r.width : 1.0f;
  if (!(scale > 0)) scale = 1;
  // Glyphs are rasterised at the size they show on screen.
  int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize()) * scale)));
  Matrix4x4 toWorld = rt.localToWorldMatrix();
  Scratch<TextLayout> layout;
  layoutText(text, *font, pixelSize, r.x * scale, r.y * scale, r.width * scale, r.height * scale, *layout);
  for (size_t i = 0; i < layout->count; ++i) {
    const TextLine& line = layout->lines[i];
    float pen = line.origin.x;
    char32_t prev = 0;
    for (char32_t cp : line.text) {
      if (prev) pen += font->kerning(prev, cp, pixelSize);
      const GlyphMetrics& g = font->glyph(cp, pixelSize);
      if (g.inAtlas) {
        float x0 = (pen + g.bearingX) / scale, x1 = x0 + static_cast<float>(g.width) / scale;
        float y1 = (line.origin.y + g.bearingY) / scale, y0 = y1 - static_cast<float>(g.height) / scale;
        Vector3 p[4] = {toWorld.MultiplyPoint3x4({x0, y0, 0}), toWorld.MultiplyPoint3x4({x0, y1, 0}),
                        toWorld.MultiplyPoint3x4({x1, y1, 0}), toWorld.MultiplyPoint3x4({x1, y0, 0})};
        for (auto& v : p) v.z = 0;
        const Rect& u = g.uv;
        Vector2 t[4] = {{u.x, u.y}, {u.x, u.y + u.height}, {u.x + u.width, u.y + u.height}, {u.x + u.width, u.y}};
        b.quad(p, t, color);
      }
      pen += g.advance;
      prev = cp;
    }
  }
}

// Masks nest up to the stencil's 8 bits.
constexpr int kStencilBits = 8;

// How a graphic meets the stencil: the masks above it (inside them their bits are set), and
// whether it is a mask's own graphic, which writes the next bit.
struct StencilUse {
  int depth = 0;
  bool maskGraphic = false;
  bool showColor = true;
};

int insideBits(int depth) { return depth >= kStencilBits ? 255 : (1 << depth) - 1; }

StencilState stencilFor(const Material& material, const StencilUse& use) {
  StencilState s = StencilState::of(material);
  if (use.maskGraphic && use.depth < kStencilBits) {
    // Sets bit `depth` where its shape covers the masks above; inside them only.
    const int bit = 1 << use.depth;
    s.compare = use.depth == 0 ? StencilCompare::Always : StencilCompare::Equal;
    s.ref = bit | (bit - 1);
    s.op = StencilOp::Replace;
    s.readMask = use.depth == 0 ? 255 : bit - 1;
    s.writeMask = bit | (bit - 1);
    s.colorMask = use.showColor ? ColorWriteMask::All : 0;
    return s;
  }
  // A material that tests or writes the stencil itself (a hole's not-equal) draws as it says;
  // any other draws only inside the masks above it.
  const bool untouched =
      (s.compare == StencilCompare::Always || s.compare == StencilCompare::Disabled) && !s.writes();
  if (use.depth > 0 && untouched) {
    const int colorMask = s.colorMask;
    s = StencilState::inside(insideBits(use.depth));
    s.colorMask = colorMask;
  }
  return s;
}

// The screen pixels a draw may have touched.
struct Bounds {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false;
};

// Draws one graphic; `bounds`, when given, gets the box of its geometry (nothing drawn: none).
void drawGraphic(Graphic& g, const Matrix4x4& viewProjection, Mesh& scratch, const StencilUse& use,
                 Bounds* bounds = nullptr) {
  if (bounds) bounds->any = false;
  RectTransform* rt = g.rectTransform();
  if (!rt) return;
  Color color = g.color();
  color.a = g.effectiveAlpha();
  if (color.a <= 0) return;
  // Geometry is built every frame into buffers kept from the frames before.
  Scratch<Builder> built;
  Builder& b = *built;
  auto c = corners(*rt);
  std::shared_ptr<Texture> texture = g.mainTexture();
  const Matrix4x4 toWorld = rt->localToWorldMatrix();
  ScratchVector<IMeshModifier*> modifiers;
  for (const auto& comp : g.sceneObject()->components()) {
    auto* modifier = dynamic_cast<IMeshModifier*>(comp.get());
    if (modifier && comp->isActiveAndEnabled()) modifiers->push_back(modifier);
  }
  if (auto* source = dynamic_cast<IMeshSource*>(&g)) {
    // The graphic's own geometry, in its rect's local space, coloured by the graphic itself; the
    // group's alpha still applies.
    Scratch<UIMesh> built;
    UIMesh& mesh = *built;
    source->PopulateMesh(mesh);
    for (IMeshModifier* m : *modifiers) m->ModifyMesh(mesh);
    const float groupAlpha = g.color().a > 0 ? color.a / g.color().a : 1.0f;
    for (const UIVertex& v : mesh.vertices) {
      Vector3 p = toWorld.MultiplyPoint3x4(v.position);
      p.z = 0;
      Color vc(v.color);
      vc.a *= groupAlpha;
      b.vertex(p, v.uv0, vc);
    }
    for (int i : mesh.indices) {
      if (i >= 0 && static_cast<size_t>(i) < mesh.vertices.size()) b.triangles.push_back(i);
    }
    b.triangles.resize(b.triangles.size() / 3 * 3);
  } else {
    if (auto* text = dynamic_cast<Text*>(&g)) {
      buildText(b, *text, *rt, color);
    } else if (auto* raw = dynamic_cast<RawImage*>(&g)) {
      buildQuad(b, c, raw->uvRect(), color);
    } else if (auto* image = dynamic_cast<Image*>(&g); image && image->type() == ImageType::Filled) {
      buildFilled(b, *image, c, color);
    } else {
      buildQuad(b, c, Rect(0, 0, 1, 1), color);
    }
    if (!modifiers->empty()) {
      // Modifiers work in the rect's local space on the built geometry.
      const Matrix4x4 toLocal = toWorld.inverse();
      Scratch<UIMesh> built;
      UIMesh& mesh = *built;
      for (size_t i = 0; i < b.vertices.size(); ++i) {
        mesh.vertices.push_back({toLocal.MultiplyPoint3x4(b.vertices[i]), b.colors[i].toColor32(), b.uv[i]});
      }
      mesh.indices.assign(b.triangles.begin(), b.triangles.end());
      for (IMeshModifier* m : *modifiers) m->ModifyMesh(mesh);
      b.clear();
      for (const UIVertex& v : mesh.vertices) {
        Vector3 p = toWorld.MultiplyPoint3x4(v.position);
        p.z = 0;
        b.vertex(p, v.uv0, Color(v.color));
      }
      for (int i : mesh.indices) {
        if (i >= 0 && static_cast<size_t>(i) < mesh.vertices.size()) b.triangles.push_back(i);
      }
      b.triangles.resize(b.triangles.size() / 3 * 3);
    }
  }
  if (b.triangles.empty()) return;
  if (bounds) {
    Bounds box{b.vertices[0].x, b.vertices[0].y, b.vertices[0].x, b.vertices[0].y, true};
    for (const Vector3& v : b.vertices) {
      box.x0 = std::min(box.x0, v.x);
      box.y0 = std::min(box.y0, v.y);
      box.x1 = std::max(box.x1, v.x);
      box.y1 = std::max(box.y1, v.y);
    }
    *bounds = box;
  }
  scratch.Clear();
  scratch.assignVertices(b.vertices);
  scratch.assignUv(b.uv);
  scratch.assignColors(b.colors);
  scratch.assignTriangles(b.triangles);
  auto material = g.material();
  if (auto* modifier = dynamic_cast<IMaterialModifier*>(&g)) material = modifier->GetModifiedMaterial(material);
  if (!material) return;
  const StencilState stencil = stencilFor(*material, use);
  stencil.apply();
  Graphics::DrawArgs a;
  a.mesh = &scratch;
  a.viewProjection = viewProjection;
  a.material = material.get();
  a.mainTexture = texture.get();
  a.noDepth = true;
  if (stencil.writes()) {
    // What writes the stencil drops its transparent fragments: a round sprite masks round.
    static auto* clip = [] {
      auto* block = new MaterialPropertyBlock;
      block->SetFloat("_UseUIAlphaClip", 1);
      return block;
    }();
    a.block = clip;
  }
  Graphics::draw(a);
}

struct Clip {
  bool on = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

void applyClip(const Clip& clip) {
  if (!clip.on) {
    Graphics::setClip(false);
    return;
  }
  int x0 = static_cast<int>(std::lround(clip.x0)), y0 = static_cast<int>(std::lround(clip.y0));
  int x1 = static_cast<int>(std::lround(clip.x1)), y1 = static_cast<int>(std::lround(clip.y1));
  Graphics::setClip(true, x0, y0, x1 - x0, y1 - y0);
}

// The mask on an object that masks, if any.
Mask* maskingMask(const SceneObject& o) {
  for (const auto& c : o.components()) {
    if (auto* m = dynamic_cast<Mask*>(c.get()); m && m->MaskEnabled()) return m;
  }
  return nullptr;
}

struct Pass {
  Matrix4x4 viewProjection;
  Mesh* scratch = nullptr;
  int width = 1, height = 1;
  // The stencil holds zeros once the first mask of the pass cleared it.
  bool stencilClear = false;
};

void drawTree(Transform* t, Pass& pass, Clip clip, int depth) {
  SceneObject* o = t->sceneObject();
  if (!o->activeInHierarchy()) return;
  const Clip given = clip;
  Mask* mask = maskingMask(*o);
  Graphic* maskGraphic = mask ? mask->graphic() : nullptr;
  auto* rectMask = o->getComponent<RectMask2D>();
  const bool rectMasking = rectMask && rectMask->isActiveAndEnabled();
  if (mask && depth < kStencilBits && !pass.stencilClear) {
    StencilState::clearBits(255, 0, 0, pass.width, pass.height);
    pass.stencilClear = true;
    applyClip(given);
  } else if (mask && depth >= kStencilBits) {
    static bool warned = false;
    if (!warned) Log::warning("UI masks nest at most 8 deep; deeper ones do not mask");
    warned = true;
  }
  Bounds written;
  for (const auto& c : o->components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->isActiveAndEnabled()) continue;
    StencilUse use{depth, false, true};
    if (g == maskGraphic) {
      use.maskGraphic = true;
      use.showColor = mask->showMaskGraphic();
      drawGraphic(*g, pass.viewProjection, *pass.scratch, use, &written);
    } else {
      drawGraphic(*g, pass.viewProjection, *pass.scratch, use);
    }
  }
  if (rectMasking) {
    if (auto* rt = dynamic_cast<RectTransform*>(t)) {
      auto c = rt->GetWorldCorners();
      float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
      for (const auto& v : c) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
      }
      if (clip.on) {
        clip = {true, std::max(clip.x0, x0), std::max(clip.y0, y0), std::min(clip.x1, x1), std::min(clip.y1, y1)};
      } else {
        clip = {true, x0, y0, x1, y1};
      }
      applyClip(clip);
    }
  }
  const int childDepth = mask ? depth + 1 : depth;
  for (size_t i = 0; i < t->children().size(); ++i) drawTree(t->children()[i], pass, clip, childDepth);
  if (written.any && depth < kStencilBits) {
    // Later siblings see the stencil as it was: this mask's bit goes where its shape went.
    int x0 = std::max(0, static_cast<int>(std::floor(written.x0)) - 1);
    int y0 = std::max(0, static_cast<int>(std::floor(written.y0)) - 1);
    int x1 = std::min(pass.width, static_cast<int>(std::ceil(written.x1)) + 1);
    int y1 = std::min(pass.height, static_cast<int>(std::ceil(written.y1)) + 1);
    StencilState::clearBits(1 << depth, x0, y0, x1 - x0, y1 - y0);
  }
  // Later siblings draw with the clip this object was given.
  if (rectMasking || written.any) applyClip(given);
}

}  // namespace

std::string stripRichText(const std::string& s) {
  std::string out;
  stripRichText(s, out);
  return out;
}

void stripRichText(std::string_view s, std::string& out) {
  static const char* const tags[] = {"b", "i", "color", "size", "material", "quad"};
  out.clear();
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '<') {
      size_t close = s.find('>', i);
      if (close != std::string_view::npos) {
        std::string_view tag(s.data() + i + 1, close - i - 1);
        if (!tag.empty() && tag[0] == '/') tag.remove_prefix(1);
        std::string_view name = tag.substr(0, tag.find('='));
        bool known = false;
        for (const char* t : tags) known = known || name == t;
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    out.push_back(s[i++]);
  }
}

std::vector<TextLine> layoutText(const Text& text, Font& font, int size, float left, float bottom, float width,
                                 float height) {
  TextLayout layout;
  layoutText(text, font, size, left, bottom, width, height, layout);
  layout.lines.resize(layout.count);
  return std::move(layout.lines);
}

void layoutText(const Text& text, Font& font, int size, float left, float bottom, float width, float height,
                TextLayout& out) {
  out.count = 0;
  std::string_view content = text.text();
  if (text.supportRichText()) {
    stripRichText(content, out.content);
    content = out.content;
  }
  std::u32string& all = out.all;
  decodeUtf8(content, all);
  auto measure = [&](const std::u32string& s) {
    float w = 0;
    char32_t prev = 0;
    for (char32_t cp : s) {
      if (prev) w += font.kerning(prev, cp, size);
      w += font.advance(cp, size);
      prev = cp;
    }
    return w;
  };
  std::u32string& current = out.current;
  std::u32string& rest = out.rest;
  current.clear();
  // Lines are kept from earlier layouts (with their buffers); the first `count` are this one.
  auto flush = [&] {
    if (out.count == out.lines.size()) out.lines.emplace_back();
    TextLine& line = out.lines[out.count++];
    line.text.assign(current);
    line.width = measure(current);
    line.origin = Vector2();
    current.clear();
  };
  bool wrap = text.horizontalOverflow() == HorizontalWrapMode::Wrap;
  for (size_t i = 0; i < all.size(); ++i) {
    char32_t cp = all[i];
    if (cp == U'\n') {
      flush();
      continue;
    }
    current.push_back(cp);
    if (wrap && measure(current) > width && current.size() > 1) {
      // Break at the last space, or before this character.
      size_t space = current.find_last_of(U' ');
      if (space != std::u32string::npos && space > 0) {
        rest.assign(current, space + 1);
        current.resize(space);
      } else {
        rest.assign(current, current.size() - 1);
        current.pop_back();
      }
      flush();
      current.swap(rest);
    }
  }
  flush();
  float lineHeight = font.lineHeight(size) * text.lineSpacing();
  float ascender = font.ascender(size);
  if (text.verticalOverflow() == VerticalWrapMode::Truncate) {
    size_t fit = static_cast<size_t>(std::max(1.0f, std::floor((height + 0.5f) / lineHeight)));
    if (out.count > fit) out.count = fit;
  }
  float block = lineHeight * static_cast<float>(out.count);
  int anchor = static_cast<int>(text.alignment());
  int column = anchor % 3, row = anchor / 3;  // 0 upper, 1 middle, 2 lower
  float top = row == 0 ? bottom + height : row == 1 ? bottom + (height + block) / 2 : bottom + block;
  for (size_t i = 0; i < out.count; ++i) {
    TextLine& l = out.lines[i];
    float x = column == 0 ? left : column == 1 ? left + (width - l.width) / 2 : left + width - l.width;
    l.origin = Vector2(std::round(x), std::round(top - ascender - lineHeight * static_cast<float>(i)));
  }
}

void drawCanvases() {
  World* world = World::currentOrNull();
  if (!world) return;
  ScratchVector<Canvas*> found;
  std::vector<Canvas*>& canvases = *found;
  world->forEachObject([&](SceneObject& o) {
    if (!o.activeInHierarchy()) return true;
    if (auto* c = o.getComponent<Canvas>(); c && c->isActiveAndEnabled() && c->isRootCanvas() &&
                                            c->renderMode() != RenderMode::WorldSpace) {
      canvases.push_back(c);
    }
    return true;
  });
  if (canvases.empty()) return;
  // Stable by tree order without the buffer std::stable_sort would allocate: few canvases.
  for (size_t i = 1; i < canvases.size(); ++i) {
    for (size_t j = i; j > 0 && canvases[j]->sortingOrder() < canvases[j - 1]->sortingOrder(); --j) {
      std::swap(canvases[j], canvases[j - 1]);
    }
  }
  if (!Graphics::bindTarget(nullptr)) return;
  float w = static_cast<float>(std::max(1, Application::screenWidth()));
  float h = static_cast<float>(std::max(1, Application::screenHeight()));
  Matrix4x4 vp = Matrix4x4::Ortho(0, w, 0, h, -1, 1);
  static auto* scratch = new Mesh;
  Pass pass;
  pass.viewProjection = vp;
  pass.scratch = scratch;
  pass.width = Graphics::targetWidth(nullptr);
  pass.height = Graphics::targetHeight(nullptr);
  for (Canvas* c : canvases) drawTree(c->transform(), pass, Clip(), 0);
  Graphics::setClip(false);
  StencilState::reset();
}

void ensure() {
  World* world = World::currentOrNull();
  if (world) Graphics::ensureRenderStep(*world);
  if (installed) return;
  installed = true;
  // After the cameras (order 0); overlay canvases are on top of everything.
  Graphics::addOverlayPass(100, [] { drawCanvases(); });
}

}  // namespace engine::UiDraw
