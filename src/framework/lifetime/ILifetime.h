#pragma once
// The interfaces every tracked object and every listener of the registry implements.
// Lifetime interfaces derive *virtually* from ILifetime, so a class that reaches ILifetime along
// several paths (a behaviour base and a lifetime interface) has one ILifetime.

namespace Vellumtide::LifetimeManagement {

class ILifetime {
 public:
  virtual ~ILifetime() = default;
  virtual bool IsLifetimeInitialized() const = 0;
};

// Told of every object of type T that exists or appears, and of each one that goes.
template <class T>
class ILifetimePerceiver {
 public:
  virtual ~ILifetimePerceiver() = default;
  virtual void OnInitialized(T* initialized) = 0;
  virtual void OnDisposed(T* disposed) = 0;
};

// Told of chosen instances of type T (see Lifetime::AddObserver).
template <class T>
class ILifetimeObserver {
 public:
  virtual ~ILifetimeObserver() = default;
  virtual void OnInitialized(T* initialized) = 0;
  virtual void OnDisposed(T* disposed) = 0;
};

// Entry points the object pool uses instead of engine creation and destruction.
class ILifetimePoolable {
 public:
  virtual ~ILifetimePoolable() = default;
  virtual void ForceConstruct() = 0;
  virtual void Pick() = 0;
  virtual void Release() = 0;
};

}  // namespace Vellumtide::LifetimeManagement
