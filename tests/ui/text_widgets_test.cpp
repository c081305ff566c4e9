#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/ui/event_fixture.h"
#include "ui/text_widgets.h"

namespace orvel {
namespace {

using engine::RectTransform;
using engine::Vector2;

// Advances read straight from the DejaVu font file, to check the widgets against.
class RealFont {
 public:
  explicit RealFont(const char* file) {
    FT_Init_FreeType(&lib_);
    const std::string path = std::string("/usr/share/fonts/truetype/dejavu/") + file;
    if (FT_New_Face(lib_, path.c_str(), 0, &face_) != 0) face_ = nullptr;
  }
  ~RealFont() {
    if (face_) FT_Done_Face(face_);
    FT_Done_FreeType(lib_);
  }
  bool ok() const { return face_ != nullptr; }
  float advance(char32_t c, int size) {
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size));
    FT_Load_Char(face_, c, FT_LOAD_DEFAULT);
    return static_cast<float>(face_->glyph->advance.x) / 64.0f;
  }
  // The height of the glyph's bitmap.
  float height(char32_t c, int size) {
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size));
    FT_Load_Char(face_, c, FT_LOAD_RENDER);
    return static_cast<float>(face_->glyph->bitmap.rows);
  }
  float width(const std::u32string& s, int size) {
    float w = 0;
    for (char32_t c : s) w += advance(c, size);
    return w;
  }

 private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

class TextTest : public engine::ui_test::EventFixture {
 protected:
  void SetUp() override {
    EventFixture::SetUp();
    ASSERT_TRUE(regular.ok() && bold.ok()) << "the DejaVu fonts are needed (fonts-dejavu-core)";
  }
  template <class T = engine::Text>
  T* label(const std::string& name, float w, float h, int size, engine::Transform* parent = nullptr) {
    engine::SceneObject* o = world.createObject(name, parent ? parent : canvasObject->transform());
    auto* rt = o->addComponent<RectTransform>();
    rt->setSizeDelta({w, h});
    auto* t = o->addComponent<T>();
    t->setFontSize(size);
    return t;
  }
  RealFont regular{"DejaVuSans.ttf"};
  RealFont bold{"DejaVuSans-Bold.ttf"};
};

RectTransform* rectOf(engine::Component* c) { return dynamic_cast<RectTransform*>(c->transform()); }

TEST_F(TextTest, WidthsAreTheFontsAdvancesAtTheLabelsSizeAndStyle) {
  auto* t = label("L", 300, 40, 20);
  const std::string s = "Hello, world";
  const float plain = regular.width(text::decode(s), 20);
  EXPECT_GT(plain, 50);
  EXPECT_FLOAT_EQ(FontResMgr::GetWidth(t, s), plain);
  t->setFontStyle(engine::FontStyle::Bold);
  EXPECT_FLOAT_EQ(FontResMgr::GetWidth(t, s), bold.width(text::decode(s), 20));
  EXPECT_GT(FontResMgr::GetWidth(t, s), plain);
  // TextLength reads the size only.
  t->setText(s);
  auto* len = t->sceneObject()->addComponent<TextLength>();
  EXPECT_EQ(len->CalculateLengthOfText(), static_cast<int>(plain));
  rectOf(t)->setAnchoredPosition({10, 0});
  EXPECT_FLOAT_EQ(len->CalculateTextEndX(), 10 - 150 + plain);
  // The rich variant honours markup.
  auto* rich = label<RichText>("R", 300, 40, 20);
  EXPECT_FLOAT_EQ(FontResMgr::GetWidth(rich, "<b>ab</b><size=40>c</size>"),
                  bold.advance(U'a', 20) + bold.advance(U'b', 20) + regular.advance(U'c', 40));
  EXPECT_FLOAT_EQ(FontResMgr::GetWidth(rich, "a<unknown>"), regular.width(U"a<unknown>", 20));
}

