#pragma once
// The legacy player: named motions played on the object's transforms, one at a time.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/Motion.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {

class Animation final : public Behaviour, private BoneLookup {
 public:
  static constexpr std::size_t kMaxClips = 64;
  static constexpr std::size_t kMaxBones = 64;

  // Adds (or replaces) a motion under a name. The first one added is the default clip.
  void AddClip(std::shared_ptr<Motion> clip, const std::string& name);
  void RemoveClip(const std::string& name);
  Motion* GetClip(std::string_view name) const;
  int GetClipCount() const { return static_cast<int>(clips_.size()); }
  Motion* clip() const;  // the default clip

  bool playAutomatically = true;  // plays the default clip before the first frame
  // When set, `wrapMode` replaces each clip's own wrap mode.
  bool overrideWrapMode = false;
  WrapMode wrapMode = WrapMode::Once;

  // Starts a clip from its beginning; false (logged) for an unknown name.
  bool Play(std::string_view name);
  bool Play();  // the default clip
  void Stop();
  bool isPlaying() const { return playing_ >= 0; }
  bool IsPlaying(std::string_view name) const;
  float time() const { return time_; }
  void set_time(float seconds) { time_ = seconds; }
  float speed = 1.0f;

  // Advances by deltaTime; the engine calls it once per frame after the animators.
  void Step(float deltaTime);
  static void StepAll(float deltaTime);

 protected:
  void OnComponentEnabled() override;
  void OnComponentDisabled() override;
  void Start() override;

 private:
  Transform* Bone(const std::string& path) override;
  int Find(std::string_view name) const;
  void SampleAt(float t);
  std::vector<std::pair<std::string, std::shared_ptr<Motion>>> clips_;
  std::vector<std::pair<std::string, Ref<Transform>>> bones_;
  int playing_ = -1;
  float time_ = 0.0f;
};

}  // namespace Engine
