// The emergency button: a big red button on a round base in a dark panel, under a glass cap
// hinged along its top edge, with the line of text at the bottom of the screen and the close
// control in the corner. The shut cap's collider stands in front of the button.
#include <string>

#include "content/minigames/MinigameTemplates.h"
#include "content/minigames/PuzzleSceneParts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Models.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/minigames/CooldownAbility.h"
#include "src/minigames/EmergencyPuzzle.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/minigames/PuzzleStandardAbilities.h"

namespace Content {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;
using GameWorld::Puzzles::kPuzzleLayer;

// Makes a new material on each call, so recolouring one part leaves the others alone. The caller
// picks the shader: the cap needs the transparent one for its 0.35 alpha to count.
std::shared_ptr<Engine::Material> Material(const char* shader, const Color& colour) {
  auto material = Engine::Material::Create(shader);
  material->set_color(colour);
  return material;
}

// The position is local to the parent, so a child of the hinge is placed from the hinge and not
// from the root. The layer is set on each object here, which keeps the parts on the layer the
// puzzle works with.
GameObject* Node(Engine::Transform* parent, const std::string& name, const Vector3& at) {
  GameObject* object = GameObject::Create(name, parent);
  object->set_layer(kPuzzleLayer);
  object->transform()->set_localPosition(at);
  return object;
}

// Gives an object its looks only. Whatever has to be hit by a ray gets its collider separately, as
// the cap does.
GameObject* Piece(Engine::Transform* parent, const std::string& name, std::shared_ptr<Engine::Mesh> mesh,
                  const Vector3& at, std::shared_ptr<Engine::Material> material) {
  GameObject* object = Node(parent, name, at);
  object->AddComponent<Engine::MeshFilter>()->set_sharedMesh(std::move(mesh));
  object->AddComponent<Engine::MeshRenderer>()->set_sharedMaterial(std::move(material));
  return object;
}

// With anchors spread over the full width, the x size is a difference from the canvas width: -360
// leaves 180 units free on each side, -120 leaves 60.
Engine::Text* ScreenText(Engine::Transform* canvas, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                         Vector2 position, Vector2 size, int fontSize) {
  GameObject* go = GameObject::Create(name, canvas);
  Engine::RectTransform::Of(go)->Set(anchorMin, anchorMax, Vector2(0.5f), position, size);
  auto* text = go->AddComponent<Engine::Text>();
  text->set_fontSize(fontSize);
  text->set_alignment(Engine::TextAnchor::MiddleCenter);
  text->set_wrap(true);
  text->set_color(Color::white);
  // Text must not catch the pointer, or it would block what lies behind it.
  text->raycastTarget = false;
  return text;
}

GameWorld::Puzzles::PuzzleCharacter* BuildEmergency(GameObject& root) {
  using namespace GameWorld::Puzzles;
  root.set_name("EmergencyButton");
  root.set_layer(kPuzzleLayer);
  Engine::Transform* at = root.transform();
  at->set_position(Vector3(0.0f, kPuzzleDepth, 0.0f));

  // Depth grows away from the camera, and the parts are stacked to touch: the base fills z 0.05 to
  // 0.35, the panel 0.35 to 0.55, the frame 0.55 to 0.65. Changing one thickness means moving its
  // neighbours.
  Piece(at, "Panel", Engine::Models::Box(Vector3(5.0f, 4.2f, 0.2f)), Vector3(0.0f, 0.0f, 0.45f),
        Material("Lit/Flat", Color(0.16f, 0.18f, 0.23f, 1.0f)));
  // The frame is 0.4 larger than the panel both ways, so a border of 0.2 shows on each side.
  Piece(at, "Frame", Engine::Models::Box(Vector3(5.4f, 4.6f, 0.1f)), Vector3(0.0f, 0.0f, 0.6f),
        Material("Lit/Flat", Color(0.85f, 0.7f, 0.15f, 1.0f)));
  // Round parts stand with their axis toward the camera.
  const Engine::Quaternion facing = Engine::Quat::Euler(90.0f, 0.0f, 0.0f);
  GameObject* base = Piece(at, "Base", Engine::Models::Cylinder(1.25f, 0.3f, 40), Vector3(0.0f, 0.0f, 0.2f),
                           Material("Lit/Flat", Color(0.72f, 0.74f, 0.78f, 1.0f)));
  base->transform()->set_localRotation(facing);
  // 0.45 long around z -0.05, the button reaches from 0.175 to -0.275: its back is sunk into the
  // base and its front stands 0.325 proud of it.
  GameObject* button = Piece(at, "Button", Engine::Models::Cylinder(0.9f, 0.45f, 40), Vector3(0.0f, 0.0f, -0.05f),
                             Material("Lit/Flat", Color(0.88f, 0.12f, 0.12f, 1.0f)));
  button->transform()->set_localRotation(facing);
  // The collider has a node of its own because the button mesh is turned by 90 degrees. Here the
  // box keeps the root's axes: 1.8 is twice the button's radius of 0.9, and 0.45 is its length.
  GameObject* face = Node(at, "ButtonFace", Vector3(0.0f, 0.0f, -0.05f));
  auto* faceCollider = face->AddComponent<Engine::BoxCollider>();
  faceCollider->set_size(Vector3(1.8f, 1.8f, 0.45f));

  // The cap hangs from a hinge along the top edge, just in front of the button.
  GameObject* hinge = Node(at, "CapHinge", Vector3(0.0f, 1.35f, -0.4f));
  // The offset of -1.35 is half the cap's height, which puts its top edge on the hinge and its
  // centre back at the root's height, over the button.
  GameObject* cap = Piece(hinge->transform(), "Cap", Engine::Models::Box(Vector3(2.7f, 2.7f, 0.08f)),
                          Vector3(0.0f, -1.35f, 0.0f), Material("Lit/Transparent", Color(0.7f, 0.85f, 1.0f, 0.35f)));
  // Deeper than the 0.08 glass: it spans z -0.55 to -0.25, so its front lies ahead of the button's
  // front at -0.275 and a ray from the camera meets the shut cap first.
  cap->AddComponent<Engine::BoxCollider>()->set_size(Vector3(2.7f, 2.7f, 0.3f));
  Piece(hinge->transform(), "Hinge", Engine::Models::Box(Vector3(2.8f, 0.14f, 0.14f)), Vector3(0.0f),
        Material("Lit/Flat", Color(0.45f, 0.48f, 0.55f, 1.0f)));

  Engine::Button* close = PuzzleCloseButton(root);
  // The title, the band and the line share the close button's canvas, so the button has to be made
  // before them.
  Engine::Transform* canvas = close->transform()->parent();
  ScreenText(canvas, "Title", Vector2(0.0f, 1.0f), Vector2(1.0f, 1.0f), Vector2(0.0f, -90.0f), Vector2(-360.0f, 90.0f),
             56)
      ->set_text("EMERGENCY MEETING");
  // The line sits on a dark band, readable over the panel's frame and the ship alike.
  GameObject* band = GameObject::Create("LineBand", canvas);
  // Zero width difference means the full screen width. The band is centred 70 above the bottom
  // edge and 110 high, so it covers 15 to 125; the line below uses the same centre and height and
  // is created later to draw over it.
  Engine::RectTransform::Of(band)->Set(Vector2(0.0f, 0.0f), Vector2(1.0f, 0.0f), Vector2(0.5f), Vector2(0.0f, 70.0f),
                                       Vector2(0.0f, 110.0f));
  auto* shade = band->AddComponent<Engine::Image>();
  shade->set_color(Color(0.02f, 0.02f, 0.05f, 0.85f));
  shade->raycastTarget = false;
  Engine::Text* line = ScreenText(canvas, "Meetings", Vector2(0.0f, 0.0f), Vector2(1.0f, 0.0f), Vector2(0.0f, 70.0f),
                                  Vector2(-120.0f, 110.0f), 44);

  Node(at, "Cooldown", Vector3(0.0f))->AddComponent<CooldownPuzzleCharacterAbility>();
  auto* emergency = Node(at, "Emergency", Vector3(0.0f))->AddComponent<EmergencyPuzzleCharacterAbility>();
  emergency->meetingsText = line;
  // The view is fitted to the frame's outer size, so these two numbers have to follow the frame.
  emergency->camera = PuzzleCamera(at, 5.4f, 4.6f);
  emergency->buttonCollider = faceCollider;
  // The ability gets the hinge and not the cap: turning the cap itself would spin it about its
  // centre instead of its top edge.
  emergency->capTransform = hinge->transform();
  // Zero is the pose the hinge is built in, so the cap starts out shut.
  emergency->closedCapEuler = Vector3(0.0f);
  emergency->openCapEuler = Vector3(-105.0f, 0.0f, 0.0f);
  emergency->puzzleLayer = kPuzzleMask;
  Node(at, "Close", Vector3(0.0f))->AddComponent<CloseUIPuzzle>()->closeButton = close;
  Node(at, "HideHud", Vector3(0.0f))->AddComponent<HideGameUIAbility>();
  return root.AddComponent<PuzzleCharacter>();
}

}  // namespace

const Engine::Template<GameWorld::Puzzles::PuzzleCharacter>& EmergencyTemplate() {
  // Constructed on the first call and kept, so each caller gets the same template.
  static const Engine::Template<GameWorld::Puzzles::PuzzleCharacter> emergency("EmergencyButton", BuildEmergency);
  return emergency;
}

}  // namespace Content
