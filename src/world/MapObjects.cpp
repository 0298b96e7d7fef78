/*
 * Names the base of each map component for the lifetime macro and defines the components'
 * destructors.
 */
#include "src/world/MapObjects.h"

#include "src/framework/lifetime/LifetimeType.h"

namespace GameWorld::Interactable {

using Vellumtide::LifetimeManagement::LifetimeBehaviour;

// The second argument repeats the base class declared in the header, so the two must change
// together.
VELLUMTIDE_LIFETIME_TYPE(StationMapData, LifetimeBehaviour);
VELLUMTIDE_LIFETIME_TYPE(RoomVolume, LifetimeBehaviour);
VELLUMTIDE_LIFETIME_TYPE(DoorMapData, LifetimeBehaviour);
VELLUMTIDE_LIFETIME_TYPE(SurveillanceCamera, LifetimeBehaviour);

StationMapData::~StationMapData() = default;
RoomVolume::~RoomVolume() = default;
DoorMapData::~DoorMapData() = default;
SurveillanceCamera::~SurveillanceCamera() = default;

}  // namespace GameWorld::Interactable
