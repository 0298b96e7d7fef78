/*
 * Colours a lamp red or green through its material, and reads the state back from the emission
 * colour, so no separate flag is kept.
 */
#include "src/minigames/WireLamp.h"

#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace GameWorld::Puzzles {

namespace {
const Engine::Color kRed(0.95f, 0.15f, 0.12f, 1.0f);
const Engine::Color kGreen(0.25f, 0.95f, 0.35f, 1.0f);
}  // namespace

void SetLamp(Engine::Renderer* lamp, bool green) {
  if (lamp == nullptr) return;
  const Engine::Material* current = lamp->sharedMaterial();
  // Works on a copy, so other renderers sharing the old material keep their colour.
  auto material = current != nullptr ? Engine::Material::Create(*current) : Engine::Material::Create("Unlit/Color");
  material->SetColor("_EmissionColor", green ? kGreen : kRed);
  material->set_color(green ? kGreen : kRed);
  lamp->set_sharedMaterial(material);
}

bool LampIsGreen(const Engine::Renderer* lamp) {
  if (lamp == nullptr || lamp->sharedMaterial() == nullptr) return false;
  const Engine::Color c = lamp->sharedMaterial()->GetColor("_EmissionColor");
  // Both limits lie between the two constants: green has g 0.95 and r 0.25, red the reverse order.
  return c.g > 0.5f && c.r < 0.5f;
}

}  // namespace GameWorld::Puzzles
