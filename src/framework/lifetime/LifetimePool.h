#pragma once
// Reused copies of templates for objects that come and go often (sound sources, chat rows,
// notices). Each template has its own pool of inactive copies parked in the scene "Pool";
// taking one activates it where it is wanted and picks its lifetime components at the next late
// frame, putting it back releases them and parks it again. Pools grow in the background by at
// most one copy per frame, up to their target count plus a margin.
//
//   auto* row = LifetimePool::GetInstance<ChatRow>(rowTemplate, list);   // picked next late frame
//   LifetimePool::RestoreInstance(row);                                   // released and parked
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/math/Math.h"
#include "src/framework/lifetime/ILifetime.h"

namespace Vellumtide::LifetimeManagement {

class LifetimePool final : public Engine::Behaviour {
 public:
  static constexpr int kAdditionalObjects = 5;
  static constexpr const char* kPoolSceneName = "Pool";

  // Configuration, read when the pool object becomes the instance.
  std::vector<const Engine::TemplateBase*> templates;
  int initialSpawnCount = 10;

  ~LifetimePool() override;

  // Creates the template's pool (or raises its target to spawnCount); below 1 means
  // initialSpawnCount. Copies are made at once until the pool holds target + 1.
  static void AddPool(const Engine::TemplateBase& source, int spawnCount = 0);

  // Takes a copy, placed under `parent` at the template's own local position and rotation, or at
  // the given ones. Null only while the pool is not running or the template cannot be built.
  static Engine::GameObject* GetInstance(const Engine::TemplateBase& source, Engine::Transform* parent);
  static Engine::GameObject* GetInstance(const Engine::TemplateBase& source, Engine::Transform* parent,
                                         const Engine::Vector3& position, const Engine::Quaternion& rotation);
  template <class T>
  static T* GetInstance(const Engine::Template<T>& source, Engine::Transform* parent) {
    return Standing<T>(GetInstance(static_cast<const Engine::TemplateBase&>(source), parent));
  }
  template <class T>
  static T* GetInstance(const Engine::Template<T>& source, const Engine::Vector3& position,
                        const Engine::Quaternion& rotation) {
    return GetInstance(source, nullptr, position, rotation);
  }
  template <class T>
  static T* GetInstance(const Engine::Template<T>& source, Engine::Transform* parent, const Engine::Vector3& position,
                        const Engine::Quaternion& rotation) {
    return Standing<T>(GetInstance(static_cast<const Engine::TemplateBase&>(source), parent, position, rotation));
  }

  // Puts the object back at once; false (logged) for an object that did not come from a pool,
  // which is still released, unparented and deactivated.
  static bool RestoreInstance(Engine::GameObject* instance);
  static bool RestoreInstance(Engine::Component* component);
  static bool RestoreInstance(int instanceId);
  // After `delay` seconds of game time, if the object still exists and is still out of the pool
  // from this same take (a copy put back and taken again meanwhile is left alone).
  static void RestoreInstance(Engine::GameObject* instance, float delay);

  // The pool object (found or created on first use); null once the application quits.
  static LifetimePool* Instance();
  static bool IsRunning();

  // For tests and diagnostics: copies of a template ready / in use (0 without a pool).
  static int ReadyCount(const Engine::TemplateBase& source);
  static int InUseCount(const Engine::TemplateBase& source);
  static int TargetCount(const Engine::TemplateBase& source);
  Engine::Scene poolScene() const { return poolScene_; }

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  struct PoolObject {
    Engine::Ref<Engine::GameObject> instanceObject;
    int instanceId = 0;
    std::uint64_t take = 0;  // which take it is out for (delayed restores check it)
  };
  struct Pool {
    const Engine::TemplateBase* source = nullptr;
    std::vector<PoolObject> inPoolObjects;
    std::vector<PoolObject> outOfPoolObjects;
    int maxObjects = 0;
    int additionalObjects = kAdditionalObjects;
    bool placeKnown = false;  // the template's own local position and rotation, from its first copy
    Engine::Vector3 position;
    Engine::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    int Total() const { return static_cast<int>(inPoolObjects.size() + outOfPoolObjects.size()); }
  };
  struct Pickable {
    Engine::Ref<Engine::Component> owner;
    ILifetimePoolable* poolable = nullptr;
  };

  template <class T>
  static T* Standing(Engine::GameObject* root) {
    return root != nullptr ? root->GetComponentInChildren<T>(true) : nullptr;
  }

  Pool& FindOrAddPool(const Engine::TemplateBase& source, int spawnCount);
  void Populate(Pool& pool);
  bool MakeCopy(Pool& pool);
  Engine::GameObject* Take(const Engine::TemplateBase& source, Engine::Transform* parent,
                           const Engine::Vector3* position, const Engine::Quaternion* rotation);
  bool Restore(Engine::GameObject* instance);
  bool RestoreKnown(int instanceId, Engine::GameObject* instance);
  void ReleaseAndPark(Engine::GameObject* instance, bool toPoolScene);
  void EnsurePoolScene();
  void DropDestroyed();
  void OnSceneUnloaded(Engine::Scene scene);

  // Keyed by the template's address: templates are long-lived named factories, never copied.
  std::map<const Engine::TemplateBase*, Pool> templatesHashPool_;
  std::map<int, const Engine::TemplateBase*> instancesHashPool_;
  std::vector<Pickable> pickPoolables_;
  std::vector<ILifetimePoolable*> scratch_;
  Engine::Scene poolScene_;
  std::uint64_t nextTake_ = 0;
  bool listening_ = false;
};

}  // namespace Vellumtide::LifetimeManagement
