/*
 * Gives tests a behaviour that appends "label.Callback" strings to one list, so the order of calls
 * across several objects can be compared directly.
 */
#pragma once
// A behaviour that writes every lifecycle call it receives into a shared journal.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace TestSupport {

inline std::vector<std::string>& Journal() {
  // A local static of an inline function is one object for the whole program. Nothing here empties
  // it, so tests clear it themselves.
  static std::vector<std::string> journal;
  return journal;
}

class Recorder : public Engine::Behaviour {
 public:
  explicit Recorder(std::string label = "r") : label_(std::move(label)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    if (recordFrames) Note("Update");
  }
  void LateUpdate() override {
    if (recordFrames) Note("LateUpdate");
  }
  void FixedUpdate() override {
    // Counted even when recordFrames is off, so a test can count fixed steps without filling the
    // journal.
    ++fixedCount;
    if (recordFrames) Note("FixedUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }

  bool recordFrames = true;
  int fixedCount = 0;

 private:
  void Note(const char* what) { Journal().push_back(label_ + "." + what); }
  std::string label_;
};

}  // namespace TestSupport
