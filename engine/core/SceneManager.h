#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace Engine {

class GameObject;
class Object;
class Component;

enum class LoadSceneMode { Single, Additive };

// Scenes are named builders: loading one runs its builder into a fresh scene.
class SceneManager {
 public:
  using Builder = std::function<void(Scene)>;

  static void Register(const std::string& name, Builder builder);
  static bool IsRegistered(const std::string& name);

  // Single: at the end of this frame every object not kept across loads is destroyed
  // and the scene is built. Additive: built beside the loaded ones. Unknown names log
  // an error and change nothing.
  static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // The same, one frame later.
  static void LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static void UnloadScene(Scene scene);

  // An empty scene (not built from a builder); a name already loaded is refused (invalid scene).
  static Scene CreateScene(const std::string& name);
  // Marks a created scene to stay loaded through single loads (until UnloadScene); false for an
  // invalid scene or the keep-across-loads one.
  static bool KeepAcrossLoads(Scene scene);
  static Scene GetActiveScene();
  static bool SetActiveScene(Scene scene);
  static Scene GetSceneByName(const std::string& name);
  static int sceneCount();  // loaded scenes, the keep-across-loads scene excluded
  static Scene GetSceneAt(int index);
  static void MoveGameObjectToScene(GameObject* go, Scene scene);

  // Fired after a scene was built / before one is torn down.
  static Event<Scene, LoadSceneMode> sceneLoaded;
  static Event<Scene> sceneUnloaded;
};

// Keeps an object (its root, really) across single scene loads.
void DontDestroyOnLoad(Object* obj);

// Every component of type T in loaded scenes (the keep-across-loads scene included).
void ForEachComponent(bool includeInactive, bool (*visit)(void* ctx, Component* c), void* ctx);

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  auto fn = [](void* ctx, Component* c) {
    if (auto* t = dynamic_cast<T*>(c)) static_cast<std::vector<T*>*>(ctx)->push_back(t);
    return false;
  };
  ForEachComponent(includeInactive, fn, &out);
  return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  auto fn = [](void* ctx, Component* c) {
    auto* t = dynamic_cast<T*>(c);
    if (t != nullptr) *static_cast<T**>(ctx) = t;
    return t != nullptr;
  };
  ForEachComponent(includeInactive, fn, &found);
  return found;
}

}  // namespace Engine
