#pragma once
// The single-object rule of a few components that exist once for the whole run (the lobby
// object, the connection controller, the callbacks hub, the settings, the screen manager): a
// class-level instance; a second copy destroys its own object and the first one stays; the
// instance is kept across scene loads.
//
//   void ScreenManager::Construct() {
//     if (!SingleObject<ScreenManager>::Claim(this)) return;  // a second copy is on its way out
//     ...
//   }
//   ScreenManager::~ScreenManager() { SingleObject<ScreenManager>::Release(this); }
//   ScreenManager* ScreenManager::Instance() { return SingleObject<ScreenManager>::FindOrCreate("ScreenManager"); }
//
// The instance is held by handle, so once its object is destroyed it reads as gone and the next
// request looks again (and creates again, for the classes that create themselves), instead of
// answering a freed object or nothing for good.
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"

namespace Vellumtide::LifetimeManagement {

template <class T>
class SingleObject {
 public:
  SingleObject() = delete;

  // The instance, or null (none yet, or it was destroyed).
  static T* Current() { return instance_.get(); }

  // The instance, looked up in the loaded scenes (inactive objects included) while there is
  // none; never created. One found before it woke becomes the instance at once.
  static T* Find() {
    if (T* current = Current()) return current;
    if (T* found = Engine::FindObjectOfType<T>(true)) Adopt(found);
    return Current();
  }

  // As Find, and when there is none a new object named `objectName` carrying one is created
  // (never while the application is quitting: objects going away in any order must not bring
  // the single object back).
  static T* FindOrCreate(const std::string& objectName) {
    if (T* found = Find()) return found;
    if (Engine::Application::isQuitting()) return nullptr;
    T* created = Engine::GameObject::Create(objectName)->template AddComponent<T>();
    // The component claims itself when it wakes; one created below an inactive parent cannot.
    if (Current() == nullptr && created != nullptr) Adopt(created);
    return Current();
  }

  // Called by the component when it is created. True when `self` is (now) the instance, kept
  // across scene loads; false when another instance exists, in which case `self`'s own object
  // is destroyed (at the end of the frame) and the first one stays.
  static bool Claim(T* self) {
    T* current = Current();
    if (current != nullptr && current != self) {
      Engine::Object::Destroy(self->gameObject());
      return false;
    }
    Adopt(self);
    Engine::DontDestroyOnLoad(self->gameObject());
    return true;
  }

  // Called by the component when it goes: when it is the instance, the next request looks again.
  static void Release(const T* self) {
    if (self != nullptr && instance_.get() == self) instance_.reset();
  }

  static bool IsInstance(const T* self) { return self != nullptr && Current() == self; }

 private:
  static void Adopt(T* instance) { instance_.reset(instance); }

  inline static Engine::Ref<T> instance_;
};

}  // namespace Vellumtide::LifetimeManagement
