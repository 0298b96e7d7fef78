// The local character's reach for usable objects: candidates by role, the nearest visible
// target through real colliders, highlight, the "Use" press, the HUD button and the sounds.
#include <memory>
#include <string>
#include <vector>

#include "CharactersTest.h"
#include "content/characters/InteractTemplate.h"
#include "engine/anim/Animation.h"
#include "engine/anim/ProceduralClips.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Models.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "src/characters/InputAbility.h"
#include "src/characters/InteractAbility.h"
#include "src/characters/InteractAnimationAbility.h"
#include "src/characters/InteractSoundsManager.h"
#include "src/characters/InteractableObject.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/hud/InputButtonAbility.h"
#include "src/hud/UICharacter.h"

namespace InteractionTests {

// Stands in for the impostor role: the reach recognises it by its class name.
class ImposterAbility : public GameWorld::Characters::CharacterAbility {
 public:
  ~ImposterAbility() override;
};
ImposterAbility::~ImposterAbility() = default;
VELLUMTIDE_LIFETIME_TYPE(ImposterAbility, GameWorld::Characters::CharacterAbility);

// Stands in for a vent's ability (recognised by name by the sounds).
class VentAbility : public GameWorld::Interactable::InteractableAbility {
 public:
  ~VentAbility() override;
};
VentAbility::~VentAbility() = default;
VELLUMTIDE_LIFETIME_TYPE(VentAbility, GameWorld::Interactable::InteractableAbility);

namespace {

using Engine::Vector3;
using GameWorld::Characters::Character;
using GameWorld::Characters::InteractAbility;
using GameWorld::Characters::kInteractableLayer;
using GameWorld::Interactable::CrewmateInteractAbility;
using GameWorld::Interactable::ImposterInteractAbility;
using GameWorld::Interactable::InteractableObject;

// Bit flags: kBoth is kCrew | kImp, 1 | 2 = 3, and Station tests each bit separately.
enum Marks { kNone = 0, kCrew = 1, kImp = 2, kBoth = 3 };

// One plain character stands at the origin with the reach added to it. Tests place stations around
// it, step the engine and read the candidates, the target and the materials.
class InteractionTest : public CharactersTests::CharactersTest {
 protected:
  void SetUp() override {
    CharactersTest::SetUp();
    body = SpawnPlain();
    GameWorld::Characters::AddInteractAbility(*body);
    interact = body->GetAbility<InteractAbility>();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests may use the pointer
    // without checking it.
    ASSERT_NE(interact, nullptr);
  }

  // A station: a coloured box on the interactable layer, inactive until `active`.
  InteractableObject* Station(const std::string& name, const Vector3& at, int marks = kNone, bool active = true) {
    // Starts inactive so that the collider, the look and the role markers are all in place before
    // the object wakes.
    Engine::GameObject* go = Engine::GameObject::CreateInactive(name);
    go->set_layer(kInteractableLayer);
    go->transform()->set_position(at);
    go->AddComponent<Engine::BoxCollider>()->set_size(Vector3(0.4f));
    go->AddComponent<Engine::MeshFilter>()->set_sharedMesh(Engine::Models::Box(Vector3(0.4f)));
    // Each station gets a material of its own, so a test can tell by pointer whether it still
    // wears its own look.
    auto material = Engine::Material::Create("Lit/Flat");
    material->set_color(Engine::Color(0.2f, 0.4f, 0.9f, 1.0f));
    go->AddComponent<Engine::MeshRenderer>()->set_sharedMaterial(material);
    // The role markers sit on child objects and are made before the InteractableObject is added to
    // the parent.
    if (marks & kCrew) Engine::GameObject::Create("Crew", go->transform())->AddComponent<CrewmateInteractAbility>();
    if (marks & kImp) Engine::GameObject::Create("Imp", go->transform())->AddComponent<ImposterInteractAbility>();
    auto* object = go->AddComponent<InteractableObject>();
    // With `active` false the caller can still change the layer, the usable flag or the children,
    // and then activates the object itself.
    if (active) go->SetActive(true);
    return object;
  }