TEST_F(TextTest, SubStringsCutWhereTheOverflowIsNoMoreThanTheRoomLeft) {
  auto* t = label("L", 300, 40, 30);
  const float a = regular.advance(U'a', 30);
  const std::string s = "aaaaa";
  EXPECT_EQ(FontResMgr::GetSubStringIndex(t, s, 2.5f * a), "aaa");   // overflow a/2, room a/2
  EXPECT_EQ(FontResMgr::GetSubStringIndex(t, s, 2.4f * a), "aa");    // overflow 0.6a, room 0.4a
  EXPECT_EQ(FontResMgr::GetSubString(t, s, 2.4f * a), "aaa");
  EXPECT_EQ(FontResMgr::GetSubStringIndex(t, s, 100 * a), s);
  EXPECT_EQ(FontResMgr::GetSubString(t, s, 100 * a), "");
  // Code points, not bytes.
  EXPECT_EQ(FontResMgr::GetSubStringIndex(t, "\xe4\xbd\xa0\xe5\xa5\xbd\xe5\x90\x97", regular.advance(U'\u4f60', 30) * 1.2f),
            "\xe4\xbd\xa0");
}

TEST_F(TextTest, GetHeightWrapsGreedily) {
  auto* t = label("L", 300, 40, 20);
  EXPECT_FLOAT_EQ(FontResMgr::GetHeight(t, "", 100), -1);
  const float h = regular.height(U'H', 20);
  const float a = regular.advance(U'H', 20);
  EXPECT_FLOAT_EQ(FontResMgr::GetHeight(t, "HHH", 10 * a), h);
  EXPECT_FLOAT_EQ(FontResMgr::GetHeight(t, "HHHHH", 2.5f * a), 3 * h);  // lines of 2, 2, 1
  auto* rich = label<RichText>("R", 300, 40, 20);
  EXPECT_GT(FontResMgr::GetHeight(rich, "HHHHH", 2.5f * a), 2.5f * text::lineHeight(*rich, 20));
}

TEST_F(TextTest, MarqueeScrollsOnlyTextWiderThanItsMask) {
  engine::SceneObject* box = world.createObject("Box", canvasObject->transform());
  auto* boxRect = box->addComponent<RectTransform>();
  box->addComponent<engine::RectMask2D>();
  auto* scroller = box->addComponent<TextScroller>();
  auto* t1 = label("T1", 10, 30, 20, box->transform());
  auto* t2 = label("T2", 10, 30, 20, box->transform());
  rectOf(t1)->setAnchoredPosition({40, 5});
  rectOf(t2)->setAnchoredPosition({40, 5});
  scroller->text1 = t1;
  scroller->text2 = t2;
  const std::string s = "A marquee text";
  const int w = static_cast<int>(regular.width(text::decode(s), 20));

  boxRect->setSizeDelta({static_cast<float>(w) + 50, 30});
  scroller->SetText(s);
  EXPECT_EQ(scroller->textLength, w);
  EXPECT_FALSE(scroller->needScroll);
  EXPECT_EQ(t2->text(), "");
  EXPECT_FLOAT_EQ(rectOf(t1)->anchoredPosition().x, 0);
  EXPECT_FLOAT_EQ(rectOf(t1)->rect().width, static_cast<float>(w));

  boxRect->setSizeDelta({static_cast<float>(w) - 50, 30});
  scroller->SetText(s);
  EXPECT_TRUE(scroller->needScroll);
  EXPECT_EQ(t2->text(), s);
  EXPECT_TRUE(engine::ui_test::near(rectOf(t2)->anchoredPosition(), {static_cast<float>(w) + 200, 5}));
  step(10);
  EXPECT_FLOAT_EQ(rectOf(t1)->anchoredPosition().x, -10);
  EXPECT_FLOAT_EQ(rectOf(t2)->anchoredPosition().x, static_cast<float>(w) + 190);
  // Once the first copy has passed its own width, it goes behind the second (placed before the
  // second moves that frame, so one step further behind).
  step(w);
  EXPECT_FLOAT_EQ(rectOf(t2)->anchoredPosition().x, 200 - 10);
  EXPECT_FLOAT_EQ(rectOf(t1)->anchoredPosition().x, 200 - 10 + static_cast<float>(w) + 200 + 1);
  EXPECT_FLOAT_EQ(rectOf(t1)->anchoredPosition().y, 5);
}

