#pragma once
// Per-object cache of the UI components on a game object (rect, canvas, group, mask, graphics,
// layout elements and controllers), so the per-frame passes do not run dynamic_cast over every
// component of every object several times a frame. An entry is rebuilt when the object's
// component count changes or any component it names has gone (checked through handles).
#include <cstddef>

#include "engine/core/Ref.h"

namespace Engine {

class Canvas;
class CanvasGroup;
class Component;
class GameObject;
class Graphic;
class ILayoutController;
class ILayoutElement;
class LayoutElement;
class RectMask2D;
class RectTransform;

struct UINode {
  static constexpr int kMax = 4;  // per kind; more are ignored by the passes (rare)
  RectTransform* rect = nullptr;
  Canvas* canvas = nullptr;
  CanvasGroup* group = nullptr;
  RectMask2D* mask = nullptr;
  LayoutElement* layoutElement = nullptr;
  Graphic* graphics[kMax] = {};
  int graphicCount = 0;
  ILayoutElement* elements[kMax] = {};
  Component* elementOwners[kMax] = {};
  int elementCount = 0;
  ILayoutController* controllers[kMax] = {};
  Component* controllerOwners[kMax] = {};
  int controllerCount = 0;
};

class UINodeCache {
 public:
  static constexpr std::size_t kMaxEntries = 65536;  // beyond it the cache starts over
  // The cached view of `go` (an empty node for null).
  // References stay valid until Prune or Clear (node-based storage survives rehashing).
  static const UINode& Get(const GameObject* go);
  // Starts over when the cache has grown past kMaxEntries; called between passes, never inside one.
  static void Prune();
  static void Clear();
};

}  // namespace Engine
