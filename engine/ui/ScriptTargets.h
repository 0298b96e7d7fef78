#pragma once
// Lets input scripts name UI elements ("pointer click @Accept"): a named element is on screen when
// an active object of that name has a rectangle under a canvas, at least a pixel wide and high,
// whose centre is on the screen, with no canvas group above it hiding it (alpha 0).
#include <string_view>

namespace Engine::ScriptTargets {

// The centre of the named element in screen pixels (origin bottom-left); false when not on screen.
bool Resolve(std::string_view name, float& x, float& y);
// Installs Resolve as the input script's resolver (done when the UI's frame pass is installed).
void Install();

}  // namespace Engine::ScriptTargets