TEST_F(TextTest, MarqueeByLines) {
  engine::SceneObject* box = world.createObject("Box", canvasObject->transform());
  auto* boxRect = box->addComponent<RectTransform>();
  box->addComponent<engine::RectMask2D>();
  auto* scroller = box->addComponent<TextScroller>();
  auto* t1 = label("T1", 10, 30, 20, box->transform());
  auto* t2 = label("T2", 10, 30, 20, box->transform());
  scroller->text1 = t1;
  scroller->text2 = t2;
  const std::string s = "a longer text that runs over several lines of the box";
  const float measured = regular.width(text::decode(s), 20);
  const int lines = static_cast<int>(measured) / 180 + 1;
  ASSERT_GE(lines, 2);
  const int len = static_cast<int>(measured / static_cast<float>(lines));
  boxRect->setSizeDelta({static_cast<float>(len * lines) + 5, 30});
  scroller->SetTextLine(s);
  EXPECT_EQ(scroller->textLength, len);
  EXPECT_FALSE(scroller->needScroll);
  boxRect->setSizeDelta({static_cast<float>(len * lines) - 5, 30});
  scroller->SetTextLine(s);
  EXPECT_TRUE(scroller->needScroll);
}

TEST_F(TextTest, HorizonScrollerFillsItsMaskWhenTheTextFits) {
  engine::SceneObject* box = world.createObject("Box", canvasObject->transform());
  auto* boxRect = box->addComponent<RectTransform>();
  boxRect->setSizeDelta({400, 40});
  box->addComponent<engine::RectMask2D>();
  auto* scroller = box->addComponent<TextHorizonScroller>();
  EXPECT_FLOAT_EQ(scroller->deltaLength, 100);
  auto* t1 = label("T1", 10, 30, 20, box->transform());
  auto* t2 = label("T2", 10, 30, 20, box->transform());
  scroller->text1 = t1;
  scroller->text2 = t2;
  scroller->isRich = true;
  scroller->SetText("<b>short</b>");
  EXPECT_FALSE(scroller->needScroll);
  EXPECT_EQ(scroller->textLength, static_cast<int>(bold.width(U"short", 20)));
  EXPECT_TRUE(engine::ui_test::near(rectOf(t1)->rect().size(), {400, 40}));
}

TEST_F(TextTest, EllipsisCutsToTheVisibleCharacters) {
  auto* t = label("L", 200, 30, 20);
  auto* e = t->sceneObject()->addComponent<BeyondBoxEllipsis>();
  e->SetTextWithEllipsis("Fits");
  EXPECT_EQ(t->text(), "Fits");
  const std::string longText = "This sentence is far too long for its little box";
  e->SetTextWithEllipsis(longText);
  ASSERT_GE(t->text().size(), 4u);
  EXPECT_EQ(t->text().substr(t->text().size() - 3), "...");
  const std::string shown = t->text().substr(0, t->text().size() - 3);
  EXPECT_EQ(longText.substr(0, shown.size()), shown);
  // The shown part is the first line: it fits the width, and the next word would not.
  EXPECT_LE(regular.width(text::decode(shown), 20), 200);
  const size_t next = longText.find(' ', shown.size());
  EXPECT_GT(regular.width(text::decode(longText.substr(0, next)), 20), 200);
  // Overflowing vertically shows everything.
  t->setVerticalOverflow(engine::VerticalWrapMode::Overflow);
  e->SetTextWithEllipsis(longText);
  EXPECT_EQ(t->text(), longText);
}

TEST_F(TextTest, NoBreakSpacesKeepALineTogether) {
  auto* t = label("L", 60, 200, 20);
  auto* nb = t->sceneObject()->addComponent<NonBreakingSpaceTextComponent>();
  // Wide enough for "aa b" but not "aa bb".
  const float width = regular.width(U"aa b", 20) + 1;
  t->setText("aa bb");
  const auto before = text::layout(*t, text::parseRich(*t, t->text(), true), width, true);
  nb->SetMyText();
  EXPECT_EQ(t->text(), "aa\u00A0bb");
  const auto after = text::layout(*t, text::parseRich(*t, t->text(), true), width, true);
  ASSERT_EQ(before.size(), 2u);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(before[0].count, 3u);  // broken at the space: "aa "
  EXPECT_EQ(after[0].count, 4u);   // one word now, cut where it overflows: "aa b"
  t->setText("abc");
  nb->SetMyText();
  EXPECT_EQ(t->text(), "abc");
  EXPECT_EQ(NonBreakingSpaceTextComponent::no_breaking_space, "\xc2\xa0");
}

