/*
 * Assembles the objects of the characters module in code. Each builder fills an empty root, wires
 * its components to each other and returns the one its template is typed by; the accessors at the
 * end make each template at first use and then return the same one. The networked character is
 * also registered by name on load. Within a builder the order counts: references are copied from
 * parts made earlier, and layers are set once the children exist.
 */
#include "content/characters/CharacterTemplates.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ProceduralClips.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/Characters.h"
#include "engine/render/Material.h"
#include "engine/render/Models.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "src/characters/Brain.h"
#include "src/characters/Character.h"
#include "src/characters/CharacterStreamView.h"
#include "src/characters/InputAbility.h"
#include "src/characters/InputPlayer.h"
#include "src/characters/MoveAbility.h"
#include "src/characters/NicknameAbility.h"
#include "src/characters/OperatorAbility.h"
#include "src/characters/RemoteCharacterController.h"
#include "src/characters/RenderAbility.h"
#include "src/characters/RotateAbility.h"
#include "src/characters/Spectator.h"
#include "tools/synth/Synth.h"

namespace GameWorld::Characters {

using Engine::AnimatorControllerParameterType;
using Engine::GameObject;
using Engine::Vector3;

namespace {

GameObject* Child(GameObject& parent, const char* name) {
  return GameObject::Create(name, parent.transform());
}

// Reaches the object and the subtree it has at the time of the call. Children added afterwards are
// not touched, so call it when the hierarchy is complete.
void SetLayerRecursively(GameObject* object, int layer) {
  object->set_layer(layer);
  Engine::Transform* t = object->transform();
  for (int i = 0; i < t->childCount(); ++i) SetLayerRecursively(t->GetChild(i)->gameObject(), layer);
}

// "Move" drives the walking hop, "inAction" is held while a task station is in use, and the
// "Attack" trigger plays the lunge once.
std::shared_ptr<Engine::AnimatorController> MakeAnimatorController() {
  // Called once for each figure, so characters do not share a controller. The three parameters
  // must keep the names and types that BuildCharacter lists for the network stream.
  auto controller = std::make_shared<Engine::AnimatorController>();
  controller->AddParameter("Move", AnimatorControllerParameterType::Float);
  controller->AddParameter("inAction", AnimatorControllerParameterType::Bool);
  controller->AddParameter("Attack", AnimatorControllerParameterType::Trigger);
  const Vector3 rest(0.0f);
  const int walk =
      controller->AddState("Walk", Engine::ProceduralClips::Bob("Walk", "Bean", rest, 0.08f, 2.5f, "Move"));
  const int attack = controller->AddState("Attack", Engine::ProceduralClips::Lunge("Attack", "Bean", rest, 0.3f, 0.4f));
  controller->AddTransition(walk, attack)->OnTrigger("Attack");
  // The way back has no parameter condition: the exit time of 1 lets the whole lunge play before
  // walking resumes, and another lunge needs a new trigger.
  controller->AddTransition(attack, walk)->ExitTime(1.0f);
  return controller;
}

// One mesh, made at the first call, serves the second body of each character.
const std::shared_ptr<Engine::Mesh>& NoStencilBodyMesh() {
  // Never destroyed: engine objects must not outlive the core's handle table at exit.
  static const std::shared_ptr<Engine::Mesh>& mesh = *new std::shared_ptr<Engine::Mesh>(Engine::Models::BeanBody());
  return mesh;
}

// Hangs the bean, the impostor's mark and the ghost under one animated figure and hands their
// renderers to the ability. The mark and the ghost start inactive, so a new character shows the
// plain bean.
void BuildRender(GameObject& root, RenderAbility& render) {
  GameObject* figure = Child(root, "Figure");
  auto* animator = figure->AddComponent<Engine::Animator>();
  animator->set_runtimeAnimatorController(MakeAnimatorController());
  render.animator = animator;

  Engine::BeanParts bean = Engine::Characters::CreateBean(Engine::Color::white, figure->transform());
  render.body = bean.body;
  render.glass = bean.visor;
  render.bodyParts.push_back(bean.backpack);

  // Parented to the bean's model, not to the figure, so that it follows whatever moves the model.
  GameObject* second = GameObject::Create("NoStencilBody", bean.model->transform());
  second->AddComponent<Engine::MeshFilter>()->set_sharedMesh(NoStencilBodyMesh());
  render.noStensilBody = second->AddComponent<Engine::MeshRenderer>();
  // The second body starts on the very material of the first, so both look alike until one of them
  // is given another.
  render.noStensilBody->set_sharedMaterial(bean.body->sharedMaterialPtr());

  // The impostor's variant: the same bean with a dark band across the visor.
  GameObject* mark = GameObject::Create("ImposterMark", figure->transform());
  mark->transform()->set_localPosition(Vector3(0.0f, 0.95f, 0.3f));
  mark->AddComponent<Engine::MeshFilter>()->set_sharedMesh(Engine::Models::Box(Vector3(0.5f, 0.06f, 0.08f)));
  auto* markRenderer = mark->AddComponent<Engine::MeshRenderer>();
  auto markMaterial = Engine::Material::Create("Lit/Flat");
  markMaterial->set_color(Engine::Color(0.6f, 0.05f, 0.05f, 1.0f));
  markRenderer->set_sharedMaterial(markMaterial);
  mark->SetActive(false);

  GameObject* ghostObject = Engine::Characters::CreateGhost(Engine::Color::white, figure->transform());
  ghostObject->SetActive(false);
  render.ghostBody = ghostObject->GetComponent<Engine::MeshRenderer>();

  // The lists overlap: the bean's root is in both simple and imposter, which differ by the mark
  // alone, while the ghost shares nothing with them. Code that swaps one list for another has to
  // hide the old one before showing the new one, or the shared bean ends up hidden.
  render.simple.objects = {bean.root};
  render.imposter.objects = {bean.root, mark};
  render.ghost.objects = {ghostObject};
  render.stencilMaterial = Engine::Material::Create("Vision/StencilLit");
  render.stencilGlass = Engine::Material::Create("Vision/StencilGlass");
}

// Puts the physics body, the Character and the stream on the root and each ability on a child of
// its own. The stream comes after the render part because it takes over that part's animator.
Character* BuildCharacter(GameObject& root) {
  auto* controller = root.AddComponent<Engine::CharacterController>();
  controller->set_radius(0.35f);
  controller->set_height(1.2f);
  // Half the height, so the capsule reaches from 0.6 - 0.6 = 0 to 1.2 and the root's origin lies
  // at the feet.
  controller->set_center(Vector3(0.0f, 0.6f, 0.0f));
  auto* character = root.AddComponent<Character>();
  character->controller = controller;

  Child(root, "Input")->AddComponent<InputAbility>();

  GameObject* moveObject = Child(root, "Move");
  auto* move = moveObject->AddComponent<MoveAbility>();
  move->walkSpeed = 1.0f;  // the room's default speed, until its parameter arrives
  move->stepDelay = 0.35f;
  move->audioSource = moveObject->AddComponent<Engine::AudioSource>();
  move->audioClips = FootstepClips();

  Child(root, "Rotate")->AddComponent<RotateAbility>()->rotateSpeed = 10.0f;

  GameObject* renderObject = Child(root, "Render");
  auto* render = renderObject->AddComponent<RenderAbility>();
  BuildRender(*renderObject, *render);

  GameObject* nicknameObject = Child(root, "Nickname");
  auto* nickname = nicknameObject->AddComponent<NicknameAbility>();
  GameObject* textObject = Child(*nicknameObject, "Text");
  // The capsule ends at 1.2, so the name floats 0.4 above it.
  textObject->transform()->set_localPosition(Vector3(0.0f, 1.6f, 0.0f));
  nickname->text = textObject->AddComponent<Engine::TextRenderer>();
  nickname->text->set_characterSize(0.25f);

  auto* stream = root.AddComponent<CharacterStreamView>();
  stream->animator = render->animator;
  // The order of these two calls matters. The recursion puts everything on layer 8, the second
  // body included, and the next line then moves that body to layer 9; the other way round it would
  // be overwritten and the main camera would draw it too.
  SetLayerRecursively(&root, kCharacterLayer);
  render->noStensilBody->gameObject()->set_layer(kNoStencilBodyLayer);

  // Keep in step with the parameters in MakeAnimatorController, by name and by type.
  stream->parameters = {{"Move", AnimatorControllerParameterType::Float},
                        {"inAction", AnimatorControllerParameterType::Bool},
                        {"Attack", AnimatorControllerParameterType::Trigger}};
  return character;
}

// Builds the camera rig: the two orientation options and the main camera are children of the rig
// object, and the ghost camera is a child of the main one with no offset, so both look from the
// same point.
Gameplay::Player::Spectator* BuildSpectator(GameObject& root) {
  auto* spectator = root.AddComponent<Gameplay::Player::Spectator>();
  GameObject* rigObject = Child(root, "Rig");
  auto* rig = rigObject->AddComponent<Gameplay::Player::OperatorAbility>();
  rig->moveSpeed = 4.0f;
  Child(*rigObject, "Horizontal")->AddComponent<Gameplay::Player::HorizontalOption>();
  Child(*rigObject, "Vertical")->AddComponent<Gameplay::Player::VerticalOption>();

  // Behind and above the body; the orientation options aim it.
  GameObject* cameraObject = Child(*rigObject, "Main Camera");
  cameraObject->set_tag("MainCamera");
  cameraObject->transform()->set_localPosition(Vector3(0.0f, 9.0f, -6.5f));
  auto* camera = cameraObject->AddComponent<Engine::Camera>();
  // All layers except 9. The ghost camera's mask is the exact complement, 1 << 9 = 512, so no
  // object is drawn by both cameras.
  camera->set_cullingMask(~(1 << kNoStencilBodyLayer));
  camera->set_nearClipPlane(0.3f);
  camera->set_farClipPlane(100.0f);

  // The ghost camera sits on the main one and draws the bodies that ignore the field of view.
  GameObject* ghostObject = Child(*cameraObject, "Ghost Camera");
  auto* ghostCamera = ghostObject->AddComponent<Engine::Camera>();
  ghostCamera->set_depth(1.0f);
  // Clearing the depth alone keeps the picture already drawn, and walls in that picture cannot
  // hide the bodies drawn over it.
  ghostCamera->set_clearFlags(Engine::CameraClearFlags::Depth);
  ghostCamera->set_cullingMask(1 << kNoStencilBodyLayer);
  // Off at the start, so bodies on layer 9 are not seen until this object is activated; the rig
  // gets the camera for that.
  ghostObject->SetActive(false);
  rig->secondCamera = ghostCamera;
  return spectator;
}

Gameplay::Player::Brain* BuildBrain(GameObject& root) {
  auto* brain = root.AddComponent<Gameplay::Player::Brain>();
  Child(root, "InputPlayer")->AddComponent<Gameplay::Player::InputPlayer>();
  return brain;
}

}  // namespace

// Made on the first call by a lambda that runs once; the vector stays allocated for the run, so
// the reference remains valid.
const std::vector<std::shared_ptr<Engine::AudioClip>>& FootstepClips() {
  static const std::vector<std::shared_ptr<Engine::AudioClip>>& clips = *[] {
    auto* made = new std::vector<std::shared_ptr<Engine::AudioClip>>();
    for (int variant = 0; variant < 4; ++variant) {
      Synth::Sound sound = Synth::Footstep(variant);
      // A variant whose clip cannot be made is left out. The list can therefore hold fewer than
      // four clips, or none, and its size must be checked before indexing.
      if (auto clip = Engine::AudioClip::Create(sound.name, std::move(sound.samples), 1, sound.sampleRate)) {
        made->push_back(std::move(clip));
      }
    }
    return made;
  }();
  return clips;
}

namespace {
// Gives non-const access because Register needs it; CharacterTemplate hands out the same object as
// const.
Engine::Template<Character>& NetworkedCharacterTemplate() {
  // Never destroyed: the engine's template registry may be gone at exit before this would
  // unregister itself from it.
  static Engine::Template<Character>& t = *new Engine::Template<Character>(kCharacterTemplateName, &BuildCharacter);
  return t;
}
}  // namespace

const Engine::Template<Character>& CharacterTemplate() {
  return NetworkedCharacterTemplate();
}

const Engine::Template<Gameplay::Player::Brain>& BrainTemplate() {
  static const Engine::Template<Gameplay::Player::Brain> t("Brain", &BuildBrain);
  return t;
}

const Engine::Template<Gameplay::Player::Spectator>& SpectatorTemplate() {
  static const Engine::Template<Gameplay::Player::Spectator> t("Spectator", &BuildSpectator);
  return t;
}

// The template is a single component on the root, so a lambda takes the place of a builder
// function.
const Engine::Template<RemoteCharacterController>& RemoteControllerTemplate() {
  static const Engine::Template<RemoteCharacterController> t(
      "RemoteCharacterController", [](GameObject& root) { return root.AddComponent<RemoteCharacterController>(); });
  return t;
}

void RegisterCharacterTemplates() {
  // Registering the same template again is accepted.
  NetworkedCharacterTemplate().Register();
}

// Works in whatever order static objects are initialised, since the template is a function-local
// static that the call itself constructs if nothing has asked for it yet.
ENGINE_ON_LOAD(&RegisterCharacterTemplates);

}  // namespace GameWorld::Characters
