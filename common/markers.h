#pragma once
// Markers content authors put on templates to keep parts of a tree out of the alpha and colour
// helpers, or to cap the alpha they write. They have no behaviour of their own.
#include <string>

#include "engine/core/component.h"

namespace orvel {

class DontFade : public engine::Behaviour {
 public:
};

class DontColor : public engine::Behaviour {
 public:
};

class FadeToThisAlpha : public engine::Behaviour {
 public:
  float ToAlpha = 0;
  float GetFadeToAlpha() const { return ToAlpha; }
};

}  // namespace orvel
