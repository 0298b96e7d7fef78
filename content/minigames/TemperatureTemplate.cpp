// The temperature control: three vertical physical sliders with a marked target beside each and
// a lamp above that turns green while its slider sits on target.
#include <string>

#include "content/minigames/MinigameParts.h"
#include "content/minigames/MinigameTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Models.h"
#include "engine/render/Renderer.h"
#include "src/minigames/PhysicSlider.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/minigames/TemperatureControl.h"

namespace Content {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;
using namespace MinigameParts;

constexpr int kChannels = 3;
// Lowest and highest handle position. The travel is 3.1, and its middle lies at -0.05, slightly
// below the panel's centre.
constexpr float kLow = -1.6f;
constexpr float kHigh = 1.5f;

// Creates the camera first because each slider needs it, then builds one channel per slider. The
// panel ability's three lists for sliders, targets and lamps are matched by position, so each pass
// of the loop must add one entry to every list.
GameWorld::Puzzles::PuzzleCharacter* BuildTemperature(GameObject& root) {
  using namespace GameWorld::Puzzles;
  PlaceRoot(root, "Temperature control");
  Engine::Transform* at = root.transform();
  Backdrop(at, Vector2(5.6f, 4.8f));
  Engine::Camera* camera = PanelCamera(at, Vector2(6.0f, 5.2f));
  GameObject* game = Node(at, "Game", Vector3(0.0f));
  auto* panel = game->AddComponent<TemperatureControlSliders>();
  // The panel's own end lines use the same heights as the start and end points of the sliders.
  // Changing one without the other would put targets and handles on different scales.
  panel->downLine = Node(at, "Down", Vector3(0.0f, kLow, 0.0f))->transform();
  panel->upLine = Node(at, "Up", Vector3(0.0f, kHigh, 0.0f))->transform();
  for (int i = 0; i < kChannels; ++i) {
    // Subtracting 1 centres the three channels at x -1.6, 0 and 1.6. With another channel count
    // this offset has to change too.
    const float x = 1.6f * static_cast<float>(i - 1);
    GameObject* channel = Node(at, "Channel" + std::to_string(i), Vector3(x, 0.0f, 0.0f));
    // The scale: a cold-to-hot strip behind the track.
    Block(channel->transform(), "Cold", Vector3(0.16f, (kHigh - kLow) / 2.0f, 0.05f),
          Vector3(0.0f, kLow + (kHigh - kLow) * 0.25f, 0.3f), Color(0.25f, 0.5f, 0.95f, 1.0f));
    // Each half is 1.55 tall. The cold one is centred at -0.825 and the hot one at 0.725, so they
    // meet at -0.05 without a gap.
    Block(channel->transform(), "Hot", Vector3(0.16f, (kHigh - kLow) / 2.0f, 0.05f),
          Vector3(0.0f, kLow + (kHigh - kLow) * 0.75f, 0.3f), Color(0.95f, 0.4f, 0.2f, 1.0f));
    GameObject* from = Node(channel->transform(), "Start", Vector3(0.0f, kLow, 0.0f));
    GameObject* to = Node(channel->transform(), "End", Vector3(0.0f, kHigh, 0.0f));
    // Starts at the same point as the Start node, so the handle's first position agrees with the
    // low end of its travel.
    GameObject* knob = Block(channel->transform(), "Handle", Vector3(0.8f, 0.3f, 0.3f), Vector3(0.0f, kLow, -0.1f),
                             Color(0.85f, 0.87f, 0.9f, 1.0f));
    // Slightly larger than the visible handle of 0.8 by 0.3, so a press just beside it still hits.
    // It has to come before the slider's set-up, which fetches this collider from the knob.
    Collide(knob, Vector3(0.9f, 0.45f, 0.4f));
    auto* slider = channel->AddComponent<PhysicSlider>();
    // The handle is seen through the minigame's camera, so pointer positions have to be read
    // through that one and not the game's.
    slider->targetCamera = camera;
    slider->handle = knob->GetComponent<Engine::Collider>();
    slider->startPoint = from->transform();
    slider->endPoint = to->transform();
    // The slider sits on the channel, not on the handle, so moving the handle leaves the slider
    // and its two end points in place.
    panel->sliders.push_back(slider);
    // The target marker: a bright bar beside the track, moved to its height by the set-up.
    GameObject* marker = Piece(channel->transform(), "Target", Engine::Models::Box(Vector3(0.3f, 0.08f, 0.05f)),
                               Vector3(0.55f, 0.0f, 0.1f), Glow(Color(1.0f, 1.0f, 1.0f, 1.0f)));
    // Stored as a transform because the marker is still at height 0 here and has to be moved
    // later.
    panel->targetModel.push_back(marker->transform());
    // Lit with the panel's own wrong colour, so the lamp starts as not on target. It is centred at
    // 1.5 + 0.55 = 2.05, above the highest handle position.
    GameObject* lamp = Piece(channel->transform(), "Lamp", Engine::Models::Box(Vector3(0.4f, 0.25f, 0.1f)),
                             Vector3(0.0f, kHigh + 0.55f, 0.2f), Glow(panel->wrong));
    panel->lampModels.push_back(lamp->GetComponent<Engine::Renderer>());
  }
  StandardAbilities(root);
  return root.AddComponent<PuzzleCharacter>();
}

}  // namespace

const Engine::Template<GameWorld::Puzzles::PuzzleCharacter>& TemperatureTemplate() {
  // Built on first use and shared afterwards; BuildTemperature is handed over as the recipe and is
  // not run by this line itself.
  static const Engine::Template<GameWorld::Puzzles::PuzzleCharacter> panel("TemperatureControl", BuildTemperature);
  return panel;
}

}  // namespace Content
