/*
 * Keeps parked copies of object templates and hands them out again instead of building a new one
 * for each use. A copy is built inactive into the pool scene, goes to the out list in Take, gets
 * its Pick calls in LateUpdate and comes back through RestoreKnown, which releases and parks it.
 * templatesHashPool_ holds one pool per template, while instancesHashPool_ maps the id of a copy
 * that is out to its template. The calls that take or return copies go through Instance, which is
 * null while the application quits, and then do nothing.
 */
#include "src/framework/lifetime/LifetimePool.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "src/framework/lifetime/SingleObject.h"

namespace Vellumtide::LifetimeManagement {

namespace {

void CollectPoolables(Engine::GameObject* root, std::vector<ILifetimePoolable*>& out) {
  out.clear();
  root->GetComponentsInChildren<ILifetimePoolable>(out, true);
}

// Waits, then puts the object back if it is still out for the same take.
Engine::Routine DelayedRestore(Engine::Ref<Engine::GameObject> instance, int instanceId, std::uint64_t take,
                               float delay, bool (*restore)(int, std::uint64_t)) {
  // The take number ties the wait to one use of the copy. If it went out as take 7, came back and
  // went out again as 8 during the delay, the restore for 7 finds no match and the new user keeps
  // it.
  co_await Engine::WaitForSeconds{delay};
  if (instance.get() != nullptr) restore(instanceId, take);
}

}  // namespace

LifetimePool::~LifetimePool() {
  SingleObject<LifetimePool>::Release(this);
}

LifetimePool* LifetimePool::Instance() {
  // Checked before FindOrCreate so that a late call during shutdown does not create a new pool.
  if (Engine::Application::isQuitting()) return nullptr;
  return SingleObject<LifetimePool>::FindOrCreate("LifetimePool");
}

bool LifetimePool::IsRunning() {
  return !Engine::Application::isQuitting();
}

void LifetimePool::Awake() {
  if (!SingleObject<LifetimePool>::Claim(this)) return;
  EnsurePoolScene();
  if (!listening_) {
    Engine::SceneManager::sceneUnloaded.Add(this, &LifetimePool::OnSceneUnloaded);
    listening_ = true;
  }
  for (const Engine::TemplateBase* source : templates)
    if (source != nullptr) FindOrAddPool(*source, initialSpawnCount);
}

void LifetimePool::OnDestroy() {
  // Unsubscribed first, so that unloading the pool scene below does not call back into
  // OnSceneUnloaded.
  if (listening_) Engine::SceneManager::sceneUnloaded.Remove(this, &LifetimePool::OnSceneUnloaded);
  listening_ = false;
  if (!SingleObject<LifetimePool>::IsInstance(this)) return;
  pickPoolables_.clear();
  const Engine::Scene scene = poolScene_;
  poolScene_ = {};
  templatesHashPool_.clear();
  instancesHashPool_.clear();
  if (scene.IsValid()) Engine::SceneManager::UnloadScene(scene);
}

void LifetimePool::EnsurePoolScene() {
  if (poolScene_.IsValid()) return;
  poolScene_ = Engine::SceneManager::GetSceneByName(kPoolSceneName);
  if (!poolScene_.IsValid()) poolScene_ = Engine::SceneManager::CreateScene(kPoolSceneName);
  Engine::SceneManager::KeepAcrossLoads(poolScene_);
}

// Another scene's unload destroys the copies that were out in it; the pool scene's own unload
// (only by other code) destroys the parked ones. Either way the lists drop what is gone, and
// background growth builds the numbers up again.
void LifetimePool::OnSceneUnloaded(Engine::Scene scene) {
  if (scene == poolScene_) poolScene_ = {};
  DropDestroyed();
}

void LifetimePool::DropDestroyed() {
  // The test also removes the id from instancesHashPool_. A parked copy has no entry there, so for
  // it the erase does nothing.
  auto gone = [this](const PoolObject& o) {
    if (o.instanceObject.get() != nullptr) return false;
    instancesHashPool_.erase(o.instanceId);
    return true;
  };
  for (auto& [source, pool] : templatesHashPool_) {
    std::erase_if(pool.inPoolObjects, gone);
    std::erase_if(pool.outOfPoolObjects, gone);
  }
}

LifetimePool::Pool& LifetimePool::FindOrAddPool(const Engine::TemplateBase& source, int spawnCount) {
  if (spawnCount < 1) spawnCount = initialSpawnCount;
  // Pools are keyed by the template's address and keep that pointer for building copies, so a
  // template has to outlive its pool.
  auto it = templatesHashPool_.find(&source);
  if (it != templatesHashPool_.end()) {
    // Targets only rise: with a target of 10, a request for 5 changes nothing, while one for 20
    // sets 20 and fills up to it.
    if (spawnCount <= it->second.maxObjects) return it->second;
    it->second.maxObjects = spawnCount;
  } else {
    Pool pool;
    pool.source = &source;
    pool.maxObjects = spawnCount;
    it = templatesHashPool_.emplace(&source, std::move(pool)).first;
  }
  Populate(it->second);
  return it->second;
}

void LifetimePool::Populate(Pool& pool) {
  // The bound is inclusive: with maxObjects at 3 the loop still builds at a Total() of 3 and stops
  // at 4.
  while (pool.Total() <= pool.maxObjects)
    if (!MakeCopy(pool)) return;  // a template that cannot be built is logged once per attempt
}

bool LifetimePool::MakeCopy(Pool& pool) {
  EnsurePoolScene();
  Engine::GameObject* copy = pool.source->InstantiateInactive(nullptr);
  if (copy == nullptr) {
    Engine::Debug::LogError("Pool: template " + pool.source->name() + " could not be built");
    return false;
  }
  // Only the first copy sets the default place, read before any user has moved it. Take goes back
  // to it when the caller gives none, so a reused copy does not keep the place of its last use.
  if (!pool.placeKnown) {
    pool.placeKnown = true;
    pool.position = copy->transform()->localPosition();
    pool.rotation = copy->transform()->localRotation();
  }
  Engine::SceneManager::MoveGameObjectToScene(copy, poolScene_);
  CollectPoolables(copy, scratch_);
  for (ILifetimePoolable* poolable : scratch_) poolable->ForceConstruct();
  pool.inPoolObjects.push_back({copy, copy->GetInstanceID(), 0});
  return true;
}

void LifetimePool::AddPool(const Engine::TemplateBase& source, int spawnCount) {
  if (LifetimePool* pool = Instance()) pool->FindOrAddPool(source, spawnCount);
}

Engine::GameObject* LifetimePool::GetInstance(const Engine::TemplateBase& source, Engine::Transform* parent) {
  LifetimePool* pool = Instance();
  return pool != nullptr ? pool->Take(source, parent, nullptr, nullptr) : nullptr;
}

Engine::GameObject* LifetimePool::GetInstance(const Engine::TemplateBase& source, Engine::Transform* parent,
                                              const Engine::Vector3& position, const Engine::Quaternion& rotation) {
  LifetimePool* pool = Instance();
  return pool != nullptr ? pool->Take(source, parent, &position, &rotation) : nullptr;
}

Engine::GameObject* LifetimePool::Take(const Engine::TemplateBase& source, Engine::Transform* parent,
                                       const Engine::Vector3* position, const Engine::Quaternion* rotation) {
  auto existing = templatesHashPool_.find(&source);
  Pool& pool = existing != templatesHashPool_.end() ? existing->second : FindOrAddPool(source, initialSpawnCount);
  if (pool.inPoolObjects.empty() && pool.maxObjects < std::numeric_limits<int>::max()) {
    // Running dry raises the target for good: if it was 4 it becomes 5, and Populate builds up to
    // it at once.
    ++pool.maxObjects;
    Populate(pool);
  }
  Engine::GameObject* copy = nullptr;
  PoolObject taken;
  // A parked copy may have been destroyed; its entry is then dropped and the next one tried. When
  // none is left a new one is built, and a template that cannot be built ends the loop with null.
  while (copy == nullptr) {
    if (pool.inPoolObjects.empty() && !MakeCopy(pool)) return nullptr;
    taken = pool.inPoolObjects.back();
    pool.inPoolObjects.pop_back();
    copy = taken.instanceObject.get();
  }
  taken.take = ++nextTake_;
  pool.outOfPoolObjects.push_back(taken);
  Engine::Transform* t = copy->transform();
  if (t->parent() != parent) t->SetParent(parent, false);
  // Without a parent it leaves the pool scene for the scene being played.
  if (parent == nullptr) Engine::SceneManager::MoveGameObjectToScene(copy, Engine::SceneManager::GetActiveScene());
  // A given position and rotation are local to the parent. They are set before SetActive, so
  // whatever activation starts already sees the final place.
  t->SetLocalPositionAndRotation(position != nullptr ? *position : pool.position,
                                 rotation != nullptr ? *rotation : pool.rotation);
  copy->SetActive(true);
  CollectPoolables(copy, scratch_);
  for (ILifetimePoolable* poolable : scratch_) {
    auto* component = dynamic_cast<Engine::Component*>(poolable);
    // Pick waits for LateUpdate, so the caller can set up the returned copy first. The owner kept
    // beside the poolable shows whether it still exists by then.
    pickPoolables_.push_back({component, poolable});
  }
  instancesHashPool_[taken.instanceId] = &source;
  return copy;
}

void LifetimePool::LateUpdate() {
  // Picks may take or put back objects; walk by index and re-read the size.
  for (std::size_t i = 0; i < pickPoolables_.size(); ++i) {
    // Copied, because a Take inside Pick may append to pickPoolables_ and reallocate it.
    const Pickable entry = pickPoolables_[i];
    if (entry.owner.get() != nullptr) entry.poolable->Pick();
  }
  pickPoolables_.clear();
  for (auto& [source, pool] : templatesHashPool_) {
    // With maxObjects 3 and additionalObjects 2, a Total() of 4 gets one more copy and 5 gets
    // none. The break limits the work to one copy per call.
    if (pool.Total() < pool.maxObjects + pool.additionalObjects) {
      MakeCopy(pool);
      break;
    }
  }
}

bool LifetimePool::RestoreInstance(Engine::GameObject* instance) {
  if (instance == nullptr) return false;
  LifetimePool* pool = Instance();
  return pool != nullptr && pool->Restore(instance);
}

bool LifetimePool::RestoreInstance(Engine::Component* component) {
  return component != nullptr && RestoreInstance(component->gameObject());
}

bool LifetimePool::RestoreInstance(int instanceId) {
  LifetimePool* pool = Instance();
  if (pool == nullptr) return false;
  if (pool->instancesHashPool_.count(instanceId) == 0) {
    Engine::Debug::LogError("Cannot find object in pool");
    return false;
  }
  return pool->RestoreKnown(instanceId, nullptr);
}

void LifetimePool::RestoreInstance(Engine::GameObject* instance, float delay) {
  if (instance == nullptr) return;
  LifetimePool* pool = Instance();
  if (pool == nullptr) return;
  const int id = instance->GetInstanceID();
  auto known = pool->instancesHashPool_.find(id);
  if (known == pool->instancesHashPool_.end()) {
    pool->Restore(instance);  // reported and released as any stranger
    return;
  }
  std::uint64_t take = 0;
  for (const PoolObject& o : pool->templatesHashPool_[known->second].outOfPoolObjects)
    if (o.instanceId == id) take = o.take;
  pool->StartCoroutine(DelayedRestore(instance, id, take, delay, [](int instanceId, std::uint64_t forTake) {
    LifetimePool* current = Instance();
    if (current == nullptr) return false;
    auto it = current->instancesHashPool_.find(instanceId);
    if (it == current->instancesHashPool_.end()) return false;
    for (const PoolObject& o : current->templatesHashPool_[it->second].outOfPoolObjects)
      if (o.instanceId == instanceId && o.take == forTake) return current->RestoreKnown(instanceId, nullptr);
    return false;
  }));
}

bool LifetimePool::Restore(Engine::GameObject* instance) {
  const int id = instance->GetInstanceID();
  if (instancesHashPool_.count(id) == 0) {
    Engine::Debug::LogError("Cannot find " + instance->name() + " in pool", instance);
    // A stranger is released, switched off and detached like a pooled copy, but it is not moved to
    // the pool scene and joins no list, so Take does not hand it out.
    ReleaseAndPark(instance, false);
    return false;
  }
  return RestoreKnown(id, instance);
}

bool LifetimePool::RestoreKnown(int instanceId, Engine::GameObject* instance) {
  const Engine::TemplateBase* source = instancesHashPool_[instanceId];
  // The id is known only while the copy is out, so a second return of the same object no longer
  // finds it and is reported as unknown.
  instancesHashPool_.erase(instanceId);
  Pool& pool = templatesHashPool_[source];
  auto it = std::find_if(pool.outOfPoolObjects.begin(), pool.outOfPoolObjects.end(),
                         [instanceId](const PoolObject& o) { return o.instanceId == instanceId; });
  if (it == pool.outOfPoolObjects.end())
    throw std::invalid_argument("The object is listed as taken from a pool but is not in use there");
  PoolObject entry = *it;
  pool.outOfPoolObjects.erase(it);
  // Callers that know only the id pass null, and the entry's own reference supplies the object. A
  // destroyed copy has left both tables by now, and LateUpdate may build a replacement.
  if (instance == nullptr) instance = entry.instanceObject.get();
  if (instance == nullptr) return false;  // destroyed meanwhile: nothing to park
  entry.take = 0;
  pool.inPoolObjects.push_back(entry);
  ReleaseAndPark(instance, true);
  // An object put back before its pick is never initialized.
  std::erase_if(pickPoolables_, [instance](const Pickable& p) {
    Engine::Component* owner = p.owner.get();
    return owner == nullptr || owner->transform()->IsChildOf(instance->transform());
  });
  return true;
}

void LifetimePool::ReleaseAndPark(Engine::GameObject* instance, bool toPoolScene) {
  CollectPoolables(instance, scratch_);
  // Release runs before the copy is switched off and detached, so the poolables still find it
  // under the parent it was used with.
  for (ILifetimePoolable* poolable : scratch_) poolable->Release();
  instance->SetActive(false);
  instance->transform()->SetParent(nullptr, false);
  if (toPoolScene) {
    EnsurePoolScene();
    Engine::SceneManager::MoveGameObjectToScene(instance, poolScene_);
  }
}

int LifetimePool::ReadyCount(const Engine::TemplateBase& source) {
  // Goes through Current, not the FindOrCreate behind Instance, and searches with find, so asking
  // about an unknown template adds no entry for it.
  LifetimePool* pool = SingleObject<LifetimePool>::Current();
  if (pool == nullptr) return 0;
  auto it = pool->templatesHashPool_.find(&source);
  return it == pool->templatesHashPool_.end() ? 0 : static_cast<int>(it->second.inPoolObjects.size());
}

int LifetimePool::InUseCount(const Engine::TemplateBase& source) {
  LifetimePool* pool = SingleObject<LifetimePool>::Current();
  if (pool == nullptr) return 0;
  auto it = pool->templatesHashPool_.find(&source);
  return it == pool->templatesHashPool_.end() ? 0 : static_cast<int>(it->second.outOfPoolObjects.size());
}

int LifetimePool::TargetCount(const Engine::TemplateBase& source) {
  LifetimePool* pool = SingleObject<LifetimePool>::Current();
  if (pool == nullptr) return 0;
  auto it = pool->templatesHashPool_.find(&source);
  // The target can exceed what AddPool asked for, since Take raises it when the pool runs dry.
  // additionalObjects is not included.
  return it == pool->templatesHashPool_.end() ? 0 : it->second.maxObjects;
}

}  // namespace Vellumtide::LifetimeManagement
