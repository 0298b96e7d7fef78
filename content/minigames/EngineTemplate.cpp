// Engine positioning: the engine hangs in the middle of the panel between two marks of its
// straight zone; a wide slider along the bottom of the screen turns it, a lever on the right of
// the panel follows the slider, and a small 2D view in the corner shows the engine's angle.
#include <cmath>

#include "content/minigames/MinigameParts.h"
#include "content/minigames/MinigameTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/Models.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "src/minigames/EnginePositioning.h"
#include "src/minigames/PuzzleCharacter.h"

namespace Content {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;
using namespace MinigameParts;

void Anchor(Engine::GameObject* object, const Vector2& anchor, const Vector2& at) {
  auto* rect = Engine::RectTransform::Of(object);
  rect->set_anchorMin(anchor);
  rect->set_anchorMax(anchor);
  rect->set_anchoredPosition(at);
}

GameWorld::Puzzles::PuzzleCharacter* BuildEngine(GameObject& root) {
  using namespace GameWorld::Puzzles;
  PlaceRoot(root, "Engine positioning");
  Engine::Transform* at = root.transform();
  Backdrop(at, Vector2(6.4f, 4.8f));
  PanelCamera(at, Vector2(6.8f, 5.2f));
  auto* ability = Node(at, "Game", Vector3(0.0f))->AddComponent<EngineSliderAbility>();

  // The straight zone's two marks, the engine hung from its pivot above.
  for (const float side : {-1.0f, 1.0f}) {
    GameObject* mark = Block(at, "ZoneMark", Vector3(0.05f, 2.6f, 0.05f), Vector3(0.0f), Color(0.9f, 0.9f, 0.9f, 1.0f));
    mark->transform()->set_localRotation(Engine::Quat::Euler(0.0f, 0.0f, side * ability->targetAngle));
    mark->transform()->set_localPosition(Vector3(-side * 1.3f * std::sin(ability->targetAngle * 0.017453293f),
                                                 1.2f - 1.3f * std::cos(ability->targetAngle * 0.017453293f), 0.3f));
  }
  GameObject* pivot = Node(at, "Engine", Vector3(0.0f, 1.2f, 0.0f));
  Block(pivot->transform(), "Body", Vector3(0.9f, 1.6f, 0.6f), Vector3(0.0f, -1.0f, 0.0f),
        Color(0.7f, 0.72f, 0.78f, 1.0f));
  GameObject* nozzle = Piece(pivot->transform(), "Nozzle", Engine::Models::Cylinder(0.35f, 0.5f),
                             Vector3(0.0f, -2.05f, 0.0f), Flat(Color(0.45f, 0.47f, 0.52f, 1.0f)));
  (void)nozzle;
  Block(pivot->transform(), "Mount", Vector3(0.3f, 0.4f, 0.3f), Vector3(0.0f), Color(0.3f, 0.32f, 0.36f, 1.0f));
  ability->modelEngine = pivot->transform();

  // The lever on the right follows the slider along a shallow arc.
  Block(at, "LeverTrack", Vector3(0.12f, 2.0f, 0.05f), Vector3(2.6f, 0.0f, 0.3f), Color(0.1f, 0.12f, 0.15f, 1.0f));
  GameObject* knob = Block(at, "Lever", Vector3(0.5f, 0.25f, 0.3f), Vector3(2.6f + 0.44f, 0.0f, 0.0f),
                           Color(0.95f, 0.75f, 0.2f, 1.0f));
  ability->modelSlider = knob->transform();
  ability->xCurve = [](float v) { return 0.44f - 0.15f * (2.0f * v - 1.0f) * (2.0f * v - 1.0f); };

  // The screen controls: the slider along the bottom and the 2D view in the top left corner.
  Engine::Canvas* canvas = Engine::DefaultControls::CreateCanvas("EngineCanvas", Vector2(1920.0f, 1080.0f), 0.5f, 20);
  canvas->transform()->SetParent(at, false);
  Engine::Slider* slider = Engine::DefaultControls::CreateSlider(canvas->transform(), Vector2(1000.0f, 80.0f));
  Anchor(slider->gameObject(), Vector2(0.5f, 0.0f), Vector2(0.0f, 110.0f));
  slider->set_value(0.1f);
  ability->slider = slider;
  Engine::Image* view = Engine::DefaultControls::CreateImage(canvas->transform(), "View",
                                                             Color(0.05f, 0.06f, 0.08f, 0.9f), Vector2(220.0f, 260.0f));
  Anchor(view->gameObject(), Vector2(0.0f, 1.0f), Vector2(160.0f, -170.0f));
  view->raycastTarget = false;
  Engine::Image* icon =
      Engine::DefaultControls::CreateImage(view->transform(), "EngineIcon", ability->wrong, Vector2(70.0f, 170.0f));
  icon->raycastTarget = false;
  ability->engine = icon;

  StandardAbilities(root);
  return root.AddComponent<PuzzleCharacter>();
}

}  // namespace

const Engine::Template<GameWorld::Puzzles::PuzzleCharacter>& EngineTemplate() {
  static const Engine::Template<GameWorld::Puzzles::PuzzleCharacter> engine("EnginePositioning", BuildEngine);
  return engine;
}

}  // namespace Content
