/*
 * Builds the lobby room, the game scene and the match interface out of code. The scene builders
 * set the global light first, then create the solid world, then what the player uses. In the
 * lobby, the table's collider and twelve seat points go to the location object before it is
 * activated. The game scene builds a ship from the chosen map or the built-in one, makes its
 * stations usable, and joins sabotage stations and vents afterwards. The match interface is a
 * separate step that needs no ship data.
 */
#include <string>

#include "content/characters/InteractTemplate.h"
#include "content/hud/HudTemplate.h"
#include "content/lobby/CustomizeStation.h"
#include "content/lobby/LobbyInterface.h"
#include "content/maps/ShipMapBuiltIn.h"
#include "content/menu/FrontDoor.h"
#include "content/minigames/MinigameTemplates.h"
#include "content/scenes/MatchScenes.h"
#include "content/screens/MatchScreens.h"
#include "content/screens/MeetingScreens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Models.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "src/match/GameCycle.h"
#include "src/match/LobbyLocation.h"
#include "src/world/SabotageAttach.h"
#include "src/world/ShipBuilder.h"
#include "src/world/ShipLocation.h"
#include "src/world/StationUse.h"
#include "src/world/Vents.h"

namespace Content {
namespace {

// Half the side of the square room: the walls stand at plus and minus this value, so 8 gives a 16
// by 16 floor.
constexpr float kRoomHalfSize = 8.0f;
constexpr float kWallHeight = 2.5f;
constexpr float kTableRadius = 1.5f;
constexpr float kTableHeight = 0.9f;

// Each call creates its own material, so setting the colour here does not tint another object that
// uses the same shader.
Engine::MeshRenderer* AddModel(Engine::GameObject* object, std::shared_ptr<Engine::Mesh> mesh,
                               const Engine::Color& color) {
  object->AddComponent<Engine::MeshFilter>()->set_sharedMesh(std::move(mesh));
  auto* renderer = object->AddComponent<Engine::MeshRenderer>();
  auto material = Engine::Material::Create("Lit/Flat");
  material->set_color(color);
  renderer->set_sharedMaterial(material);
  return renderer;
}

// The same size goes to the mesh and to the collider, so what is seen and what is solid agree. The
// transform's scale is left alone; scaling the object instead would change both at once.
Engine::GameObject* Block(const std::string& name, const Engine::Vector3& centre, const Engine::Vector3& size,
                          const Engine::Color& color) {
  Engine::GameObject* object = Engine::GameObject::Create(name);
  object->transform()->set_position(centre);
  AddModel(object, Engine::Models::Box(size), color);
  object->AddComponent<Engine::BoxCollider>()->set_size(size);
  return object;
}

}  // namespace

// These are shader globals, not scene objects, so a scene needs no light object of its own. The
// direction points down and is close to unit length; its fourth component is 0 because it is a
// direction, not a position.
void SetSceneLighting() {
  Engine::Shader::SetGlobalVector("_LightDirection", Engine::Vector4(-0.35f, -0.85f, 0.4f, 0.0f));
  Engine::Shader::SetGlobalColor("_LightColor", Engine::Color(1.0f, 0.96f, 0.9f, 1.0f));
  Engine::Shader::SetGlobalColor("_AmbientColor", Engine::Color(0.32f, 0.34f, 0.42f, 1.0f));
}

void BuildLobbyScene() {
  SetSceneLighting();
  // The centre is lowered by half the 0.1 thickness, which puts the walking surface exactly at y =
  // 0.
  Block("Floor", Engine::Vector3(0.0f, -0.05f, 0.0f), Engine::Vector3(2 * kRoomHalfSize, 0.1f, 2 * kRoomHalfSize),
        Engine::Color(0.22f, 0.24f, 0.30f, 1.0f));
  const Engine::Color wallColor(0.45f, 0.50f, 0.58f, 1.0f);
  // Blocks are placed by their centre, so half the height makes a wall run from 0 to 2.5.
  const float wallY = kWallHeight * 0.5f;
  Block("Wall North", Engine::Vector3(0, wallY, kRoomHalfSize), Engine::Vector3(2 * kRoomHalfSize, kWallHeight, 0.3f),
        wallColor);
  Block("Wall South", Engine::Vector3(0, wallY, -kRoomHalfSize), Engine::Vector3(2 * kRoomHalfSize, kWallHeight, 0.3f),
        wallColor);
  Block("Wall East", Engine::Vector3(kRoomHalfSize, wallY, 0), Engine::Vector3(0.3f, kWallHeight, 2 * kRoomHalfSize),
        wallColor);
  Block("Wall West", Engine::Vector3(-kRoomHalfSize, wallY, 0), Engine::Vector3(0.3f, kWallHeight, 2 * kRoomHalfSize),
        wallColor);

  // The table: a round top on a pedestal, inside one box collider that the placement measures.
  Engine::GameObject* table = Engine::GameObject::Create("Table");
  table->transform()->set_position(Engine::Vector3(0.0f, kTableHeight * 0.5f, 0.0f));
  auto* tableCollider = table->AddComponent<Engine::BoxCollider>();
  tableCollider->set_size(Engine::Vector3(2 * kTableRadius, kTableHeight, 2 * kTableRadius));
  Engine::GameObject* top = Engine::GameObject::Create("Top", table->transform());
  // Local to the table, whose origin is at half its height: 0.45 + 0.45 - 0.05 puts the disc's
  // centre at 0.85, and its 0.1 thickness ends at 0.9, level with the top of the collider.
  top->transform()->set_localPosition(Engine::Vector3(0.0f, kTableHeight * 0.5f - 0.05f, 0.0f));
  AddModel(top, Engine::Models::Cylinder(kTableRadius, 0.1f, 32), Engine::Color(0.62f, 0.66f, 0.72f, 1.0f));
  Engine::GameObject* foot = Engine::GameObject::Create("Foot", table->transform());
  AddModel(foot, Engine::Models::Cylinder(0.3f, kTableHeight, 12), Engine::Color(0.35f, 0.37f, 0.42f, 1.0f));

  // Configured before it wakes: the characters are placed the moment it initialises.
  Engine::GameObject* locationObject = Engine::GameObject::CreateInactive("Lobby Location");
  auto* location = locationObject->AddComponent<Gameplay::LobbyLocation>();
  location->table = tableCollider;
  // Seats are numbered from 0, and their order in the list is their seat number. Changing the
  // table radius moves the spawn points with it.
  for (int seat = 0; seat < 12; ++seat) {
    location->playersPositions.push_back(
        Gameplay::LobbySpawnPoint(seat, Engine::Vector3(0.0f, 0.0f, 0.0f), kTableRadius));
  }
  locationObject->SetActive(true);
  BuildRoomCodePanel();
  // The customisation console stands against the north wall, off the seats around the table.
  BuildCustomizeStation(Engine::Vector3(0.0f, 0.55f, kRoomHalfSize - 0.8f));
  BuildLobbyInterface();
}

void BuildGameScene() {
  SetSceneLighting();
  // A null choice means no map was picked, and the built-in map is used.
  const GameWorld::Interactable::ShipMap* chosen = GameWorld::Interactable::ChosenShipMap();
  GameWorld::Interactable::BuildShip(chosen != nullptr ? *chosen : BuiltInShipMap());
  // The callback gives a station its sabotage and vent parts. Binding the sabotage stations and
  // linking the vents come later because they join parts that must already exist.
  GameWorld::Interactable::MakeStationsUsable(
      [](GameWorld::Interactable::StationMapData& data, Engine::GameObject& station) {
        GameWorld::Interactable::AddSabotageParts(data, station);
        GameWorld::Interactable::AddVentParts(data, station);
      });
  AttachTaskStations();
  GameWorld::Interactable::BindSabotageStations();
  GameWorld::Interactable::LinkVents();
  BuildMatchInterface();
}

void BuildMatchInterface() {
  // Without a match object the meeting setup is skipped, but the HUD, task bar, win screen and
  // sounds are still made.
  if (Gameplay::GameCycle* cycle = BuildGameCycle()) ConfigureMeetingScreens(*cycle);
  const GameHud hud = CreateGameHud();
  hud.unit->AddAbility<GameWorld::Interactable::VentSelectorAbility>();
  CreateTasksProgressBar(hud.root->transform());
  EnsureWinPanel();
  GameWorld::Characters::CreateInteractSounds();
}

}  // namespace Content
