#pragma once
// Engine-internal: culling, sorting and submission of one camera's renderers.
#include "engine/render/Graphics.h"

namespace Engine {
class Camera;
class RenderDevice;

namespace RenderPipeline {
void RenderCamera(RenderDevice& device, Camera& camera, RenderStats& stats);
// Cameras in render order (render-texture cameras first, then by depth, then creation).
void SortedCameras(std::vector<Camera*>& out);
}  // namespace RenderPipeline

}  // namespace Engine
