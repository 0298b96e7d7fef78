#pragma once
// A lamp of the wiring panel: red until its wire arrives, green after. The emission colour is
// what the lamp material's shader reads; the main colour is set too so the flat shaders show it.
namespace Engine {
class Renderer;
}

namespace GameWorld::Puzzles {

void SetLamp(Engine::Renderer* lamp, bool green);
bool LampIsGreen(const Engine::Renderer* lamp);

}  // namespace GameWorld::Puzzles