TEST_F(TextTest, LetterSpacingMovesEachQuadByItsIndex) {
  auto* t = label("L", 300, 40, 20);
  auto* spacing = t->sceneObject()->addComponent<TextSpacing>();
  spacing->_textSpacing = 4;
  auto plain = text::characterTriangles(*t, "abc", 0, 0, 300);
  ASSERT_EQ(plain.size(), 18u);
  // The glyphs sit at their pens: b's quad starts at a's advance plus its bearing.
  auto spaced = plain;
  spacing->ModifyMesh(spaced);
  for (size_t i = 0; i < spaced.size(); ++i) {
    EXPECT_FLOAT_EQ(spaced[i].position.x - plain[i].position.x, 4.0f * static_cast<float>(i / 6)) << i;
    EXPECT_FLOAT_EQ(spaced[i].position.y, plain[i].position.y);
  }
  // Across lines the index keeps counting.
  auto twoLines = text::characterTriangles(*t, "ab\ncd", 0, 0, 300);
  ASSERT_EQ(twoLines.size(), 30u);  // the line break has a quad of its own
  auto moved = twoLines;
  spacing->ModifyMesh(moved);
  EXPECT_FLOAT_EQ(moved[24].position.x - twoLines[24].position.x, 16);
  // A drawn label's mesh has four vertices per character quad.
  engine::UIMesh mesh;
  for (int q = 0; q < 3; ++q) {
    const float x = 10.0f * static_cast<float>(q);
    mesh.AddQuad({{{x, 0, 0}, {}, {}}, {{x, 10, 0}, {}, {}}, {{x + 8, 10, 0}, {}, {}}, {{x + 8, 0, 0}, {}, {}}});
  }
  spacing->ModifyMesh(mesh);
  EXPECT_FLOAT_EQ(mesh.vertices[0].position.x, 0);
  EXPECT_FLOAT_EQ(mesh.vertices[5].position.x, 10 + 4);   // b: 4 further right
  EXPECT_FLOAT_EQ(mesh.vertices[11].position.x, 28 + 8);  // c: 8 further right
  EXPECT_EQ(mesh.indices.size(), 18u);
  spacing->setEnabled(false);
  auto untouched = plain;
  spacing->ModifyMesh(untouched);
  EXPECT_FLOAT_EQ(untouched[17].position.x, plain[17].position.x);
}

TEST_F(TextTest, FontJumpCountsUpOverTwoSeconds) {
  auto* t = label("L", 300, 40, 20);
  auto* jump = t->sceneObject()->addComponent<FontJump>();
  jump->text = t;
  jump->type = 1;
  jump->Anim(100);
  EXPECT_EQ(t->text(), "+0");
  step(60);
  const int mid = std::stoi(t->text().substr(1));
  EXPECT_GT(mid, 0);
  EXPECT_LT(mid, 100);
  step(70);
  EXPECT_EQ(t->text(), "+100");
  jump->type = 0;
  jump->IncreaseAnim(100, 250);
  step(130);
  EXPECT_EQ(t->text(), "250");
}

TEST_F(TextTest, SpanHelpKeepsTheColourOfTheFirstActiveChildsGraphic) {
  engine::SceneObject* holder = world.createObject("Holder", canvasObject->transform());
  auto* help = holder->addComponent<SpanHelp>();
  help->color = engine::Color(1, 0, 0, 1);
  engine::SceneObject* hidden = world.createObject("Hidden", holder->transform());
  hidden->addComponent<engine::Image>();
  hidden->SetActive(false);
  engine::SceneObject* shown = world.createObject("Shown", holder->transform());
  auto* g = shown->addComponent<engine::Image>();
  step();
  EXPECT_EQ(help->span.get(), g);
  EXPECT_EQ(g->color(), engine::Color(1, 0, 0, 1));
  g->setColor(engine::Color::white());
  step();
  EXPECT_EQ(g->color(), engine::Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace orvel
