#pragma once
// Registers the effect shaders of the render services under their names. Safe to call again.
namespace orvel {
void registerRenderShaders();
}  // namespace orvel
