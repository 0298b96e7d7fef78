/*
 * Builds clips whose samplers compute a pose directly from the sample time. Each lambda copies its
 * settings, so a clip does not depend on the caller's variables, and it finds its bone by path at
 * every sample. Poses are worked out from the given rest value or angles, never from the bone's
 * current transform, so repeated samples do not drift. Two shapes of motion recur: a half sine
 * that returns to rest, and an eased ramp that holds its end.
 */
#include "engine/anim/ProceduralClips.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace Engine::ProceduralClips {
namespace {

constexpr float kPi = 3.14159265358979f;

// Eases in and out with zero slope at both ends; u = 0.25 gives 0.0625 * 2.5 = 0.156. The clamp
// holds the end value for times past the motion.
float Smooth(float u) {
  u = std::clamp(u, 0.0f, 1.0f);
  return u * u * (3.0f - 2.0f * u);
}

}  // namespace

std::shared_ptr<ProceduralClip> Bob(std::string name, std::string bone, Vector3 restPosition, float height,
                                    float cyclesPerSecond, std::string driver) {
  // A zero or negative rate falls back to a one second period, which keeps the division in the
  // sampler valid.
  const float period = cyclesPerSecond > 0.0f ? 1.0f / cyclesPerSecond : 1.0f;
  return std::make_shared<ProceduralClip>(
      std::move(name), period, WrapMode::Loop,
      [bone = std::move(bone), restPosition, height, period, driver = std::move(driver)](const SampleContext& c) {
        Transform* t = c.bones->Bone(bone);
        if (t == nullptr) return;
        // Without an animator there is no driver to read, so the hop plays at full height.
        const float weight = c.animator ? std::clamp(c.animator->GetNumber(driver), 0.0f, 1.0f) : 1.0f;
        // The absolute sine makes one hop per period and is zero at both ends, so the loop joins
        // without a jump. With period 0.5, height 0.2 and weight 1, the lift peaks at 0.2 when
        // time is 0.25.
        const float lift = std::fabs(std::sin(kPi * c.time / period)) * height * weight;
        t->set_localPosition(restPosition + Vector3(0.0f, lift, 0.0f));
      });
}

std::shared_ptr<ProceduralClip> Lunge(std::string name, std::string bone, Vector3 restPosition, float distance,
                                      float seconds) {
  return std::make_shared<ProceduralClip>(
      std::move(name), seconds, WrapMode::Once,
      [bone = std::move(bone), restPosition, distance, seconds](const SampleContext& c) {
        Transform* t = c.bones->Bone(bone);
        if (t == nullptr || seconds <= 0.0f) return;
        // Half a sine wave: zero at the start, full distance halfway, zero at the end. With 0.4
        // seconds and distance 0.5, time 0.1 gives about 0.35. The clamp keeps later times at
        // rest.
        const float push = std::sin(kPi * std::clamp(c.time / seconds, 0.0f, 1.0f)) * distance;
        t->set_localPosition(restPosition + Vector3(0.0f, 0.0f, push));
      });
}

std::shared_ptr<ProceduralClip> Fall(std::string name, std::string bone, Vector3 restPosition, float degrees,
                                     float drop, float seconds) {
  return std::make_shared<ProceduralClip>(
      std::move(name), seconds, WrapMode::ClampForever,
      [bone = std::move(bone), restPosition, degrees, drop, seconds](const SampleContext& c) {
        Transform* t = c.bones->Bone(bone);
        if (t == nullptr) return;
        // With no duration the final pose applies at once, whereas Lunge and Squash write nothing
        // in that case.
        const float u = Smooth(seconds > 0.0f ? c.time / seconds : 1.0f);
        // Sets all three angles, so any Y or Z rotation on the bone is replaced by 0.
        t->set_localEulerAngles(Vector3(degrees * u, 0.0f, 0.0f));
        t->set_localPosition(restPosition - Vector3(0.0f, drop * u, 0.0f));
      });
}

std::shared_ptr<ProceduralClip> Squash(std::string name, std::string bone, Vector3 restScale, float amount,
                                       float seconds) {
  return std::make_shared<ProceduralClip>(
      std::move(name), seconds, WrapMode::Once,
      [bone = std::move(bone), restScale, amount, seconds](const SampleContext& c) {
        Transform* t = c.bones->Bone(bone);
        if (t == nullptr || seconds <= 0.0f) return;
        const float s = std::sin(kPi * std::clamp(c.time / seconds, 0.0f, 1.0f)) * amount;
        // X widens by half of what Y loses: at the midpoint an amount of 0.2 scales Y by 0.8 and X
        // by 1.1. Z keeps its rest scale.
        t->set_localScale(Vector3(restScale.x * (1.0f + s * 0.5f), restScale.y * (1.0f - s), restScale.z));
      });
}

std::shared_ptr<ProceduralClip> Hinge(std::string name, std::string bone, Vector3 axis, float fromDegrees,
                                      float toDegrees, float seconds) {
  return std::make_shared<ProceduralClip>(
      std::move(name), seconds, WrapMode::ClampForever,
      [bone = std::move(bone), axis, fromDegrees, toDegrees, seconds](const SampleContext& c) {
        Transform* t = c.bones->Bone(bone);
        if (t == nullptr) return;
        const float u = Smooth(seconds > 0.0f ? c.time / seconds : 1.0f);
        // Blending the angle rather than two rotations lets a turn of more than 180 degrees go the
        // whole way round. The result replaces the bone's entire local rotation.
        t->set_localRotation(Quat::AngleAxis(fromDegrees + (toDegrees - fromDegrees) * u, axis));
      });
}

}  // namespace Engine::ProceduralClips
