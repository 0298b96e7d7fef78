#pragma once
// Ready-made procedural motions for simple rigid models (a body, a lid): each writes one
// transform below the animator's object, relative to a rest pose given here.
#include <memory>
#include <string>

#include "engine/anim/Motion.h"
#include "engine/core/Types.h"

namespace Engine::ProceduralClips {

// Looping hop: the bone rises by |sin| of `cyclesPerSecond`, scaled by the animator parameter
// `driver` clamped to [0, 1] (a float speed or a bool), so it rests when the driver is 0.
std::shared_ptr<ProceduralClip> Bob(std::string name, std::string bone, Vector3 restPosition, float height,
                                    float cyclesPerSecond, std::string driver);
// Once: the bone pushes forward (+Z) by `distance` and back within `seconds`.
std::shared_ptr<ProceduralClip> Lunge(std::string name, std::string bone, Vector3 restPosition, float distance,
                                      float seconds);
// Held: the bone tips about X to `degrees` and sinks by `drop` (eased), then stays down.
std::shared_ptr<ProceduralClip> Fall(std::string name, std::string bone, Vector3 restPosition, float degrees,
                                     float drop, float seconds);
// Once: the bone squashes vertically by `amount` and recovers (a press or a nod).
std::shared_ptr<ProceduralClip> Squash(std::string name, std::string bone, Vector3 restScale, float amount,
                                       float seconds);
// Held: the bone turns about a local axis from `fromDegrees` to `toDegrees` (a hinged lid).
std::shared_ptr<ProceduralClip> Hinge(std::string name, std::string bone, Vector3 axis, float fromDegrees,
                                      float toDegrees, float seconds);

}  // namespace Engine::ProceduralClips
