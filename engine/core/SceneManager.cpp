/*
 * Keeps the loaded scenes, one separate keep scene and the named builder functions in a single
 * registry. Load requests are queued, and ProcessLoads, called late in Runtime::Tick, turns due
 * ones into scenes by running their builders and then raising sceneLoaded. Unloading and moving
 * objects happen at once. Scenes are passed around as integer handles and looked up on each use,
 * so a handle to an unloaded scene finds nothing. Handle numbers keep rising even across Clear, so
 * an old one does not come to name a new scene.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <map>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/Transform.h"

namespace Engine {

Event<Scene, LoadSceneMode> SceneManager::sceneLoaded;
Event<Scene> SceneManager::sceneUnloaded;

namespace {

constexpr const char* kKeepSceneName = "DontDestroyOnLoad";

struct PendingLoad {
  std::string name;
  LoadSceneMode mode;
  // Number of ProcessLoads passes to let go by before building.
  int frameDelay;
};

struct Registry {
  std::vector<std::unique_ptr<SceneData>> scenes;  // load order; the keep scene is kept apart
  std::unique_ptr<SceneData> keep;
  int activeHandle = 0;
  int nextHandle = 1;
  std::map<std::string, SceneManager::Builder> builders;
  std::vector<PendingLoad> pending;
};

Registry& R() {
  static Registry r;
  return r;
}

SceneData* NewScene(const std::string& name) {
  Registry& r = R();
  auto data = std::make_unique<SceneData>();
  data->handle = r.nextHandle++;
  data->name = name;
  // Stays valid while the list grows, because the vector moves the owning pointers and not the
  // scene data.
  SceneData* raw = data.get();
  r.scenes.push_back(std::move(data));
  return raw;
}

void DestroyRoots(SceneData* s) {
  // Copy: destroying a root edits the list.
  std::vector<GameObject*> roots = s->roots;
  for (GameObject* go : roots) Object::DestroyImmediate(go);
}

void Unload(int handle) {
  Registry& r = R();
  auto it = std::find_if(r.scenes.begin(), r.scenes.end(), [handle](auto& s) { return s->handle == handle; });
  // The keep scene is not in this list, so its handle ends here and it cannot be unloaded this
  // way.
  if (it == r.scenes.end()) return;
  // Roots go while the scene is still registered, so RemoveRoot and handlers can still look it up.
  DestroyRoots(it->get());
  // Handlers may have moved scenes around; look it up again.
  it = std::find_if(r.scenes.begin(), r.scenes.end(), [handle](auto& s) { return s->handle == handle; });
  if (it != r.scenes.end()) r.scenes.erase(it);
  // Falls back to the earliest loaded scene: with 1, 2, 3 loaded and 2 active, unloading 2 makes 1
  // active. Zero means none.
  if (r.activeHandle == handle) r.activeHandle = r.scenes.empty() ? 0 : r.scenes.front()->handle;
  // Sent after removal, so listeners get a handle that is no longer valid and whose name reads
  // empty.
  SceneManager::sceneUnloaded.Invoke(Scene{handle});
}

void Build(const std::string& name, LoadSceneMode mode) {
  Registry& r = R();
  auto builder = r.builders.find(name);
  if (builder == r.builders.end()) return;
  if (mode == LoadSceneMode::Single) {
    // Handles are gathered first because Unload erases from the list and runs handlers that may
    // change it.
    std::vector<int> handles;
    for (auto& s : r.scenes)
      if (!s->keptAcrossLoads) handles.push_back(s->handle);
    for (int h : handles) Unload(h);
  }
  SceneData* scene = NewScene(name);
  const int previousActive = r.activeHandle;
  r.activeHandle = scene->handle;  // the builder's objects land in the new scene
  try {
    // If the builder throws, the scene stays loaded with whatever was built so far, and
    // sceneLoaded is still raised.
    builder->second(Scene{scene->handle});
  } catch (const std::exception& e) {
    Debug::LogException(e);
  }
  // With scene 3 active, an additive load that gets handle 4 makes 4 active for its builder and
  // then returns to 3. If no scene was active before, the new one stays active, as it does after a
  // single load.
  if (mode == LoadSceneMode::Additive && previousActive != 0 && SceneRegistry::Get(previousActive) != nullptr) {
    r.activeHandle = previousActive;
  }
  SceneManager::sceneLoaded.Invoke(Scene{scene->handle}, mode);
}

}  // namespace

SceneData* SceneRegistry::Get(int handle) {
  Registry& r = R();
  if (r.keep && r.keep->handle == handle) return r.keep.get();
  for (auto& s : r.scenes)
    if (s->handle == handle) return s.get();
  return nullptr;
}

int SceneRegistry::ActiveHandle() {
  Registry& r = R();
  // Creates an empty scene when none is loaded, so callers get a usable handle; even a plain query
  // of the active scene can add one.
  if (r.activeHandle == 0 || Get(r.activeHandle) == nullptr) {
    r.activeHandle = r.scenes.empty() ? NewScene("Untitled")->handle : r.scenes.front()->handle;
  }
  return r.activeHandle;
}

int SceneRegistry::KeepHandle() {
  Registry& r = R();
  if (!r.keep) {
    r.keep = std::make_unique<SceneData>();
    r.keep->handle = r.nextHandle++;
    r.keep->name = kKeepSceneName;
  }
  return r.keep->handle;
}

void SceneRegistry::AddRoot(GameObject* go, int handle) {
  SceneData* s = Get(handle);
  // An unknown handle falls back to the active scene, and the object records the scene it really
  // landed in.
  if (s == nullptr) s = Get(ActiveHandle());
  go->sceneHandle_ = s->handle;
  if (std::find(s->roots.begin(), s->roots.end(), go) == s->roots.end()) s->roots.push_back(go);
}

void SceneRegistry::RemoveRoot(GameObject* go) {
  SceneData* s = Get(go->sceneHandle_);
  if (s == nullptr) return;
  s->roots.erase(std::remove(s->roots.begin(), s->roots.end(), go), s->roots.end());
}

std::vector<SceneData*> SceneRegistry::Loaded(bool includeKeep) {
  Registry& r = R();
  std::vector<SceneData*> out;
  for (auto& s : r.scenes) out.push_back(s.get());
  if (includeKeep && r.keep) out.push_back(r.keep.get());
  return out;
}

void SceneRegistry::SetSceneOf(GameObject* go, int handle) {
  // Children are not in the root list but carry a scene handle too, so the whole hierarchy is
  // walked.
  go->sceneHandle_ = handle;
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i) SetSceneOf(t->GetChild(i)->gameObject(), handle);
}

void SceneRegistry::ProcessLoads() {
  Registry& r = R();
  if (r.pending.empty()) return;
  std::vector<PendingLoad> due;
  std::vector<PendingLoad> later;
  for (auto& p : r.pending) (p.frameDelay <= 0 ? due : later).push_back(p);
  // A delay of 0 is built in this pass. A delay of 1 drops to 0 here and is built in the next one.
  for (auto& p : later) --p.frameDelay;
  // Replaced before building, so loads requested by a builder or listener join the new queue and
  // wait for a later pass.
  r.pending = std::move(later);
  for (auto& p : due) Build(p.name, p.mode);
}

void SceneRegistry::DestroyAll() {
  Registry& r = R();
  // Emptied first so no queued load outlives the teardown. Scenes marked as kept across loads are
  // unloaded here as well, and the keep scene goes last.
  r.pending.clear();
  std::vector<int> handles;
  for (auto& s : r.scenes) handles.push_back(s->handle);
  for (int h : handles) Unload(h);
  if (r.keep) {
    DestroyRoots(r.keep.get());
    r.keep.reset();
  }
}

void SceneRegistry::Clear() {
  Registry& r = R();
  // Drops scene records without destroying objects or raising events, so DestroyAll has to come
  // first. Registered builders are left in place for the next run.
  r.scenes.clear();
  r.keep.reset();
  r.pending.clear();
  r.activeHandle = 0;
}

// --- Scene ---

bool Scene::IsValid() const {
  return SceneRegistry::Get(handle) != nullptr;
}
bool Scene::isLoaded() const {
  return IsValid();
}
const std::string& Scene::name() const {
  // Static, so the returned reference outlives the call when the handle is stale.
  static const std::string empty;
  const SceneData* s = SceneRegistry::Get(handle);
  return s ? s->name : empty;
}
void Scene::GetRootGameObjects(std::vector<GameObject*>& out) const {
  // Appends to the caller's list without clearing it.
  if (const SceneData* s = SceneRegistry::Get(handle)) out.insert(out.end(), s->roots.begin(), s->roots.end());
}
int Scene::rootCount() const {
  const SceneData* s = SceneRegistry::Get(handle);
  return s ? static_cast<int>(s->roots.size()) : 0;
}

// --- SceneManager ---

void SceneManager::Register(const std::string& name, Builder builder) {
  // Registering a name again replaces its builder.
  R().builders[name] = std::move(builder);
}
bool SceneManager::IsRegistered(const std::string& name) {
  return R().builders.count(name) != 0;
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  if (!IsRegistered(name)) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return;
  }
  R().pending.push_back({name, mode, 0});
}

void SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  if (!IsRegistered(name)) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return;
  }
  R().pending.push_back({name, mode, 1});
}

void SceneManager::UnloadScene(Scene scene) {
  Unload(scene.handle);
}

Scene SceneManager::CreateScene(const std::string& name) {
  // This check covers created scenes alone. Additive loads can repeat a name, and GetSceneByName
  // then returns the earliest.
  if (GetSceneByName(name).IsValid()) {
    Debug::LogError("A scene named '" + name + "' is already loaded");
    return Scene{};
  }
  return Scene{NewScene(name)->handle};
}

bool SceneManager::KeepAcrossLoads(Scene scene) {
  Registry& r = R();
  SceneData* s = SceneRegistry::Get(scene.handle);
  if (s == nullptr || s == r.keep.get()) return false;
  s->keptAcrossLoads = true;
  return true;
}

Scene SceneManager::GetActiveScene() {
  return Scene{SceneRegistry::ActiveHandle()};
}

bool SceneManager::SetActiveScene(Scene scene) {
  Registry& r = R();
  SceneData* s = SceneRegistry::Get(scene.handle);
  // The keep scene cannot be made active, so new objects do not end up in it by default.
  if (s == nullptr || s == r.keep.get()) return false;
  r.activeHandle = scene.handle;
  return true;
}

Scene SceneManager::GetSceneByName(const std::string& name) {
  for (auto& s : R().scenes)
    if (s->name == name) return Scene{s->handle};
  return Scene{};
}

int SceneManager::sceneCount() {
  return static_cast<int>(R().scenes.size());
}

Scene SceneManager::GetSceneAt(int index) {
  auto& scenes = R().scenes;
  if (index < 0 || index >= static_cast<int>(scenes.size())) return Scene{};
  return Scene{scenes[static_cast<std::size_t>(index)]->handle};
}

void SceneManager::MoveGameObjectToScene(GameObject* go, Scene scene) {
  if (go == nullptr || SceneRegistry::Get(scene.handle) == nullptr) return;
  if (go->transform()->parent() != nullptr) {
    Debug::LogError("Only root game objects can be moved to another scene", go);
    return;
  }
  // Removal must come first: it finds the old scene through the object's stored handle, which
  // AddRoot overwrites.
  SceneRegistry::RemoveRoot(go);
  SceneRegistry::AddRoot(go, scene.handle);
  SceneRegistry::SetSceneOf(go, scene.handle);
}

void DontDestroyOnLoad(Object* obj) {
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (go == nullptr) {
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  }
  if (go == nullptr) return;
  // Only roots can change scene, so keeping a child or component keeps its entire hierarchy.
  GameObject* root = go->transform()->root()->gameObject();
  SceneManager::MoveGameObjectToScene(root, Scene{SceneRegistry::KeepHandle()});
}

void ForEachComponent(bool includeInactive, bool (*visit)(void* ctx, Component* c), void* ctx) {
  for (SceneData* s : SceneRegistry::Loaded(true)) {
    for (GameObject* root : s->roots) {
      // Collected before visiting, so the walk within a root does not depend on its hierarchy
      // staying the same. A visitor that returns true ends the search across all scenes.
      std::vector<Component*> all;
      root->GetComponentsInChildren<Component>(all, includeInactive);
      for (Component* c : all)
        if (visit(ctx, c)) return;
    }
  }
}

}  // namespace Engine
