#pragma once
// UI graphics: what a canvas draws. Drawing comes with the GL layer; this is the model.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace engine {

class Canvas;
class Font;
class RectTransform;

// Base of every UI graphic. Its object gets a rect in place of a plain transform when the
// graphic awakes (or when its rect is first asked for, on an object not yet active).
class Graphic : public Behaviour {
 public:
  ~Graphic() override;

  const Color& color() const { return color_; }
  void setColor(const Color& c) { color_ = c; }
  // The one set, or defaultMaterial() when none is.
  std::shared_ptr<Material> material() const;
  // Setting the default material (or null) goes back to following the default.
  void setMaterial(std::shared_ptr<Material> material);
  virtual std::shared_ptr<Material> defaultMaterial() const;
  // The texture it draws with; white when it has none.
  virtual std::shared_ptr<Texture> mainTexture() const;
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool v) { raycastTarget_ = v; }

  // The nearest canvas on this object or above it.
  Canvas* canvas() const;
  RectTransform* rectTransform() const;
  // color.a times the alpha of the canvas groups above.
  float effectiveAlpha() const;

  // Sizes the rect to the graphic's content, where it has one.
  virtual void SetNativeSize() {}

  void onAdded() override { rectTransform(); }
  void awake() override;

  // The material every UI graphic draws with unless given another: "UI/Default".
  static std::shared_ptr<Material> defaultGraphicMaterial();

 protected:
  Graphic();

 private:
  Color color_ = Color::white();
  std::shared_ptr<Material> material_;
  bool raycastTarget_ = true;
};

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

class Image : public Graphic {
 public:
  const std::shared_ptr<Texture>& sprite() const { return sprite_; }
  void setSprite(std::shared_ptr<Texture> sprite) { sprite_ = std::move(sprite); }
  ImageType type() const { return type_; }
  void setType(ImageType t) { type_ = t; }
  FillMethod fillMethod() const { return fillMethod_; }
  void setFillMethod(FillMethod m) { fillMethod_ = m; }
  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void setFillAmount(float amount);
  // Which edge or corner the fill starts from; its meaning depends on the fill method.
  int fillOrigin() const { return fillOrigin_; }
  void setFillOrigin(int origin) { fillOrigin_ = origin; }
  bool fillClockwise() const { return fillClockwise_; }
  void setFillClockwise(bool v) { fillClockwise_ = v; }
  bool fillCenter() const { return fillCenter_; }
  void setFillCenter(bool v) { fillCenter_ = v; }
  bool preserveAspect() const { return preserveAspect_; }
  void setPreserveAspect(bool v) { preserveAspect_ = v; }

  std::shared_ptr<Texture> mainTexture() const override;
  // The sprite's size in pixels, with the anchors drawn together at anchorMin.
  void SetNativeSize() override;

 private:
  std::shared_ptr<Texture> sprite_;
  ImageType type_ = ImageType::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  float fillAmount_ = 1.0f;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool fillCenter_ = true;
  bool preserveAspect_ = false;
};

class RawImage : public Graphic {
 public:
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
  // The part of the texture shown, in UV units.
  const Rect& uvRect() const { return uvRect_; }
  void setUvRect(const Rect& r) { uvRect_ = r; }

  std::shared_ptr<Texture> mainTexture() const override;
  // The shown part of the texture's size in pixels.
  void SetNativeSize() override;

 private:
  std::shared_ptr<Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

// A text label: drawn with FreeType glyphs of its font (DejaVuSans unless set; the bold and
// italic styles take the family's bold and oblique faces).
class Text : public Graphic {
 public:
  Text();

  // The font it draws with: the one set, else the default font.
  std::shared_ptr<Font> font() const;
  void setFont(std::shared_ptr<Font> font) { font_ = std::move(font); }
  // The atlas of its font.
  std::shared_ptr<Texture> mainTexture() const override;

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  // The same into the label's own buffer (text changed every frame, as typing does).
  void assignText(std::string_view text) { text_.assign(text); }
  int fontSize() const { return fontSize_; }
  void setFontSize(int size) { fontSize_ = size < 0 ? 0 : size; }
  FontStyle fontStyle() const { return fontStyle_; }
  void setFontStyle(FontStyle s) { fontStyle_ = s; }
  TextAnchor alignment() const { return alignment_; }
  void setAlignment(TextAnchor a) { alignment_ = a; }
  float lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(float s) { lineSpacing_ = s; }
  bool supportRichText() const { return supportRichText_; }
  void setSupportRichText(bool v) { supportRichText_ = v; }
  HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
  void setHorizontalOverflow(HorizontalWrapMode m) { horizontalOverflow_ = m; }
  VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
  void setVerticalOverflow(VerticalWrapMode m) { verticalOverflow_ = m; }
  bool resizeTextForBestFit() const { return resizeTextForBestFit_; }
  void setResizeTextForBestFit(bool v) { resizeTextForBestFit_ = v; }
  int resizeTextMinSize() const { return resizeTextMinSize_; }
  void setResizeTextMinSize(int size) { resizeTextMinSize_ = size; }
  int resizeTextMaxSize() const { return resizeTextMaxSize_; }
  void setResizeTextMaxSize(int size) { resizeTextMaxSize_ = size; }

 private:
  std::string text_;
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  float lineSpacing_ = 1.0f;
  bool supportRichText_ = true;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit_ = false;
  int resizeTextMinSize_ = 10;
  int resizeTextMaxSize_ = 40;
  std::shared_ptr<Font> font_;
};

}  // namespace engine
