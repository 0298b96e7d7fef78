/*
 * Builds a small scene in which five beans walk in circles between four walls, without needing any
 * assets. BuildDemo creates and places the objects and gives the beans their movement, then
 * DressDemo adds what is drawn: meshes, nameplates, the lit area and the camera. After that the
 * small behaviours keep it going, moving the beans, holding the names above them and logging
 * progress.
 */
#include "DemoScene.h"

#include <cmath>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Characters.h"
#include "engine/render/Models.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"

namespace App {
namespace {

// Walks a bean around a circle so frames visibly change the world.
class CircleWalker final : public Engine::Behaviour {
 public:
  CircleWalker(float radius, float speed, float phase) : radius_(radius), speed_(speed), phase_(phase) {}
  void Update() override {
    // Speed is in radians per second, and scaling by the frame time makes the pace independent of
    // the frame rate.
    phase_ += speed_ * Engine::Time::deltaTime();
    const Engine::Vector3 pos(std::cos(phase_) * radius_, 0.0f, std::sin(phase_) * radius_);
    // The direction of travel for a growing phase: at phase 0 the bean stands at (radius, 0, 0)
    // and faces (0, 0, 1). A negative speed would make it walk backwards.
    const Engine::Vector3 heading(-std::sin(phase_), 0.0f, std::cos(phase_));
    transform()->SetPositionAndRotation(pos, Engine::Quat::LookRotation(heading));
  }

 private:
  float radius_;
  float speed_;
  float phase_;
};

// Reports once a second of game time what the demo is doing.
class DemoReporter final : public Engine::Behaviour {
 public:
  void Update() override {
    if (Engine::Time::time() < nextReport_) return;
    // Adds to the planned time instead of the current one, so reports do not drift. After a long
    // frame the missed ones follow, one per update.
    nextReport_ += 1.0f;
    Engine::Debug::Log("Demo: frame " + std::to_string(Engine::Time::frameCount()) + ", " +
                       std::to_string(Engine::FindObjectsOfType<CircleWalker>().size()) + " beans walking");
  }

 private:
  float nextReport_ = 0.0f;
};

// Keeps a nickname above its bean, turned like the camera so it reads straight on.
class NameFollower final : public Engine::Behaviour {
 public:
  explicit NameFollower(Engine::Transform* target) : target_(target) {}
  void LateUpdate() override {
    Engine::Transform* target = target_.get();
    // The bean may be gone before its nameplate; the name then stays where it was.
    if (target == nullptr) return;
    transform()->set_position(target->position() + Engine::Vector3(0.0f, 1.55f, 0.0f));
    // Without a main camera the name still follows, but keeps its rotation.
    if (Engine::Camera* cam = Engine::Camera::main()) transform()->set_rotation(cam->transform()->rotation());
  }

