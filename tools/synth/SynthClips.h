#pragma once
// The synthesised sounds as engine audio clips, made on first request and kept for the run.
#include <memory>
#include <string_view>

namespace Engine {
class AudioClip;
}

namespace Synth {

// Null (logged) for a name that is not one of Names().
std::shared_ptr<Engine::AudioClip> Clip(std::string_view name);
// Forgets the made clips (tests; the engine's shutdown does not need it).
void ClearClips();

}  // namespace Synth
