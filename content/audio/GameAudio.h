#pragma once
// The game's sound set-up: the audio manager with its music and effect sources, the music that
// follows the lobby (menu track, game track), and click sounds for the UI framework's buttons.
namespace SaveManagement {
class AudioManager;
}

namespace Content {

// Made once and kept for the run; later calls return the same manager.
SaveManagement::AudioManager* EnsureGameAudio();

}  // namespace Content