  // A bare collider with nothing to draw and nothing to use, so all it can do here is get in the
  // way of the ray. The layer decides whether the ray meets it.
  Engine::GameObject* Wall(const Vector3& at, const Vector3& size, int layer = 0) {
    Engine::GameObject* go = Engine::GameObject::Create("Wall");
    go->set_layer(layer);
    go->transform()->set_position(at);
    go->AddComponent<Engine::BoxCollider>()->set_size(size);
    return go;
  }

  // Returns the shared material itself and not a copy, which is what makes the pointer comparisons
  // in the tests meaningful.
  static Engine::Material* MaterialOf(InteractableObject* object) {
    return object->GetComponent<Engine::MeshRenderer>()->sharedMaterial();
  }

  // A HUD singleton with one "Use" button.
  Gameplay::UI::InputButtonAbility* Hud() {
    // Inactive until the button has its input name and the root is marked as the singleton, so
    // both are set when the HUD wakes.
    Engine::GameObject* root = Engine::GameObject::CreateInactive("HUD");
    Engine::RectTransform::Of(root);
    root->AddComponent<Engine::Canvas>();
    Engine::GameObject* buttonObject = Engine::GameObject::Create("Use", root->transform());
    buttonObject->AddComponent<Engine::Image>();
    auto* button = buttonObject->AddComponent<Gameplay::UI::InputButtonAbility>();
    button->inputName = "Use";
    root->AddComponent<Gameplay::UI::UICharacter>()->isSingleton = true;
    root->SetActive(true);
    return button;
  }

