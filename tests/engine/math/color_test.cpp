/*
 * Checks color arithmetic, text output and conversion between RGB, HSV, byte and sRGB forms. The
 * tests share no state. Conversions that pass through float math are compared within a tolerance,
 * simple arithmetic exactly, and several go there and back to show nothing is lost.
 */
#include "engine/math/color.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Color, HSVKnownValuesAndRoundTrip) {
  struct Case {
    Color rgb;
    float h, s, v;
  };
  // Hue is a fraction of a turn. For (1, 0, 0.5) red is largest, so (0 - 0.5) / 6 gives -1/12,
  // which wraps to 11/12. Grays have no hue and report 0.
  const Case cases[] = {
      {Color::red(), 0, 1, 1},
      {Color::green(), 1.0f / 3, 1, 1},
      {Color::blue(), 2.0f / 3, 1, 1},
      {Color(1, 0, 0.5f), 11.0f / 12, 1, 1},
      {Color(0.4f, 0.2f, 0.1f), 1.0f / 18, 0.75f, 0.4f},
      {Color::gray(), 0, 0, 0.5f},
      {Color::black(), 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Start outside the valid range, so an output left unwritten fails, even where 0 is expected.
    float h = -1, s = -1, v = -1;
    Color::RGBToHSV(c.rgb, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-5f) << c.rgb;
    EXPECT_NEAR(s, c.s, 1e-5f) << c.rgb;
    EXPECT_NEAR(v, c.v, 1e-5f) << c.rgb;
    EXPECT_TRUE(approximately(Color::HSVToRGB(h, s, v), c.rgb, 1e-5f)) << c.rgb;
  }
  // Hue wraps; the result is opaque whatever went in.
  EXPECT_TRUE(approximately(Color::HSVToRGB(4.0f / 3, 1, 1), Color::green(), 1e-5f));
  EXPECT_TRUE(approximately(Color::HSVToRGB(-2.0f / 3, 1, 1), Color::green(), 1e-5f));
}

TEST(Color, Color32ConversionRoundsAndClamps) {
  Color32 c = Color(1.0f, 0.5f, 0.2f, -0.3f);
  // 0.5 * 255 is 127.5 and rounds up to 128; the negative alpha clamps to 0.
  EXPECT_EQ(c, Color32(255, 128, 51, 0));
  // 0.499 and 0.501 of a byte step fall on either side of the rounding point; truncation would
  // make both 0.
  EXPECT_EQ(Color32(Color(2.0f, 0.001f, 0.499f / 255, 0.501f / 255)), Color32(255, 0, 0, 1));
  Color back = Color32(255, 0, 51, 128);
  EXPECT_TRUE(approximately(back, Color(1, 0, 0.2f, 128.0f / 255), 1e-6f));
  // Every byte survives the trip through a float channel.
  for (int i = 0; i < 256; ++i) {
    auto b = static_cast<std::uint8_t>(i);
    ASSERT_EQ(Color32(Color(Color32(b, b, b, b))), Color32(b, b, b, b)) << i;
  }
}

TEST(Color, ArithmeticLerpAndChannels) {
  EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 1) * Color(1, 0, 0.5f, 0.5f), Color(0.5f, 0, 0.25f, 0.5f));
  EXPECT_EQ(Color::white() - Color::red(), Color(0, 1, 1, 0));
  // Alpha takes part in the arithmetic and is not clamped: 1 + 0.5 gives 1.5.
  EXPECT_EQ(Color::black() + Color::blue() * 0.5f, Color(0, 0, 0.5f, 1.5f));
  EXPECT_EQ(Color::white() / 2, Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(Color::Lerp(Color::black(), Color::clear(), 0.5f), Color(0, 0, 0, 0.5f));
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 3), Color::white());
  // Alpha runs from 1 towards 0.5, so at t = 2 it reaches 0 while the other channels reach 1.
  EXPECT_EQ(Color::LerpUnclamped(Color::black(), Color::white() * 0.5f, 2), Color(1, 1, 1, 0));
  EXPECT_NEAR(Color::white().grayscale(), 1.0f, 1e-6f);
  EXPECT_NEAR(Color::red().grayscale(), 0.299f, 1e-6f);
  EXPECT_EQ(Color(0.2f, 0.7f, 0.4f).maxColorComponent(), 0.7f);
}

TEST(Color, SrgbCurves) {
  Color c(0.5f, 0.02f, 1.0f, 0.3f);
  Color lin = c.linear();
  EXPECT_NEAR(lin.r, 0.21404f, 1e-5f);
  EXPECT_NEAR(lin.g, 0.02f / 12.92f, 1e-7f);  // the straight segment near black
  EXPECT_NEAR(lin.b, 1.0f, 1e-6f);
  // Alpha is not a light intensity, so the curve leaves it as it is.
  EXPECT_EQ(lin.a, 0.3f);
  EXPECT_TRUE(approximately(lin.gamma(), c, 1e-5f));
}

TEST(Color, Text) {
  EXPECT_EQ(Color::red().toString(), "RGBA(1.000, 0.000, 0.000, 1.000)");
  EXPECT_EQ(Color(0.25f, 0.5f, 0.125f, 0).toString(), "RGBA(0.250, 0.500, 0.125, 0.000)");
  EXPECT_EQ(Color32(255, 0, 7, 128).toString(), "RGBA(255, 0, 7, 128)");
}

}  // namespace
}  // namespace engine
