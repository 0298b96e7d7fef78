/*
 * Maps each game object to a record of its UI components, found by one scan with dynamic_cast. Get
 * checks an existing record against the object's id, component count and handles, and rebuilds it
 * in place when one of them disagrees. The table is shared by all callers and entries are not
 * removed singly, only by emptying it.
 */
#include "engine/ui/UINodeCache.h"

#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {

struct Entry {
  int id = 0;
  std::size_t components = 0;
  UINode node;
  // Room for four graphics, four elements and four controllers plus the five single pointers: 17
  // handles.
  Ref<Component> refs[UINode::kMax * 3 + 5];
  int refCount = 0;
};

std::unordered_map<const GameObject*, Entry>& Map() {
  static std::unordered_map<const GameObject*, Entry> map = [] {
    std::unordered_map<const GameObject*, Entry> m;
    m.reserve(4096);
    return m;
  }();
  return map;
}

// The id catches a new object at a reused address, and the handles catch a component replaced by
// another while the count stays equal.
bool Valid(const Entry& e, const GameObject* go) {
  if (e.id != go->GetInstanceID() || e.components != go->componentCount()) return false;
  for (int i = 0; i < e.refCount; ++i)
    if (e.refs[i].get() == nullptr) return false;
  return true;
}

void Build(Entry& e, const GameObject* go) {
  e = Entry();
  e.id = go->GetInstanceID();
  e.components = go->componentCount();
  UINode& n = e.node;
  auto keep = [&](Component* c) {
    if (e.refCount < static_cast<int>(std::size(e.refs))) e.refs[e.refCount++].reset(c);
  };
  for (std::size_t i = 0; i < go->componentCount(); ++i) {
    Component* c = go->GetComponentAt(i);
    bool kept = false;
    // One component can fill several roles, such as graphic and layout element; this stores its
    // handle once.
    auto once = [&] {
      if (!kept) keep(c);
      kept = true;
    };
    if (auto* rt = dynamic_cast<RectTransform*>(c)) {
      // The first component of a kind wins. Later ones are skipped and get no handle.
      if (!n.rect) n.rect = rt, once();
      continue;
    }
    if (auto* canvas = dynamic_cast<Canvas*>(c)) {
      if (!n.canvas) n.canvas = canvas, once();
      continue;
    }
    if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
      if (!n.group) n.group = group, once();
      continue;
    }
    if (auto* mask = dynamic_cast<RectMask2D*>(c)) {
      if (!n.mask) n.mask = mask, once();
      continue;
    }
    if (auto* g = dynamic_cast<Graphic*>(c); g && n.graphicCount < UINode::kMax) {
      n.graphics[n.graphicCount++] = g;
      once();
    }
    if (auto* le = dynamic_cast<LayoutElement*>(c); le && !n.layoutElement) n.layoutElement = le;
    if (auto* el = dynamic_cast<ILayoutElement*>(c); el && n.elementCount < UINode::kMax) {
      n.elements[n.elementCount] = el;
      // Shares its index with the interface pointer, so each element can be traced back to its
      // component.
      n.elementOwners[n.elementCount++] = c;
      once();
    }
    if (auto* lc = dynamic_cast<ILayoutController*>(c); lc && n.controllerCount < UINode::kMax) {
      n.controllers[n.controllerCount] = lc;
      n.controllerOwners[n.controllerCount++] = c;
      once();
    }
  }
}

}  // namespace

const UINode& UINodeCache::Get(const GameObject* go) {
  static const UINode empty;
  if (go == nullptr) return empty;
  auto& map = Map();
  auto it = map.find(go);
  if (it != map.end()) {
    // Rebuilding in place means references handed out earlier show the new contents.
    if (!Valid(it->second, go)) Build(it->second, go);
    return it->second.node;
  }
  Entry& e = map[go];
  Build(e, go);
  return e.node;
}

void UINodeCache::Prune() {
  if (Map().size() > kMaxEntries) Map().clear();
}

void UINodeCache::Clear() {
  Map().clear();
}

}  // namespace Engine