  Character* body = nullptr;
  InteractAbility* interact = nullptr;
};

// On the ground plane the near station is about 0.85 away, from 0.3 and 0.8, and the far one about
// 1.33, from 0.3 and 1.3. Both are within reach, so distance alone decides.
TEST_F(InteractionTest, TheNearestStationInFrontIsChosenAndTintedAndTheOtherKeepsItsLook) {
  InteractableObject* nearStation = Station("Near", Vector3(0.3f, 0.6f, 0.8f));
  InteractableObject* farStation = Station("Far", Vector3(-0.3f, 0.6f, 1.3f));
  Engine::Material* nearOwn = MaterialOf(nearStation);
  Engine::Material* farOwn = MaterialOf(farStation);
  Step(2);
  EXPECT_EQ(interact->Candidates().size(), 2u);
  EXPECT_TRUE(interact->haveTarget);
  EXPECT_EQ(interact->targetObject(), nearStation);
  // The highlight replaces the shared material of the target with the reach's own one; the station
  // not chosen must still point at the material it was made with.
  EXPECT_EQ(MaterialOf(nearStation), interact->targetMaterial.get());
  EXPECT_EQ(MaterialOf(farStation), farOwn);
  // The highlight is a tint of the object's own blue toward the highlight colour.
  const Engine::Color tint = interact->targetMaterial->color();
  // The station's own red is 0.2 and its blue 0.9. Red above 0.5 therefore needs a clear shift
  // toward the highlight, while the blue may not drop to 0.3 or below.
  EXPECT_GT(tint.r, 0.5f);
  EXPECT_GT(tint.b, 0.3f);

  // Moving the near one away hands the target (and the highlight) to the other.
  nearStation->transform()->set_position(Vector3(1.0f, 0.6f, 1.0f));
  // The moved station is now about 1.41 away, from 1.0 and 1.0, against 1.33 for the other. It
  // need not leave the reach to lose the target.
  Step(2);
  EXPECT_EQ(interact->targetObject(), farStation);
  // Checks for the very material it had before, so losing the highlight restores the original and
  // does not leave a tinted copy behind.
  EXPECT_EQ(MaterialOf(nearStation), nearOwn);
  EXPECT_EQ(MaterialOf(farStation), interact->targetMaterial.get());
}

// The stations mirror each other at x = 0.6 and x = -0.6, so neither is nearer. The second appears
// two frames later, and a tie must not take the target from the first.
TEST_F(InteractionTest, OnEqualDistancesTheStationThatEnteredFirstWins) {
  InteractableObject* first = Station("First", Vector3(0.6f, 0.6f, 0.1f));
  Step(2);
  InteractableObject* second = Station("Second", Vector3(-0.6f, 0.6f, 0.1f));
  Step(2);
  ASSERT_EQ(interact->Candidates().size(), 2u);
  // Candidates are kept in the order they entered the reach, which is what settles the tie.
  EXPECT_EQ(interact->Candidates()[0], first);
  EXPECT_EQ(interact->targetObject(), first);
  (void)second;
}

// The wall fills z from 0.65 to 0.75 and the station's front face is at 1.0, so a ray from the
// character meets the wall first. Being in reach and being visible are separate conditions, and a
// target needs both.
TEST_F(InteractionTest, AStationBehindAWallInsideTheReachIsNotChosenAndTheButtonStaysOff) {
  Gameplay::UI::InputButtonAbility* button = Hud();
  Step();
  InteractableObject* station = Station("Behind", Vector3(0.0f, 0.6f, 1.2f));
  Wall(Vector3(0.0f, 1.0f, 0.7f), Vector3(3.0f, 2.0f, 0.1f));
  Step(3);
  EXPECT_EQ(interact->Candidates().size(), 1u) << "inside the reach, so a candidate";
  EXPECT_FALSE(interact->haveTarget);
  EXPECT_EQ(interact->targetObject(), nullptr);
  EXPECT_NE(MaterialOf(station), interact->targetMaterial.get());
  EXPECT_TRUE(button->IsShown()) << "the reach holds the button as its activator";
  // Shown and pressable are two states: the active reach keeps the button on screen, and only a
  // target makes it pressable.
  EXPECT_FALSE(button->interactable);

  // The same wall on a layer the ray does not see hides nothing.
  Engine::Object::DestroyImmediate(station->gameObject());
  Step();
  // The second half is built on the negative z side because the first wall still stands on the
  // other. Only the layer differs in kind: 9 here, 0 for the wall that blocked.
  Wall(Vector3(0.0f, 1.0f, -0.7f), Vector3(3.0f, 2.0f, 0.1f), 9);
  InteractableObject* behindGlass = Station("BehindGlass", Vector3(0.0f, 0.6f, -1.2f));
  Step(3);
  EXPECT_EQ(interact->targetObject(), behindGlass);
  EXPECT_TRUE(button->interactable);
}

// The nearest candidate is tried by ray, and when that ray hits nothing the earlier choice stands;
// the target is not cleared.
TEST_F(InteractionTest, ACandidateOnALayerTheRayDoesNotSeeIsNeverChosenAndKeepsTheOldTarget) {
  InteractableObject* seen = Station("Seen", Vector3(0.0f, 0.6f, 1.2f));
  Step(2);
  ASSERT_EQ(interact->targetObject(), seen);
  // Off the line to the other one: beyond it the ray meets nothing.
  InteractableObject* unseen = Station("Unseen", Vector3(0.5f, 0.6f, 0.3f), kNone, false);
  // The layer is changed before activation, so the station enters the reach already on layer 11.
  // At about 0.58 on the ground plane it is nearer than the seen one at 1.2.
  unseen->gameObject()->set_layer(11);
  unseen->gameObject()->SetActive(true);
  Step(2);
  EXPECT_EQ(interact->Candidates().size(), 2u);
  EXPECT_EQ(interact->targetObject(), seen) << "the ray toward the nearer one hits nothing";
  EXPECT_TRUE(interact->haveTarget);
}

// Dropping a candidate and choosing a new target take two separate frames, and the test steps
// through them one at a time.
TEST_F(InteractionTest, AStationThatBecomesUnusableStaysHighlightedForThatFrameOnly) {
  InteractableObject* a = Station("A", Vector3(0.0f, 0.6f, 0.6f));
  InteractableObject* b = Station("B", Vector3(0.8f, 0.6f, 1.0f));
  Step(2);
  ASSERT_EQ(interact->targetObject(), a);
  // The flag is changed while the station is in reach and highlighted, and the change alone does
  // nothing until the next frame looks at it.
  a->canInteract = false;
  Step();
  EXPECT_EQ(interact->Candidates().size(), 1u);
  EXPECT_EQ(interact->targetObject(), a) << "the frame that drops it leaves everything as it was";
  EXPECT_EQ(MaterialOf(a), interact->targetMaterial.get());
  Step();
  // Only now does the choice run over what is left, so the target moves to B and the highlight
  // leaves A.
  EXPECT_EQ(interact->targetObject(), b);
  EXPECT_NE(MaterialOf(a), interact->targetMaterial.get());
  // An unusable object entering the reach is not taken at all.
  Engine::Object::DestroyImmediate(b->gameObject());
  InteractableObject* closed = Station("Closed", Vector3(0.0f, 0.6f, 0.8f), kNone, false);
  // Closed before it is activated, so it is unusable at the moment it enters. A was dropped and B
  // is destroyed, so a single candidate below could only be this one.
  closed->canInteract = false;
  closed->gameObject()->SetActive(true);
  Step(2);
  EXPECT_TRUE(interact->Candidates().empty());
  EXPECT_FALSE(interact->haveTarget);
}

// A crewmate may use an object with no marks or with the crew mark, so only the impostor mark
// alone shuts him out. An impostor needs the impostor mark: kNone and kCrew refuse him, kImp and
// kBoth let him in.
TEST_F(InteractionTest, RoleMarkersDecideWhoMayUseAnObject) {
  struct Case {
    int marks;
    bool impostor;
    bool candidate;
  };
  const Case cases[] = {
      {kNone, false, true}, {kCrew, false, true}, {kImp, false, false}, {kBoth, false, true},
      {kNone, true, false}, {kCrew, true, false}, {kImp, true, true},   {kBoth, true, true},
  };
  for (const Case& c : cases) {
    // The ability stays on the body once added, so the table must list its crewmate rows first.
    // The assertion on IsImposter catches a row put in the wrong half.
    if (c.impostor && body->GetAbility<ImposterAbility>() == nullptr) body->AddAbility<ImposterAbility>();
    ASSERT_EQ(InteractAbility::IsImposter(body), c.impostor);
    InteractableObject* station = Station("Marked", Vector3(0.0f, 0.6f, 0.8f), c.marks);
    Step(2);
    EXPECT_EQ(interact->Candidates().size(), c.candidate ? 1u : 0u)
        << "marks " << c.marks << (c.impostor ? " impostor" : " crewmate");
    // The next row puts its station in the same place, so this one has to be gone and the reach
    // empty before it starts.
    Engine::Object::DestroyImmediate(station->gameObject());
    Step();
    EXPECT_TRUE(interact->Candidates().empty());
  }
}

// The role is checked when an object enters the reach, not again while it stays there. An unmarked
// station taken as a crewmate therefore survives the change of role.
TEST_F(InteractionTest, ACrewmateWhoBecomesImpostorInsideTheReachKeepsTheStationUntilLeaving) {
  InteractableObject* task = Station("Task", Vector3(0.0f, 0.6f, 0.8f));
  Step(2);
  body->AddAbility<ImposterAbility>();
  Step(2);
  EXPECT_EQ(interact->targetObject(), task);
  // Five units away is out of reach, which forces a new entry, and with it a new role check, when
  // the station comes back.
  task->transform()->set_position(Vector3(0.0f, 0.6f, 5.0f));
  Step(2);
  EXPECT_TRUE(interact->Candidates().empty());
  task->transform()->set_position(Vector3(0.0f, 0.6f, 0.8f));
  Step(2);
  EXPECT_TRUE(interact->Candidates().empty()) << "back in reach as an impostor: not for impostors";
}

// One press has to go through the input, the reach and the station, and each of them is counted
// separately: the station's users, the reach's event and the sounds played.
TEST_F(InteractionTest, UsePressesTheTargetOnlyAndEveryUseIsHeardOnce) {
  GameWorld::Characters::InteractSoundsManager* sounds = GameWorld::Characters::CreateInteractSounds();
  ASSERT_FALSE(sounds->defaultSound.empty());
  ASSERT_FALSE(sounds->ventSound.empty());
  std::vector<Character*> users;
  int interacted = 0;
  auto* input = body->GetAbility<GameWorld::Characters::InputAbility>();

  struct Listener {
    std::vector<Character*>* users;
    void OnUsed(Character* user) { users->push_back(user); }
  } listener{&users};
  interact->Interacted.Add([&interacted](InteractAbility*, InteractableObject*) { ++interacted; });

  // Without a target the press ends in the reach: no event is raised, so no sound is played
  // either.
  input->Use();  // nothing in reach
  EXPECT_EQ(interacted, 0);
  EXPECT_EQ(sounds->playedCount, 0);

  InteractableObject* station = Station("Console", Vector3(0.0f, 0.6f, 0.8f));
  station->OnUsed.Add(&listener, &Listener::OnUsed);
  Step(2);
  input->Use();
  ASSERT_EQ(users.size(), 1u);
  // The station is told which character used it, not merely that it was used.
  EXPECT_EQ(users[0], body);
  EXPECT_EQ(interacted, 1);
  EXPECT_EQ(sounds->playedCount, 1);
  // Compares addresses, because SoundFor hands back one of the manager's own sound fields. That
  // tells which one was picked even if both held the same content.
  EXPECT_EQ(&sounds->SoundFor(station), &sounds->defaultSound);

  // Stands three units away and is never used: the sound depends on the abilities found on the
  // object, not on whether it is the target. The child is added before activation so that the
  // object wakes with it.
  auto* vent = Station("Vent", Vector3(0.0f, 0.6f, -3.0f), kImp, false);
  Engine::GameObject::Create("VentAbility", vent->transform())->AddComponent<VentAbility>();
  vent->gameObject()->SetActive(true);
  EXPECT_EQ(&sounds->SoundFor(vent), &sounds->ventSound);
  // The listener lives on this function's stack while the station lasts until teardown, so the
  // subscription is taken back before the listener goes.
  station->OnUsed.Remove(&listener, &Listener::OnUsed);
}

TEST_F(InteractionTest, TheUseButtonFollowsTheReach) {
  Gameplay::UI::InputButtonAbility* button = Hud();
  Step();
  // The reach finds the button by itself once the HUD is up; the test never connects the two.
  ASSERT_EQ(interact->inputButton.get(), button);
  EXPECT_TRUE(button->IsShown());
  EXPECT_FALSE(button->interactable) << "nothing in reach";
  Station("Console", Vector3(0.0f, 0.6f, 0.8f));
  Step(2);
  EXPECT_TRUE(button->interactable);

  // Switched off (a meeting, a minigame): the button goes with it; back on, it returns.
  interact->AddDeactivator(body);
  // Checked with no frame in between: switching the reach off hides the button within the call.
  EXPECT_FALSE(button->IsShown());
  EXPECT_FALSE(button->interactable);
  // The body served as the key when the reach was switched off, so the same object has to be given
  // to switch it on again.
  interact->RemoveDeactivator(body);
  EXPECT_TRUE(button->IsShown());

  // The HUD going away leaves the reach without a button, and a new HUD is taken up.
  Engine::Object::DestroyImmediate(button->Unit()->gameObject());
  // Read straight after the HUD is destroyed, so the reference must turn null by itself and not on
  // a later frame.
  EXPECT_EQ(interact->inputButton.get(), nullptr);
  Gameplay::UI::InputButtonAbility* again = Hud();
  Step(2);
  EXPECT_EQ(interact->inputButton.get(), again);
  EXPECT_TRUE(again->IsShown());
  // The station is still in reach, so the new button is pressable without the character or the
  // station moving.
  EXPECT_TRUE(again->interactable);
}

TEST_F(InteractionTest, UsingAnAnimatedStationPlaysItsAnimation) {
  // Marked for both roles and left inactive, because the animation and the ability that plays it
  // still have to be attached.
  InteractableObject* station = Station("Button", Vector3(0.0f, 0.6f, 0.8f), kBoth, false);
  Engine::GameObject* go = station->gameObject();
  auto* animation = go->AddComponent<Engine::Animation>();
  // Without this the clip could already run after activation, and the check before the press would
  // say nothing.
  animation->playAutomatically = false;
  animation->AddClip(Engine::ProceduralClips::Squash("Press", "", Vector3(1.0f), 0.3f, 0.3f), "Press");
  // The ability sits on a child but is pointed at the Animation on the station itself, before
  // anything wakes.
  Engine::GameObject* animObject = Engine::GameObject::Create("Animate", go->transform());
  auto* animate = animObject->AddComponent<GameWorld::Interactable::InteractAnimationAbility>();
  animate->animation = animation;
  go->SetActive(true);
  Step(2);
  ASSERT_EQ(interact->targetObject(), station);
  EXPECT_FALSE(animation->isPlaying());
  // The press goes through the character's input, so this covers the whole way from the button to
  // the clip. No frame is stepped before the check.
  body->GetAbility<GameWorld::Characters::InputAbility>()->Use();
  EXPECT_TRUE(animation->isPlaying());
}

}  // namespace
}  // namespace InteractionTests
