#pragma once
// The front door's scenes and screens: the start-up scene ("Startup": loading screen, consent
// window on first launch), the main menu's screens (built into the "Menu" scene), and the room
// code panel of the lobby.
namespace Content {

inline constexpr const char* kStartupSceneName = "Startup";

// Registers "Startup", which moves on to "Menu". Idempotent.
void RegisterStartupScene();
void BuildStartupScene();
// The main menu's canvas: tab bar, settings, host and friends pages, message line.
void BuildMenuScreens();
// The lobby's room code, copied by a click and shared by a long press.
void BuildRoomCodePanel();

}  // namespace Content
