#pragma once
// The stencil and colour-write state a draw takes from its material's "_StencilComp",
// "_Stencil", "_StencilOp", "_StencilReadMask", "_StencilWriteMask" and "_ColorMask" (what
// "UI/Default" declares). Numbers follow the engine's enums below; a material without these
// values draws with the stencil off and every colour channel written.
namespace engine {

class Material;

// "_StencilComp": the reference (masked by the read mask) against the stored value.
enum class StencilCompare {
  Disabled = 0,
  Never = 1,
  Less = 2,
  Equal = 3,
  LessEqual = 4,
  Greater = 5,
  NotEqual = 6,
  GreaterEqual = 7,
  Always = 8,
};
// "_StencilOp": what a fragment that passes does to the stored value.
enum class StencilOp {
  Keep = 0,
  Zero = 1,
  Replace = 2,
  IncrementSaturate = 3,
  DecrementSaturate = 4,
  Invert = 5,
  IncrementWrap = 6,
  DecrementWrap = 7,
};
// "_ColorMask" bits.
namespace ColorWriteMask {
constexpr int Alpha = 1;
constexpr int Blue = 2;
constexpr int Green = 4;
constexpr int Red = 8;
constexpr int All = 15;
}  // namespace ColorWriteMask

struct StencilState {
  StencilCompare compare = StencilCompare::Always;
  int ref = 0;
  StencilOp op = StencilOp::Keep;
  int readMask = 255;
  int writeMask = 255;
  int colorMask = ColorWriteMask::All;

  // The material's values; missing ones keep the defaults above.
  static StencilState of(const Material& material);
  // Drawing only where the stored value's `bits` are all set (inside `bits` masks).
  static StencilState inside(int bits);

  // True when a draw with it can change the stencil.
  bool writes() const;
  bool operator==(const StencilState&) const = default;

  // Sets the GL state for the next draws (needs the GL context).
  void apply() const;
  // Back to no stencil test and every colour channel: what other draws expect.
  static void reset();
  // Zeroes `bits` of the stencil of the bound target, inside the rectangle (pixels), and leaves
  // the scissor test off.
  static void clearBits(int bits, int x, int y, int width, int height);
};

}  // namespace engine
