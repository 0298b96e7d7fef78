#pragma once
// The game's name as the engine shows and stores it: the window's title and the folder of its data
// under the platform's data home. The engine knows neither; the client hands both over at start-up.
namespace App {

inline constexpr const char* kWindowTitle = "Stowaway";
inline constexpr const char* kDataFolderName = "stowaway";

}  // namespace App
