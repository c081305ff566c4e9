#pragma once
// Named input buttons (scripts and the engine reach them as engine.Input). The platform (or a test, or the player) presses and releases them; a
// press or release made between frames counts for the next frame, one made inside a frame for
// that frame.
#include <string_view>

namespace engine::buttons {

void SetButton(std::string_view name, bool down);
bool GetButton(std::string_view name);
bool GetButtonDown(std::string_view name);
bool GetButtonUp(std::string_view name);
// Releases every button and forgets their edges (a new world, a lost focus).
void ResetButtons();

}  // namespace engine::buttons
