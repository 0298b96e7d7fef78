// The ship's looks: flat-shaded low-poly stations, one silhouette and colour per kind, so a
// player tells a vent from a console and a sabotage panel from a repair panel at a glance.
#include <map>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Models.h"
#include "engine/render/Renderer.h"
#include "src/world/Minigames.h"
#include "src/world/ShipBuilder.h"

namespace GameWorld::Interactable::ShipLook {
namespace {

using Engine::GameObject;
using Engine::Vector3;
using Engine::Vector4;

using ColourKey = std::tuple<float, float, float, float>;

// The cache shared by Flat and ResetMaterials. As a function-local static it is built on first
// use, so it does not depend on the initialization order of globals in other source files.
std::map<ColourKey, std::shared_ptr<Engine::Material>>& Materials() {
  static std::map<ColourKey, std::shared_ptr<Engine::Material>> materials;
  return materials;
}

// The palette for the models below. Flat caches by colour value, so parts painted with the same
// constant share one material. kSabotageFace also colours the repair console's screen, which ties
// it visually to the sabotage panel.
const Vector4 kConsoleBody(0.40f, 0.44f, 0.52f, 1.0f);
const Vector4 kConsoleDark(0.22f, 0.24f, 0.30f, 1.0f);
const Vector4 kRepairBody(0.86f, 0.55f, 0.16f, 1.0f);
const Vector4 kSabotageFace(0.70f, 0.16f, 0.18f, 1.0f);
const Vector4 kDoorPanelFace(0.85f, 0.66f, 0.20f, 1.0f);
const Vector4 kVentGrate(0.30f, 0.32f, 0.36f, 1.0f);
const Vector4 kVentSlot(0.08f, 0.08f, 0.10f, 1.0f);
const Vector4 kButtonRed(0.86f, 0.12f, 0.12f, 1.0f);
const Vector4 kButtonBase(0.75f, 0.75f, 0.78f, 1.0f);
const Vector4 kHologram(0.30f, 0.90f, 0.60f, 1.0f);
const Vector4 kMonitorScreen(0.30f, 0.75f, 0.95f, 1.0f);
const Vector4 kLampGreen(0.35f, 0.95f, 0.45f, 1.0f);

// One screen colour per minigame, so stations of different tasks look different.
const Vector4 kScreens[] = {
    {0.95f, 0.80f, 0.25f, 1.0f}, {0.35f, 0.80f, 0.95f, 1.0f}, {0.95f, 0.45f, 0.30f, 1.0f}, {0.55f, 0.95f, 0.45f, 1.0f},
    {0.80f, 0.50f, 0.95f, 1.0f}, {0.30f, 0.95f, 0.80f, 1.0f}, {0.95f, 0.55f, 0.75f, 1.0f}, {0.60f, 0.70f, 0.98f, 1.0f},
};

// Only the first listed minigame counts. Its catalogue position wraps around the eight screen
// colours, so position 9 gives 9 % 8 = 1, the second colour, and positions 1 and 9 look alike.
// Reordering the catalogue recolours the stations. An id that is not found keeps index 0.
Vector4 ScreenColour(const MapStation& s) {
  if (s.minigames.empty()) return kScreens[0];
  std::size_t index = 0;
  const auto catalogue = MinigameCatalogue();
  for (std::size_t i = 0; i < catalogue.size(); ++i)
    if (catalogue[i].id == s.minigames.front()) index = i;
  return kScreens[index % std::size(kScreens)];
}

// The body's centre sits at half its height, 0.425 of 0.85, so it stands on local y = 0. The body
// is added first on purpose for callers: AddPressAnimation squashes the first child that has a
// mesh renderer.
void Console(GameObject& station, const Vector4& body, const Vector4& screen) {
  Part(station, "Body", Engine::Models::Box(Vector3(1.0f, 0.85f, 0.6f)), Vector3(0.0f, 0.425f, 0.0f), body);
  Part(station, "Back", Engine::Models::Box(Vector3(1.0f, 0.25f, 0.2f)), Vector3(0.0f, 0.975f, -0.2f), kConsoleDark);
  GameObject* face =
      Part(station, "Screen", Engine::Models::Box(Vector3(0.8f, 0.04f, 0.42f)), Vector3(0.0f, 0.88f, 0.05f), screen);
  // Part sets only the position, so the tilt is applied to the returned object.
  face->transform()->set_localRotation(Engine::Quat::Euler(-25.0f, 0.0f, 0.0f));
  Part(station, "Lamp", Engine::Models::Cylinder(0.05f, 0.06f, 8), Vector3(0.38f, 1.1f, -0.2f), kLampGreen);
}

void Vent(GameObject& station) {
  Part(station, "Frame", Engine::Models::Box(Vector3(1.0f, 0.06f, 1.0f)), Vector3(0.0f, 0.03f, 0.0f), kVentGrate);
  // Slots lie at z = -0.3, -0.1, 0.1 and 0.3. They span y 0.055 to 0.075 while the frame ends at
  // 0.06, so they stand slightly proud and their tops do not flicker against the frame.
  for (int i = 0; i < 4; ++i)
    Part(station, "Slot", Engine::Models::Box(Vector3(0.8f, 0.02f, 0.1f)),
         Vector3(0.0f, 0.065f, -0.3f + 0.2f * static_cast<float>(i)), kVentSlot);
}

// Layers overlap in depth: the box ends at z = 0.15, the face reaches 0.18 and the handle 0.23, so
// each stays visible in front of the one before.
void WallPanel(GameObject& station, const Vector4& face) {
  Part(station, "Box", Engine::Models::Box(Vector3(0.7f, 0.9f, 0.3f)), Vector3(0.0f, 1.05f, 0.0f), kConsoleDark);
  Part(station, "Face", Engine::Models::Box(Vector3(0.56f, 0.7f, 0.04f)), Vector3(0.0f, 1.05f, 0.16f), face);
  Part(station, "Handle", Engine::Models::Box(Vector3(0.08f, 0.3f, 0.06f)), Vector3(0.2f, 1.05f, 0.2f), kButtonBase);
}

void Button(GameObject& station) {
  Part(station, "Base", Engine::Models::Cylinder(0.25f, 0.12f, 12), Vector3(0.0f), kButtonBase);
  Part(station, "Dome", Engine::Models::Ellipsoid(Vector3(0.17f, 0.12f, 0.17f), 12, 6), Vector3(0.0f, 0.14f, 0.0f),
       kButtonRed);
}

void AdminTable(GameObject& station) {
  Part(station, "Desk", Engine::Models::Box(Vector3(2.4f, 0.75f, 1.4f)), Vector3(0.0f, 0.375f, 0.0f), kConsoleBody);
  // The map's underside is at 0.755, just above the desk top at 0.75, which keeps the two surfaces
  // from coinciding.
  Part(station, "Map", Engine::Models::Box(Vector3(2.0f, 0.03f, 1.0f)), Vector3(0.0f, 0.77f, 0.0f), kHologram);
}

void CameraDesk(GameObject& station) {
  Part(station, "Desk", Engine::Models::Box(Vector3(1.6f, 0.75f, 0.6f)), Vector3(0.0f, 0.375f, 0.0f), kConsoleBody);
  for (int i = 0; i < 4; ++i) {
    // Gives x = -0.55, -0.18, 0.19 and 0.56. Screens are 0.32 wide, which leaves gaps of 0.05. The
    // number of screens is fixed and does not follow the station's camera list.
    const float x = -0.55f + 0.37f * static_cast<float>(i);
    Part(station, "Screen", Engine::Models::Box(Vector3(0.32f, 0.26f, 0.05f)), Vector3(x, 0.95f, -0.15f),
         kMonitorScreen);
  }
}

}  // namespace

// Returns one shared material per exact RGBA value, creating it on the first request. Changing the
// returned material recolours every part that shares it; for a different look, ask for another
// colour.
std::shared_ptr<Engine::Material> Flat(const Vector4& rgba) {
  auto& materials = Materials();
  const ColourKey key{rgba.x, rgba.y, rgba.z, rgba.w};
  auto found = materials.find(key);
  if (found != materials.end()) return found->second;
  auto material = Engine::Material::Create("Lit/Flat");
  material->set_color(Engine::Color(rgba.x, rgba.y, rgba.z, rgba.w));
  materials.emplace(key, material);
  return material;
}

// Drops the cache's own references. The next Flat call for a colour creates a new material, while
// one still held elsewhere lives on through its shared_ptr.
void ResetMaterials() {
  Materials().clear();
}

// The layer is copied from the parent once, at creation, so set the parent's layer before adding
// parts. The position is relative to the parent, and the returned object lets the caller adjust it
// further.
GameObject* Part(GameObject& parent, const char* name, std::shared_ptr<Engine::Mesh> mesh, const Vector3& localPosition,
                 const Vector4& rgba) {
  GameObject* object = GameObject::Create(name, parent.transform());
  object->set_layer(parent.layer());
  object->transform()->set_localPosition(localPosition);
  object->AddComponent<Engine::MeshFilter>()->set_sharedMesh(std::move(mesh));
  object->AddComponent<Engine::MeshRenderer>()->set_sharedMaterial(Flat(rgba));
  return object;
}

void AddStationModel(GameObject& station, const MapStation& data, const ShipMap&) {
  // Without a default case, a kind that has no branch here simply gets no model. Add a case along
  // with any new StationKind.
  switch (data.kind) {
    case StationKind::Task:
      Console(station, kConsoleBody, ScreenColour(data));
      break;
    case StationKind::Repair:
      Console(station, kRepairBody, kSabotageFace);
      break;
    case StationKind::Vent:
      Vent(station);
      break;
    case StationKind::Sabotage:
      WallPanel(station, data.sabotage == SabotageKind::Doors ? kDoorPanelFace : kSabotageFace);
      break;
    case StationKind::Emergency:
      Button(station);
      break;
    case StationKind::Admin:
      AdminTable(station);
      break;
    case StationKind::Cameras:
      CameraDesk(station);
      break;
  }
}

void AddCameraModel(GameObject& camera) {
  Part(camera, "Housing", Engine::Models::Box(Vector3(0.25f, 0.2f, 0.35f)), Vector3(0.0f), kConsoleDark);
  GameObject* lens =
      Part(camera, "Lens", Engine::Models::Cylinder(0.07f, 0.08f, 8), Vector3(0.0f, 0.0f, 0.18f), kMonitorScreen);
  // A quarter turn about x swaps the cylinder's y and z axes, so its round end faces along z, out
  // of the housing front at z = 0.175.
  lens->transform()->set_localRotation(Engine::Quat::Euler(90.0f, 0.0f, 0.0f));
}

}  // namespace GameWorld::Interactable::ShipLook
