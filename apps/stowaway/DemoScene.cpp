#include "DemoScene.h"

#include <cmath>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"

namespace App {
namespace {

// Walks a bean around a circle so frames visibly change the world.
class CircleWalker final : public Engine::Behaviour {
 public:
  CircleWalker(float radius, float speed, float phase) : radius_(radius), speed_(speed), phase_(phase) {}
  void Update() override {
    phase_ += speed_ * Engine::Time::deltaTime();
    const Engine::Vector3 pos(std::cos(phase_) * radius_, 0.0f, std::sin(phase_) * radius_);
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
    nextReport_ += 1.0f;
    Engine::Debug::Log("Demo: frame " + std::to_string(Engine::Time::frameCount()) + ", " +
                       std::to_string(Engine::FindObjectsOfType<CircleWalker>().size()) + " beans walking");
  }

 private:
  float nextReport_ = 0.0f;
};

void BuildDemo(Engine::Scene) {
  Engine::GameObject* floor = Engine::GameObject::Create("Floor");
  floor->transform()->set_localScale({20.0f, 0.1f, 20.0f});
  for (int i = 0; i < 4; ++i) {
    Engine::GameObject* wall = Engine::GameObject::Create("Wall " + std::to_string(i));
    const float angle = static_cast<float>(i) * 90.0f;
    wall->transform()->SetPositionAndRotation(Engine::Quat::Euler(0.0f, angle, 0.0f) * Engine::Vector3(0, 1, 10),
                                              Engine::Quat::Euler(0.0f, angle, 0.0f));
    wall->transform()->set_localScale({20.0f, 2.0f, 0.2f});
  }
  for (int i = 0; i < 5; ++i) {
    Engine::GameObject* bean = Engine::GameObject::Create("Bean " + std::to_string(i + 1));
    bean->AddComponent<CircleWalker>(Engine::Random::Range(2.0f, 7.0f), Engine::Random::Range(0.3f, 1.2f),
                                     Engine::Random::Range(0.0f, 6.28f));
  }
  Engine::GameObject::Create("Demo")->AddComponent<DemoReporter>();
}

}  // namespace

void RegisterDemoScene() {
  Engine::SceneManager::Register("Demo", BuildDemo);
}

}  // namespace App
