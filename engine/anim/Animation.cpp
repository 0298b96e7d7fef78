/*
 * Plays one named motion at a time on the object's transforms. Enabled players sit in a shared
 * registry that a frame hook steps after the update phase; each step advances the clip's time,
 * wraps it and samples the motion, which looks up its transforms through Bone. The playing clip is
 * held as an index into the clip list, so code that changes the list must keep that index right.
 */
#include "engine/anim/Animation.h"

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace {

// Non-owning pointers to the enabled players; disabling one takes it out.
std::vector<Animation*>& Registry() {
  static std::vector<Animation*> list;
  return list;
}

void InstallHooks() {
  // Order 11 comes just after the animators' 10, so where both write a transform, this player's
  // pose wins.
  Runtime::AddHook(
      FramePhase::AfterUpdate, [] { Animation::StepAll(Time::deltaTime()); }, 11);
  Runtime::AddShutdownHook([] { Registry().clear(); });
}
ENGINE_ON_LOAD(InstallHooks);

}  // namespace

void Animation::AddClip(std::shared_ptr<Motion> clip, const std::string& name) {
  if (!clip) {
    Debug::LogError("Animation.AddClip: null clip", this);
    return;
  }
  if (int i = Find(name); i >= 0) {
    // Replacing in place keeps the index, so a clip that is playing carries on with the new motion
    // at the current time.
    clips_[i].second = std::move(clip);
    return;
  }
  if (clips_.size() >= kMaxClips) {
    Debug::LogError("Animation.AddClip: too many clips", this);
    return;
  }
  clips_.emplace_back(name, std::move(clip));
}

void Animation::RemoveClip(const std::string& name) {
  const int i = Find(name);
  if (i < 0) return;
  // Removing the playing clip stops it; removing an earlier one shifts the index. Playing 3 and
  // removing 1 leaves 2. After a stop, -1 is never greater than i.
  if (playing_ == i) playing_ = -1;
  if (playing_ > i) --playing_;
  clips_.erase(clips_.begin() + i);
}

int Animation::Find(std::string_view name) const {
  for (std::size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].first == name) return static_cast<int>(i);
  return -1;
}

Motion* Animation::GetClip(std::string_view name) const {
  const int i = Find(name);
  return i >= 0 ? clips_[i].second.get() : nullptr;
}

Motion* Animation::clip() const {
  return clips_.empty() ? nullptr : clips_.front().second.get();
}

bool Animation::Play(std::string_view name) {
  const int i = Find(name);
  if (i < 0) {
    Debug::LogWarning("The animation state " + std::string(name) + " could not be played because it couldn't be found!",
                      this);
    return false;
  }
  playing_ = i;
  time_ = 0.0f;
  // Applies the first pose at once instead of on the next step.
  SampleAt(0.0f);
  return true;
}

bool Animation::Play() {
  if (clips_.empty()) return false;
  return Play(clips_.front().first);
}

void Animation::Stop() {
  playing_ = -1;
  time_ = 0.0f;
}

bool Animation::IsPlaying(std::string_view name) const {
  return playing_ >= 0 && clips_[playing_].first == name;
}

Transform* Animation::Bone(const std::string& path) {
  for (auto& [p, ref] : bones_)
    if (p == path) return ref.get();
  Transform* found = path.empty() ? transform() : transform()->Find(path);
  // A failed lookup is cached too, so a transform added later under that path isn't found. Past
  // kMaxBones, paths are searched on each call.
  if (bones_.size() < kMaxBones) bones_.emplace_back(path, Ref<Transform>(found));
  return found;
}

void Animation::SampleAt(float t) {
  // Held for the call: a procedural clip may remove itself (or its player's clips) while it runs.
  const std::shared_ptr<Motion> keep = clips_[playing_].second;
  const Motion& m = *keep;
  SampleContext ctx;
  ctx.bones = this;
  ctx.time = WrapTime(overrideWrapMode ? wrapMode : m.wrapMode, t, m.length());
  Lifecycle::Guard(this, [&] { m.Sample(ctx); });
}

void Animation::Step(float deltaTime) {
  if (playing_ < 0) return;
  time_ += deltaTime * speed;
  // Held because sampling may remove the clip, whose length is still needed afterwards.
  const std::shared_ptr<Motion> keep = clips_[playing_].second;
  const WrapMode mode = overrideWrapMode ? wrapMode : keep->wrapMode;
  SampleAt(time_);
  // A clip played once ends on its last pose and stops; ClampForever holds it and keeps playing.
  if (mode == WrapMode::Once && time_ >= keep->length()) Stop();
}

void Animation::StepAll(float deltaTime) {
  auto& list = Registry();
  for (std::size_t i = 0; i < list.size();) {
    Animation* a = list[i];
    a->Step(deltaTime);
    // Advances only if the slot still holds this player. If player 2 disables itself, player 3
    // slides into slot 2 and is stepped next.
    if (i < list.size() && list[i] == a) ++i;
  }
}

void Animation::OnComponentEnabled() {
  Behaviour::OnComponentEnabled();
  Registry().push_back(this);
}

void Animation::Start() {
  // A clip started before this point is left playing.
  if (playAutomatically && playing_ < 0 && !clips_.empty()) Play();
}

void Animation::OnComponentDisabled() {
  Behaviour::OnComponentDisabled();
  std::erase(Registry(), this);
}

}  // namespace Engine
