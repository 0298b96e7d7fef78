#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

// Base of everything the engine owns: game objects, components and assets.
// Instance ids are unique for the whole run and never reused.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const { return instanceId_; }
  const std::string& name() const { return name_; }
  virtual void set_name(std::string value) { name_ = std::move(value); }

  // True once Destroy was requested (the object still exists until the end of the frame).
  bool IsDestroyRequested() const { return destroyRequested_; }

  // Destroy at the end of the current frame (after a delay in game seconds when given).
  // Destroying a game object destroys its children and components; destroying a
  // component removes it from its object.
  static void Destroy(Object* obj, float delaySeconds = 0.0f);
  // Destroy at once. Not allowed from inside a physics callback of the same object.
  static void DestroyImmediate(Object* obj);

  // Slot in the handle table; handles compare their generation against it.
  std::uint32_t handleSlot() const { return slot_; }
  std::uint32_t handleGeneration() const;

  // Resolves a handle; null when the object it named is gone.
  static Object* Resolve(std::uint32_t slot, std::uint32_t generation);

  // Counts of live objects, for tests and leak checks.
  static std::size_t LiveCount();

 protected:
  // Called by Destroy/DestroyImmediate; game objects and components override it.
  virtual void DestroyNow();
  void MarkDestroyRequested() { destroyRequested_ = true; }
  friend class DeferredDestroyQueue;

 private:
  int instanceId_;
  std::uint32_t slot_;
  bool destroyRequested_ = false;
  std::string name_;
};

}  // namespace Engine
