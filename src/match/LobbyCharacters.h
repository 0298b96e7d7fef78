#pragma once
// Helpers over the live characters that the lobby needs without naming the character type.

namespace Gameplay {

// Destroys the object of every live character (leaving a room).
void DestroyAllCharacters();

}  // namespace Gameplay
