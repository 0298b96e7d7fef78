#pragma once
// Engine-internal: the loaded scenes and their root objects.
#include <string>
#include <vector>

namespace Engine {

class GameObject;

struct SceneData {
  int handle = 0;
  std::string name;
  bool loaded = true;
  bool keptAcrossLoads = false;  // a single load leaves it (the object pool's parking scene)
  std::vector<GameObject*> roots;
};

class SceneRegistry {
 public:
  static SceneData* Get(int handle);
  static int ActiveHandle();  // creates a default scene when none is loaded
  static int KeepHandle();    // the scene of objects kept across loads
  static void AddRoot(GameObject* go, int handle);
  static void RemoveRoot(GameObject* go);
  static std::vector<SceneData*> Loaded(bool includeKeep);
  static void SetSceneOf(GameObject* go, int handle);  // the whole subtree
  static void ProcessLoads();                          // end of frame
  static void DestroyAll();
  static void Clear();
};

}  // namespace Engine
