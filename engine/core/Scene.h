#pragma once
#include <string>
#include <vector>

namespace Engine {

class GameObject;

// A handle to a loaded (or created) scene. Scenes own their root game objects.
struct Scene {
  int handle = 0;

  bool IsValid() const;
  bool isLoaded() const;
  const std::string& name() const;
  void GetRootGameObjects(std::vector<GameObject*>& out) const;
  int rootCount() const;

  friend bool operator==(Scene a, Scene b) { return a.handle == b.handle; }
};

}  // namespace Engine
