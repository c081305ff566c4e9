// UI drawn through the real GL driver, read back from the screen.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/gl_context.h"
#include "engine/render/graphics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_mesh.h"
#include "tests/engine/ui/ui_pixels.h"

namespace engine {
namespace {

class UiDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GlContext::available()) << GlContext::error();
    Application::setScreenSize(64, 48);
    SceneObject* root = world.createObject("Canvas");
    canvas = root->addComponent<Canvas>();
  }

  template <class G>
  G* graphic(const char* name, Vector2 size, Vector2 position, Transform* parent = nullptr) {
    SceneObject* o = world.createObject(name, parent ? parent : canvas->transform());
    auto* rt = o->addComponent<RectTransform>();
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(position);
    return o->addComponent<G>();
  }

  std::shared_ptr<Texture2D> frame() { return ui_pixels::frame(world); }
  static Color32 px(const Texture2D& t, int x, int y) { return ui_pixels::px(t, x, y); }
  // The box of pixels whose red channel passes `threshold`.
  static Rect redBox(const Texture2D& t, int threshold = 128) { return ui_pixels::box(t, 0, threshold); }

  World world;
  Canvas* canvas = nullptr;
};

TEST_F(UiDrawTest, ImageFillsItsRect) {
  auto* image = graphic<Image>("red", {20, 10}, {10, 5});
  image->setColor(Color(1, 0, 0, 1));
  auto t = frame();
  // Centre (32 + 10, 24 + 5), 20 x 10.
  EXPECT_EQ(redBox(*t), Rect(32, 24, 20, 10));
  EXPECT_EQ(px(*t, 40, 28), Color32(255, 0, 0, 255));
}

TEST_F(UiDrawTest, LaterSiblingsDrawOverEarlierOnesAndGroupAlphaFades) {
  auto* under = graphic<Image>("under", {20, 20}, {0, 0});
  under->setColor(Color(0, 0, 1, 1));
  auto* over = graphic<Image>("over", {10, 10}, {0, 0});
  over->setColor(Color(1, 1, 1, 1));
  auto* group = over->sceneObject()->addComponent<CanvasGroup>();
  group->setAlpha(0.5f);
  auto t = frame();
  Color32 mid = px(*t, 32, 24);
  EXPECT_NEAR(mid.r, 128, 2);
  EXPECT_NEAR(mid.b, 255, 2);
  EXPECT_EQ(px(*t, 24, 24), Color32(0, 0, 255, 255));
}

TEST_F(UiDrawTest, FilledImagesDrawTheirFilledPart) {
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    Rect want;
  };
  const Case cases[] = {
      {FillMethod::Horizontal, 0, 0.5f, Rect(22, 14, 10, 20)},  // left half
      {FillMethod::Horizontal, 1, 0.25f, Rect(37, 14, 5, 20)},  // right quarter
      {FillMethod::Vertical, 0, 0.5f, Rect(22, 14, 20, 10)},    // bottom half
  };
  auto* image = graphic<Image>("fill", {20, 20}, {0, 0});
  image->setColor(Color(1, 0, 0, 1));
  image->setType(ImageType::Filled);
  for (const Case& c : cases) {
    image->setFillMethod(c.method);
    image->setFillOrigin(c.origin);
    image->setFillAmount(c.amount);
    auto t = frame();
    EXPECT_EQ(redBox(*t), c.want) << static_cast<int>(c.method) << " " << c.origin;
  }
  // Radial: half a turn clockwise from the bottom covers the left half.
  image->setFillMethod(FillMethod::Radial360);
  image->setFillOrigin(0);
  image->setFillAmount(0.5f);
  auto t = frame();
  EXPECT_GT(px(*t, 25, 24).r, 200);
  EXPECT_LT(px(*t, 38, 24).r, 50);
}

TEST_F(UiDrawTest, RawImageShowsItsUvRect) {
  auto tex = std::make_shared<Texture2D>(2, 1, TextureFormat::RGBA32, false);
  tex->SetPixel(0, 0, Color(1, 0, 0, 1));
  tex->SetPixel(1, 0, Color(0, 1, 0, 1));
  tex->Apply();
  tex->setFilterMode(FilterMode::Point);
  auto* raw = graphic<RawImage>("raw", {16, 16}, {0, 0});
  raw->setTexture(tex);
  auto t = frame();
  EXPECT_EQ(px(*t, 26, 24), Color32(255, 0, 0, 255));
  EXPECT_EQ(px(*t, 37, 24), Color32(0, 255, 0, 255));
  raw->setUvRect(Rect(0.5f, 0, 0.5f, 1));
  t = frame();
  EXPECT_EQ(px(*t, 26, 24), Color32(0, 255, 0, 255));
}

