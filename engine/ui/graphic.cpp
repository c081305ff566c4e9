#include "engine/ui/graphic.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Graphic::Graphic() = default;
Graphic::~Graphic() = default;

std::shared_ptr<Material> Graphic::defaultGraphicMaterial() {
  // Built on first use and shared by all callers. The holder is allocated and never deleted, so
  // the material stays valid during static destruction.
  static auto* m = [] {
    auto* material = new std::shared_ptr<Material>(std::make_shared<Material>(Shader::Find("UI/Default")));
    (*material)->setName("Default UI Material");
    return material;
  }();
  return *m;
}

std::shared_ptr<Material> Graphic::defaultMaterial() const { return defaultGraphicMaterial(); }

std::shared_ptr<Material> Graphic::material() const { return material_ ? material_ : defaultMaterial(); }

void Graphic::setMaterial(std::shared_ptr<Material> material) {
  // The comparison goes through the virtual defaultMaterial(), so a subclass with its own default
  // is matched against that one.
  material_ = material == defaultMaterial() ? nullptr : std::move(material);
}

std::shared_ptr<Texture> Graphic::mainTexture() const { return Texture2D::whiteTexture(); }

Canvas* Graphic::canvas() const {
  // The search begins at this object, so a canvas beside the graphic wins over one above it.
  for (const Transform* t = transform(); t; t = t->parent()) {
    if (auto* c = t->sceneObject()->getComponent<Canvas>()) return c;
  }
  return nullptr;
}

RectTransform* Graphic::rectTransform() const {
  SceneObject* object = sceneObject();
  if (!object || !object->alive()) return nullptr;
  if (auto* rt = dynamic_cast<RectTransform*>(object->transform())) return rt;
  return object->addComponent<RectTransform>();
}

// Groups on the graphic's own object count too: a colour alpha of 0.8 under one group at 0.5 gives
// 0.4.
float Graphic::effectiveAlpha() const { return color_.a * CanvasGroup::GroupAlpha(*this); }

void Graphic::awake() { rectTransform(); }

// ---- Image ----

void Image::setFillAmount(float amount) { fillAmount_ = amount < 0 ? 0 : amount > 1 ? 1 : amount; }

std::shared_ptr<Texture> Image::mainTexture() const { return sprite_ ? sprite_ : Graphic::mainTexture(); }

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!sprite_ || !rt) return;
  // With the anchors together the parent adds nothing to the size, so sizeDelta is the size.
  // Stretched over a 400 wide parent, a 64 wide sprite would come out 464 wide.
  rt->setAnchorMax(rt->anchorMin());
  rt->setSizeDelta({static_cast<float>(sprite_->width()), static_cast<float>(sprite_->height())});
}

// ---- RawImage ----

std::shared_ptr<Texture> RawImage::mainTexture() const { return texture_ ? texture_ : Graphic::mainTexture(); }

void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!texture_ || !rt) return;
  rt->setAnchorMax(rt->anchorMin());
  // A 256 pixel wide texture with a uvRect width of 0.5 gives a width of 128.
  rt->setSizeDelta({static_cast<float>(texture_->width()) * uvRect_.width,
                    static_cast<float>(texture_->height()) * uvRect_.height});
}

// ---- Text ----

Text::Text() { setColor(Color(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f)); }

}  // namespace engine

#include "engine/ui/font.h"

namespace engine {

std::shared_ptr<Font> Text::font() const { return font_ ? font_ : Font::defaultFont(); }

std::shared_ptr<Texture> Text::mainTexture() const {
  // The glyphs come from the face of the label's style, so that face's atlas is the texture.
  auto f = font();
  if (f && fontStyle_ != FontStyle::Normal) {
    const bool bold = fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldAndItalic;
    const bool italic = fontStyle_ == FontStyle::Italic || fontStyle_ == FontStyle::BoldAndItalic;
    if (auto styled = Font::styled(f->name(), bold, italic)) f = styled;
  }
  return f ? std::static_pointer_cast<Texture>(f->atlas()) : Graphic::mainTexture();
}

}  // namespace engine
