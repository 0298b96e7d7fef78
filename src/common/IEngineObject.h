#pragma once
namespace Vellumtide::LifetimeManagement {

// Something identified by an engine instance id (what EngineInterfacedList stores).
class IEngineObject {
 public:
  virtual ~IEngineObject() = default;
  // The default finds the engine object this interface is part of (0 when there is none).
  virtual int GetInstanceID() const;
};

}  // namespace Vellumtide::LifetimeManagement