TEST_F(UiDrawTest, FontGivesGlyphMetricsFromDejaVu) {
  auto font = Font::Load("DejaVuSans");
  ASSERT_NE(font, nullptr);
  EXPECT_NE(font->path().find("DejaVuSans.ttf"), std::string::npos);
  EXPECT_EQ(Font::Load("Arial")->path(), font->path());
  EXPECT_GT(font->advance(U'M', 20), font->advance(U'i', 20));
  EXPECT_NEAR(font->advance(U'M', 40), 2 * font->advance(U'M', 20), 1.5f);
  EXPECT_NEAR(font->textWidth("Hi", 20), font->advance(U'H', 20) + font->advance(U'i', 20) +
                                             font->kerning(U'H', U'i', 20), 1e-4);
  EXPECT_GT(font->lineHeight(20), 20);
  EXPECT_GT(font->ascender(20), 0);
  EXPECT_LT(font->descender(20), 0);
  EXPECT_TRUE(font->hasGlyph(U'é'));
  const GlyphMetrics& g = font->glyph(U'H', 20);
  EXPECT_TRUE(g.inAtlas);
  EXPECT_GT(g.width, 5);
  EXPECT_GT(g.height, 10);
  EXPECT_NE(Font::styled("DejaVuSans", true, false)->path(), font->path());
  LogCapture log;
  EXPECT_EQ(Font::Load("NoSuchFont"), nullptr);
  EXPECT_EQ(Font::Load("../../../../etc/passwd"), nullptr);
  EXPECT_TRUE(log.contains("NoSuchFont"));
}

TEST_F(UiDrawTest, TextLabelDrawsItsGlyphsInsideItsRectByAlignment) {
  auto* label = graphic<Text>("label", {60, 30}, {0, 0});
  label->setText("HH");
  label->setFontSize(16);
  label->setColor(Color(1, 0, 0, 1));
  label->setAlignment(TextAnchor::UpperLeft);
  auto t = frame();
  Rect box = redBox(*t, 100);
  ASSERT_GT(box.width, 0);
  auto font = Font::defaultFont();
  // Rect: x 2..62, y 9..39. Upper left: the glyphs start at the left edge (plus the bearing) and
  // hang from the top by the ascender.
  const GlyphMetrics& h = font->glyph(U'H', 16);
  EXPECT_NEAR(box.x, 2 + h.bearingX, 1);
  EXPECT_NEAR(box.width, font->advance(U'H', 16) + h.width, 2);
  float baseline = 39 - std::round(font->ascender(16));
  EXPECT_NEAR(box.y + box.height, baseline + h.bearingY, 1);
  EXPECT_NEAR(box.y, baseline, 1);

  label->setAlignment(TextAnchor::LowerRight);
  t = frame();
  Rect right = redBox(*t, 100);
  EXPECT_NEAR(right.x + right.width, 62 - (font->advance(U'H', 16) - h.bearingX - h.width), 1.5);
  EXPECT_LT(right.y, box.y);
}

TEST_F(UiDrawTest, TextWrapsAtSpacesWithinItsWidth) {
  auto font = Font::defaultFont();
  Text* label = graphic<Text>("label", {40, 60}, {0, 0});
  label->setText("HI HI HI");
  label->setFontSize(12);
  auto lines = UiDraw::layoutText(*label, *font, 12, 0, 0, font->textWidth("HI HI", 12) + 1, 60);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, U"HI HI");
  EXPECT_EQ(lines[1].text, U"HI");
  EXPECT_NEAR(lines[0].origin.y - lines[1].origin.y, font->lineHeight(12), 1);
  label->setHorizontalOverflow(HorizontalWrapMode::Overflow);
  EXPECT_EQ(UiDraw::layoutText(*label, *font, 12, 0, 0, 10, 60).size(), 1u);
  EXPECT_EQ(UiDraw::stripRichText("<b>a</b><color=#ff0000>b</color> <x>"), "ab <x>");
}

