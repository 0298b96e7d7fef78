#pragma once
// The output: SDL2_mixer opens the device (or its dummy driver when headless or when no device
// opens) and our voice mixer fills the stream from its music hook, so pitch is exact resampling
// and group volumes apply per sample. Without any device the voices still advance with real
// time (silent), and tests may drive mixing by hand.
#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class AudioClip;

enum class AudioBackend {
  Auto,    // the platform device (the dummy driver when headless), else the dummy driver, else silent
  Dummy,   // SDL's dummy driver: real-time pacing, no sound
  Silent,  // no device; voices advance with the frame's real time
  Manual,  // no device; only Render() advances voices (tests)
};

// A voice: one playing sound. Handles go stale when the voice ends.
struct VoiceHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 names nothing
  explicit operator bool() const { return generation != 0; }
};

struct VoiceParams {
  float gain = 1.0f;   // linear, before the group's gain
  float pitch = 1.0f;  // playback rate; resampled
  bool loop = false;
  int group = 0;              // mixer group index
  double startFrame = 0.0;    // position in the clip, frames
  double delaySeconds = 0.0;  // silence before it starts
  int owner = 0;              // instance id of the source, for bulk stops
};

class AudioSystem {
 public:
  static constexpr int kMaxVoices = 64;
  static constexpr int kSampleRate = 44100;

  // Opens the output; a second call with the output open does nothing. Returns false only when
  // nothing at all could be opened (Silent and Manual always succeed).
  static bool Open(AudioBackend backend = AudioBackend::Auto);
  static void Close();
  static bool isOpen();
  static AudioBackend backend();
  static bool hasDevice();                 // an SDL device is open (real or dummy)
  static const std::string& driverName();  // "dummy", "pulseaudio", ... or "none"
  static int outputSampleRate();
  static int outputChannels();

  // Voices (opening Auto first if nothing is open). Play returns a null handle (logged once per
  // second) when every voice is busy or the clip is null.
  static VoiceHandle Play(const std::shared_ptr<AudioClip>& clip, const VoiceParams& params);
  static void Stop(VoiceHandle voice);
  static void StopOwner(int owner);
  static bool IsPlaying(VoiceHandle voice);  // also true while delayed or paused
  static bool OwnerPlaying(int owner);
  static void SetPaused(VoiceHandle voice, bool paused);
  static void SetGain(VoiceHandle voice, float gain);
  static void SetPitch(VoiceHandle voice, float pitch);
  static void SetLoop(VoiceHandle voice, bool loop);
  static double Position(VoiceHandle voice);  // seconds into the clip
  static void SetPosition(VoiceHandle voice, double seconds);
  static int activeVoices();

  // Mixes `frames` frames of interleaved float output (outputChannels() wide) and advances the
  // voices. The device hook calls it; Manual tests call it directly.
  static void Render(float* out, int frames);
  // Advances voices without output (the silent backend, once per frame).
  static void Advance(double seconds);

  // Mixer group gains, published by the main mixer.
  static void SetGroupGains(const float* gains, int count);
};

}  // namespace Engine
