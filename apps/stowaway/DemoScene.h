#pragma once

namespace App {

// Registers the "Demo" scene: a floor, walls and a few walking beans, so the main loop has
// something real to run until the game's own scenes take over.
void RegisterDemoScene();

}  // namespace App