// A styled label's glyphs are laid out from its style's face; they must be drawn from that face's
// atlas too, or they show whatever the regular atlas holds at those places.
TEST_F(UiDrawTest, BoldAndItalicLabelsDrawFromTheirFacesAtlas) {
  auto regular = Font::defaultFont();
  auto bold = Font::styled(regular->name(), true, false);
  auto italic = Font::styled(regular->name(), false, true);
  ASSERT_NE(bold, nullptr);
  ASSERT_NE(italic, nullptr);
  auto* label = graphic<Text>("label", {60, 30}, {0, 0});
  label->setText("HH");
  label->setFontSize(16);
  label->setColor(Color(1, 0, 0, 1));
  label->setAlignment(TextAnchor::UpperLeft);
  EXPECT_EQ(label->mainTexture(), regular->atlas());
  label->setFontStyle(FontStyle::Bold);
  EXPECT_EQ(label->mainTexture(), bold->atlas());
  EXPECT_NE(bold->atlas(), regular->atlas());
  auto t = frame();
  Rect box = redBox(*t, 100);
  const GlyphMetrics& h = bold->glyph(U'H', 16);
  ASSERT_GT(box.width, 0) << "the bold glyphs are drawn";
  EXPECT_NEAR(box.x, 2 + h.bearingX, 1);
  EXPECT_NEAR(box.width, bold->advance(U'H', 16) + h.width, 2);
  EXPECT_NEAR(box.height, h.height, 1);
  label->setFontStyle(FontStyle::Italic);
  EXPECT_EQ(label->mainTexture(), italic->atlas());
}

}  // namespace
}  // namespace engine

#include "engine/ui/mask.h"

namespace engine {
namespace {

TEST_F(UiDrawTest, MasksClipTheirChildrenToTheirRect) {
  auto* viewport = graphic<Image>("viewport", {20, 20}, {0, 0});
  viewport->setColor(Color(0, 0, 1, 1));
  auto* mask = viewport->sceneObject()->addComponent<Mask>();
  auto* content = graphic<Image>("content", {40, 10}, {0, 0}, viewport->transform());
  content->setColor(Color(1, 0, 0, 1));
  auto* after = graphic<Image>("after", {4, 4}, {-28, -20});  // a later sibling outside the mask
  after->setColor(Color(1, 0, 0, 1));
  auto t = frame();
  // Content clipped to x 22..41, y 19..28; the later sibling at x 2..5, y 2..5 is not clipped.
  EXPECT_EQ(redBox(*t), Rect(2, 2, 40, 27));
  EXPECT_EQ(px(*t, 23, 24), Color32(255, 0, 0, 255));
  EXPECT_EQ(px(*t, 20, 24).r, 0);  // outside the mask
  EXPECT_EQ(px(*t, 32, 32), Color32(0, 0, 255, 255));
  mask->setShowMaskGraphic(false);
  t = frame();
  EXPECT_EQ(px(*t, 32, 32).b, 0);
  EXPECT_EQ(px(*t, 40, 24), Color32(255, 0, 0, 255));
  EXPECT_EQ(px(*t, 43, 24).r, 0);
}

// A graphic with geometry of its own: the lower-left half of its rect, in its colour.
class HalfTriangle : public Graphic, public IMeshSource {
 public:
  bool empty = false;
  void PopulateMesh(UIMesh& mesh) override {
    mesh.Clear();
    if (empty) return;
    Rect r = rectTransform()->rect();
    Color32 c = color().toColor32();
    mesh.vertices = {{{r.xMin(), r.yMin(), 0}, c, {0, 0}}, {{r.xMin(), r.yMax(), 0}, c, {0, 1}},
                     {{r.xMax(), r.yMin(), 0}, c, {1, 0}}};
    mesh.indices = {0, 1, 2};
  }
};

// Moves every vertex of its object's graphic right by `dx` (local units).
class ShiftRight : public Behaviour, public IMeshModifier {
 public:
  float dx = 0;
  void ModifyMesh(UIMesh& mesh) override {
    for (auto& v : mesh.vertices) v.position.x += dx;
  }
};

TEST_F(UiDrawTest, GraphicsWithTheirOwnMeshDrawItAndModifiersReshapeIt) {
  auto* tri = graphic<HalfTriangle>("tri", {20, 20}, {0, 0});
  tri->setColor(Color(1, 0, 0, 1));
  auto t = frame();
  // The rect spans x 22..41, y 14..33 on the 64 x 48 screen; only its lower-left half is drawn.
  EXPECT_EQ(px(*t, 24, 16).r, 255) << "inside the triangle";
  EXPECT_EQ(px(*t, 39, 31).r, 0) << "the upper-right half of the rect stays clear";

  tri->empty = true;  // a raycast-only graphic: no geometry, nothing drawn
  t = frame();
  EXPECT_EQ(redBox(*t), Rect());

  // A modifier on a plain image moves what is drawn.
  auto* image = graphic<Image>("shifted", {10, 10}, {0, 0});
  image->setColor(Color(1, 0, 0, 1));
  image->sceneObject()->addComponent<ShiftRight>()->dx = 12;
  t = frame();
  EXPECT_EQ(redBox(*t), Rect(39, 19, 10, 10));
}

}  // namespace
}  // namespace engine