 private:
  Engine::Ref<Engine::Transform> target_;
};

// Tells the lit fan's material where its bean stands (the fade is measured from there).
class FanLight final : public Engine::Behaviour {
 public:
  void LateUpdate() override {
    auto* r = GetComponent<Engine::MeshRenderer>();
    if (r == nullptr) return;
    // The fan is a child of the first bean, so its world position changes as the bean walks and
    // has to be sent again each frame.
    const Engine::Vector3 p = transform()->position();
    r->material()->SetVector("_PlayerPosition", Engine::Vector4(p.x, p.y, p.z, 0.0f));
  }
};

std::shared_ptr<Engine::Material> Paint(const char* shader, const Engine::Color& color) {
  auto m = Engine::Material::Create(shader);
  m->set_color(color);
  return m;
}

void Show(Engine::GameObject* go, std::shared_ptr<Engine::Mesh> mesh, std::shared_ptr<Engine::Material> material) {
  go->AddComponent<Engine::MeshFilter>()->set_sharedMesh(std::move(mesh));
  go->AddComponent<Engine::MeshRenderer>()->set_sharedMaterial(std::move(material));
}

// What a person sees: the first bean carries the lit area (a full circle here); the others are drawn
// only inside it.
void DressDemo(Engine::GameObject* floor, Engine::GameObject* const* walls, Engine::GameObject* const* beans,
               int beanCount) {
  // One unit box serves the floor and all the walls; their sizes come from the scales set in
  // BuildDemo.
  auto box = Engine::Models::Box(Engine::Vector3(1.0f));
  Show(floor, box, Paint("Lit/Flat", Engine::Color(0.55f, 0.57f, 0.6f)));
  auto wallPaint = Paint("Lit/Flat", Engine::Color(0.35f, 0.42f, 0.55f));
  for (int i = 0; i < 4; ++i) Show(walls[i], box, wallPaint);

  static const Engine::Color colors[] = {Engine::Color(0.78f, 0.1f, 0.1f), Engine::Color(0.1f, 0.25f, 0.85f),
                                         Engine::Color(0.1f, 0.6f, 0.2f), Engine::Color(0.95f, 0.85f, 0.2f),
                                         Engine::Color(0.95f, 0.5f, 0.1f)};
  // Shares its index with the colours above, so both lists need five entries in the same order.
  // More beans than that start over at red.
  static const char* names[] = {"Red", "Blue", "Green", "Yellow", "Orange"};
  for (int i = 0; i < beanCount; ++i) {
    // The last argument is false only for bean 0, which carries the lit area; it marks the others
    // as the ones to be drawn only inside it.
    Engine::Characters::CreateBean(colors[i % 5], beans[i]->transform(), i > 0);
    Engine::TextRenderer* name = Engine::Characters::CreateNameplate(names[i % 5]);
    name->gameObject()->AddComponent<NameFollower>(beans[i]->transform());
  }

  // Attached to the first bean, so the list must hold at least one.
  Engine::GameObject* fan = Engine::GameObject::Create("View", beans[0]->transform());
  fan->transform()->set_localPosition({0.0f, 0.02f, 0.0f});
  auto fanPaint = Paint("Vision/FieldOfView", Engine::Color(0.02f, 0.02f, 0.06f, 0.92f));
  // Has to match the radius of the fan mesh built on the next line, or the fade and the shape no
  // longer end together.
  fanPaint->SetFloat("_Radius", 6.0f);
  Show(fan, Engine::Models::Fan(6.0f, 360.0f, 96), fanPaint);
  fan->AddComponent<FanLight>();
  Engine::GameObject* dark = Engine::GameObject::Create("Darkness");
  dark->transform()->set_position({0.0f, 0.03f, 0.0f});
  Show(dark, Engine::Models::Plane(60.0f, 60.0f), Paint("Vision/Darkness", Engine::Color(0.02f, 0.02f, 0.06f, 0.72f)));

  Engine::GameObject* camera = Engine::GameObject::Create("Main Camera");
  camera->set_tag("MainCamera");
  // From 14 up, a 52 degree downward tilt meets the ground about 10.9 ahead, at z near -0.6, so
  // the view is centred close to the middle of the floor.
  camera->transform()->SetPositionAndRotation({0.0f, 14.0f, -11.5f}, Engine::Quat::Euler(52.0f, 0.0f, 0.0f));
  auto* cam = camera->AddComponent<Engine::Camera>();
  cam->set_fieldOfView(50.0f);
  cam->set_backgroundColor(Engine::Color(0.02f, 0.02f, 0.06f));
}

void BuildDemo(Engine::Scene) {
  Engine::GameObject* walls[4] = {};
  Engine::GameObject* beans[5] = {};
  Engine::GameObject* floor = Engine::GameObject::Create("Floor");
  floor->transform()->set_localScale({20.0f, 0.1f, 20.0f});
  for (int i = 0; i < 4; ++i) {
    Engine::GameObject* wall = Engine::GameObject::Create("Wall " + std::to_string(i));
    // Quarter turns place the walls 10 from the centre on each side. Each is 20 long, so
    // neighbours meet at the corners of the 20 by 20 floor.
    const float angle = static_cast<float>(i) * 90.0f;
    wall->transform()->SetPositionAndRotation(Engine::Quat::Euler(0.0f, angle, 0.0f) * Engine::Vector3(0, 1, 10),
                                              Engine::Quat::Euler(0.0f, angle, 0.0f));
    wall->transform()->set_localScale({20.0f, 2.0f, 0.2f});
    walls[i] = wall;
  }
  for (int i = 0; i < 5; ++i) {
    Engine::GameObject* bean = Engine::GameObject::Create("Bean " + std::to_string(i + 1));
    // The largest radius, 7, stays inside the walls at 10. The random phase covers about one full
    // turn, so the beans start spread around their circles.
    bean->AddComponent<CircleWalker>(Engine::Random::Range(2.0f, 7.0f), Engine::Random::Range(0.3f, 1.2f),
                                     Engine::Random::Range(0.0f, 6.28f));
    beans[i] = bean;
  }
  Engine::GameObject::Create("Demo")->AddComponent<DemoReporter>();
  // Comes last because it attaches nameplates and the fan to beans that must already exist.
  DressDemo(floor, walls, beans, 5);
}

}  // namespace

void RegisterDemoScene() {
  // Hands over the builder function under this name; no object is created by the registration
  // itself.
  Engine::SceneManager::Register("Demo", BuildDemo);
}

}  // namespace App
