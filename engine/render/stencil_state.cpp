#include "engine/render/stencil_state.h"

#include "engine/render/gl.h"
#include "engine/render/material.h"

namespace engine {

namespace {

int intOf(const Material& m, const char* name, int fallback) {
  const auto& floats = m.floats();
  auto it = floats.find(name);
  return it == floats.end() ? fallback : static_cast<int>(it->second);
}

GLenum glCompare(StencilCompare c) {
  switch (c) {
    case StencilCompare::Never: return GL_NEVER;
    case StencilCompare::Less: return GL_LESS;
    case StencilCompare::Equal: return GL_EQUAL;
    case StencilCompare::LessEqual: return GL_LEQUAL;
    case StencilCompare::Greater: return GL_GREATER;
    case StencilCompare::NotEqual: return GL_NOTEQUAL;
    case StencilCompare::GreaterEqual: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

GLenum glOp(StencilOp o) {
  switch (o) {
    case StencilOp::Zero: return GL_ZERO;
    case StencilOp::Replace: return GL_REPLACE;
    case StencilOp::IncrementSaturate: return GL_INCR;
    case StencilOp::DecrementSaturate: return GL_DECR;
    case StencilOp::Invert: return GL_INVERT;
    case StencilOp::IncrementWrap: return GL_INCR_WRAP;
    case StencilOp::DecrementWrap: return GL_DECR_WRAP;
    default: return GL_KEEP;
  }
}

}  // namespace

StencilState StencilState::of(const Material& m) {
  StencilState s;
  int compare = intOf(m, "_StencilComp", static_cast<int>(s.compare));
  // Numbers beyond the enum compare always, as an unset comparison does.
  s.compare = compare >= 0 && compare <= 8 ? static_cast<StencilCompare>(compare) : StencilCompare::Always;
  s.ref = intOf(m, "_Stencil", s.ref) & 255;
  int op = intOf(m, "_StencilOp", static_cast<int>(s.op));
  s.op = op >= 0 && op <= 7 ? static_cast<StencilOp>(op) : StencilOp::Keep;
  s.readMask = intOf(m, "_StencilReadMask", s.readMask) & 255;
  s.writeMask = intOf(m, "_StencilWriteMask", s.writeMask) & 255;
  s.colorMask = intOf(m, "_ColorMask", s.colorMask) & ColorWriteMask::All;
  return s;
}

StencilState StencilState::inside(int bits) {
  StencilState s;
  s.compare = StencilCompare::Equal;
  s.ref = bits & 255;
  s.readMask = bits & 255;
  s.writeMask = 0;
  return s;
}

bool StencilState::writes() const {
  return compare != StencilCompare::Disabled && op != StencilOp::Keep && writeMask != 0;
}

void StencilState::apply() const {
  const bool test = compare != StencilCompare::Disabled && (compare != StencilCompare::Always || writes());
  if (test) {
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(glCompare(compare), ref, static_cast<GLuint>(readMask));
    glStencilOp(GL_KEEP, GL_KEEP, glOp(op));
    glStencilMask(static_cast<GLuint>(writeMask));
  } else {
    glDisable(GL_STENCIL_TEST);
  }
  glColorMask((colorMask & ColorWriteMask::Red) != 0, (colorMask & ColorWriteMask::Green) != 0,
              (colorMask & ColorWriteMask::Blue) != 0, (colorMask & ColorWriteMask::Alpha) != 0);
}

void StencilState::reset() {
  glDisable(GL_STENCIL_TEST);
  glStencilMask(0xFF);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void StencilState::clearBits(int bits, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, width, height);
  glStencilMask(static_cast<GLuint>(bits & 255));
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  glStencilMask(0xFF);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace engine
