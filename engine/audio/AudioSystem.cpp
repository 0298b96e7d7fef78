/*
 * Mixes a fixed set of voices into one stream under a single lock. Play claims a free slot and
 * returns its index with the slot's generation; later calls look the handle up and leave the voice
 * alone when the generation has moved on. Voices move forward in two ways: Render, called from the
 * device hook or by hand, writes sound, while Advance moves them silently. A voice that ends while
 * mixing keeps its clip until the next PollEvents hook or until the slot is reused. The lock is
 * not recursive, so code holding it must not call a function that takes it.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {

// One slot of the mixer. An inactive slot may still hold a clip until the main thread drops it, so
// `active`, not `clip`, tells whether it is free.
struct Voice {
  std::uint32_t generation = 1;
  bool active = false;
  bool paused = false;
  bool loop = false;
  std::shared_ptr<AudioClip> clip;
  double position = 0.0;  // clip frames
  double delay = 0.0;     // output frames still silent
  float gain = 1.0f;
  float pitch = 1.0f;
  int group = 0;
  int owner = 0;
};

struct State {
  std::mutex lock;
  Voice voices[AudioSystem::kMaxVoices];
  // Entry 0 starts at 1 and the others at 0, but MixVoice reads none at or past groupCount and
  // uses 1 there.
  float groupGains[AudioMixer::kMaxGroups] = {1.0f};
  int groupCount = 1;
  bool open = false;
  bool device = false;
  AudioBackend backend = AudioBackend::Manual;
  std::string driver = "none";
  int rate = AudioSystem::kSampleRate;
  int channels = 2;
  bool floatFormat = true;
  std::vector<float> scratch;  // for 16-bit devices
  double lastFullLog = -10.0;
  Runtime::HookId advanceHook = 0;
};

State& S() {
  static State state;
  return state;
}

void ReleaseVoice(Voice& v) {
  v.active = false;
  v.clip.reset();
  // Makes old handles stale. 0 is skipped on wrap-around because it names nothing.
  if (++v.generation == 0) v.generation = 1;
}

// On the mixing thread: the voice ends but keeps its clip. Dropping what may be the last
// reference there would free an engine object off the main thread (the object table is not
// thread-safe); the main thread lets go of it on its next frame.
void EndVoiceWhileMixing(Voice& v) {
  v.active = false;
  if (++v.generation == 0) v.generation = 1;
}

void ReleaseEndedClips() {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  for (Voice& v : s.voices)
    if (!v.active && v.clip) v.clip.reset();
}

// Callers hold the lock and must keep it for as long as they use the pointer.
Voice* Find(State& s, VoiceHandle h) {
  if (h.generation == 0 || h.index >= static_cast<std::uint32_t>(AudioSystem::kMaxVoices)) return nullptr;
  Voice& v = s.voices[h.index];
  return (v.active && v.generation == h.generation) ? &v : nullptr;
}

// Clip frames per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz output steps 0.5, and at
// pitch 2 it steps 1.
double Step(const State& s, const Voice& v) {
  return static_cast<double>(v.pitch) * v.clip->frequency() / static_cast<double>(s.rate);
}

// Moves a voice `frames` output frames on without output; false when it ended.
bool Skip(const State& s, Voice& v, double frames) {
  // The delay uses up frames first: with 100 left and 441 to go, the clip moves on by 341 steps.
  if (v.delay > 0.0) {
    const double d = std::min(v.delay, frames);
    v.delay -= d;
    frames -= d;
  }
  v.position += frames * Step(s, v);
  const double length = v.clip->samples();
  if (v.position < length) return true;
  if (!v.loop || length <= 0.0) return false;
  // One call may cover several loops: position 2300 in a 1000-frame clip becomes 300.
  v.position = std::fmod(v.position, length);
  return true;
}

// Adds one voice to `out`, interpolating linearly between clip frames, and leaves its position
// ready for the next block. The caller holds the lock and has cleared the buffer.
void MixVoice(const State& s, Voice& v, float* out, int frames) {
  int f = 0;
  if (v.delay > 0.0) {
    // A delay of 100.5 in a 1024-frame block waits 100 frames and starts at output frame 100; the
    // leftover half frame is dropped below.
    const int wait = static_cast<int>(std::min(v.delay, static_cast<double>(frames)));
    v.delay -= wait;
    f = wait;
    if (v.delay > 0.0 && v.delay < 1.0) v.delay = 0.0;
  }
  const AudioClip& clip = *v.clip;
  const int length = clip.samples();
  const int inCh = clip.channels();
  const int outCh = s.channels;
  const double step = Step(s, v);
  // The group comes from the caller's parameters: a negative one must not index the table.
  const float g = v.gain * (v.group >= 0 && v.group < s.groupCount ? s.groupGains[v.group] : 1.0f);
  for (; f < frames; ++f) {
    const int i = static_cast<int>(v.position);
    // Position 10.25 blends three quarters of frame 10 with a quarter of frame 11.
    const float frac = static_cast<float>(v.position - i);
    // A looping clip blends its last frame into its first, so the seam is interpolated too.
    const int j = (i + 1 < length) ? i + 1 : (v.loop ? 0 : length);
    float left = clip.Sample(i, 0) + (clip.Sample(j, 0) - clip.Sample(i, 0)) * frac;
    float right = inCh > 1 ? clip.Sample(i, 1) + (clip.Sample(j, 1) - clip.Sample(i, 1)) * frac : left;
    float* o = out + static_cast<std::ptrdiff_t>(f) * outCh;
    if (outCh == 1) {
      o[0] += 0.5f * (left + right) * g;
    } else {
      o[0] += left * g;
      o[1] += right * g;
    }
    v.position += step;
    if (v.position >= length) {
      if (!v.loop || length == 0) {
        EndVoiceWhileMixing(v);
        return;
      }
      // Keeps the part past the end, so a loop does not lose a fraction of a frame each round.
      v.position = std::fmod(v.position, static_cast<double>(length));
    }
  }
}

void DeviceHook(void*, Uint8* stream, int len) {
  State& s = S();
  const int frameBytes = (s.floatFormat ? 4 : 2) * s.channels;
  const int frames = len / frameBytes;
  if (s.floatFormat) {
    AudioSystem::Render(reinterpret_cast<float*>(stream), frames);
    return;
  }
  const std::size_t needed = static_cast<std::size_t>(frames) * static_cast<std::size_t>(s.channels);
  if (s.scratch.size() < needed) {  // sized at open for the device's buffer; guard anyway
    std::memset(stream, 0, static_cast<std::size_t>(len));
    return;
  }
  AudioSystem::Render(s.scratch.data(), frames);
  auto* out = reinterpret_cast<Sint16*>(stream);
  // Render has clamped the samples to [-1, 1], so the product fits in 16 bits.
  for (std::size_t i = 0; i < needed; ++i) out[i] = static_cast<Sint16>(std::lrint(s.scratch[i] * 32767.0f));
}

// Opens SDL audio with the named driver, or with SDL's own choice when null. On failure the
// subsystem is shut again, so that Open can go on to try another driver.
bool OpenDevice(const char* driver) {
  State& s = S();
  // Our fallback must win over an SDL_AUDIODRIVER naming a driver that failed.
  if (driver) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  } else {
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudioDevice(AudioSystem::kSampleRate, AUDIO_F32SYS, 2, 1024, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  // The device may differ from the request in rate and channels, so the mixer works with what was
  // really opened. DeviceHook can write float or signed 16-bit samples and no other format.
  Mix_QuerySpec(&rate, &format, &channels);
  if (rate <= 0 || channels < 1 || (format != AUDIO_F32SYS && format != AUDIO_S16SYS)) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  {
    std::lock_guard<std::mutex> g(s.lock);
    s.rate = rate;
    s.channels = std::min(channels, 2);
    s.floatFormat = format == AUDIO_F32SYS;
    // Sized here so that the audio thread need not allocate: 32768 samples hold 16384 stereo
    // frames.
    s.scratch.assign(static_cast<std::size_t>(16384) * 2, 0.0f);
  }
  const char* name = SDL_GetCurrentAudioDriver();
  s.driver = name ? name : "unknown";
  s.device = true;
  // Comes last, since DeviceHook reads the channels, format and scratch buffer set above.
  Mix_HookMusic(DeviceHook, nullptr);
  return true;
}

void InstallHooks() {
  Runtime::AddHook(FramePhase::PollEvents, ReleaseEndedClips);
  Runtime::AddShutdownHook([] {
    AudioSystem::Close();
    AudioMixer::main().Reset();
  });
}
ENGINE_ON_LOAD(InstallHooks);

}  // namespace

bool AudioSystem::Open(AudioBackend backend) {
  State& s = S();
  if (s.open) return true;
  s.device = false;
  s.driver = "none";
  s.rate = kSampleRate;
  s.channels = 2;
  s.floatFormat = true;
  bool ok = true;
  switch (backend) {
    case AudioBackend::Auto: {
      const bool headless = Runtime::initialized() && Runtime::options().headless;
      if (!(headless ? OpenDevice("dummy") : (OpenDevice(nullptr) || OpenDevice("dummy")))) {
        Debug::LogWarning("Audio: no output device could be opened; playing silently");
        backend = AudioBackend::Silent;
      } else {
        // Auto is recorded as what it led to; it stays Auto when a driver other than the dummy
        // opened.
        backend = s.driver == "dummy" ? AudioBackend::Dummy : AudioBackend::Auto;
      }
      break;
    }
    case AudioBackend::Dummy:
      ok = OpenDevice("dummy");
      if (!ok) Debug::LogError(std::string("Audio: the dummy driver did not open: ") + SDL_GetError());
      break;
    case AudioBackend::Silent:
    case AudioBackend::Manual:
      break;
  }
  if (!ok) return false;
  s.backend = backend;
  s.open = true;
  if (backend == AudioBackend::Silent && Runtime::initialized()) {
    // No device calls Render here, so a frame hook has to move the voices.
    s.advanceHook = Runtime::AddHook(FramePhase::PollEvents, [] { AudioSystem::Advance(Time::unscaledDeltaTime()); });
  }
  return true;
}

void AudioSystem::Close() {
  State& s = S();
  if (!s.open) return;
  if (s.device) {
    // The device goes before the lock is taken. DeviceHook takes that lock in Render, so waiting
    // for the callback while holding it could deadlock.
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.device = false;
  }
  if (s.advanceHook != 0 && Runtime::initialized()) Runtime::RemoveHook(s.advanceHook);
  s.advanceHook = 0;
  std::lock_guard<std::mutex> g(s.lock);
  for (Voice& v : s.voices) {
    if (v.active) ReleaseVoice(v);
    v.clip.reset();  // also those of voices that ended while mixing
  }
  s.open = false;
  s.driver = "none";
}

bool AudioSystem::isOpen() {
  return S().open;
}
AudioBackend AudioSystem::backend() {
  return S().backend;
}
bool AudioSystem::hasDevice() {
  return S().device;
}
const std::string& AudioSystem::driverName() {
  return S().driver;
}
int AudioSystem::outputSampleRate() {
  return S().rate;
}
int AudioSystem::outputChannels() {
  return S().channels;
}

VoiceHandle AudioSystem::Play(const std::shared_ptr<AudioClip>& clip, const VoiceParams& params) {
  if (!clip) return {};
  State& s = S();
  // Must come before the lock, which OpenDevice takes itself.
  if (!s.open) Open(AudioBackend::Auto);
  std::lock_guard<std::mutex> g(s.lock);
  for (int i = 0; i < kMaxVoices; ++i) {
    Voice& v = s.voices[i];
    if (v.active) continue;
    v.active = true;
    v.paused = false;
    // Also lets go of the clip left by a voice that ended in this slot while mixing.
    v.clip = clip;
    v.loop = params.loop;
    v.gain = std::isfinite(params.gain) ? std::max(0.0f, params.gain) : 0.0f;
    v.pitch = std::isfinite(params.pitch) ? std::clamp(params.pitch, 0.01f, 3.0f) : 1.0f;
    v.group = params.group;
    v.owner = params.owner;
    v.position = std::clamp(params.startFrame, 0.0, static_cast<double>(std::max(0, clip->samples() - 1)));
    // Counted in output frames: 0.5 s at 44100 Hz is 22050.
    v.delay = std::max(0.0, params.delaySeconds) * s.rate;
    return VoiceHandle{static_cast<std::uint32_t>(i), v.generation};
  }
  const double now = Time::realtimeSinceStartup();
  if (now - s.lastFullLog >= 1.0) {
    s.lastFullLog = now;
    Debug::LogWarning("Audio: every voice is busy; sound dropped");
  }
  return {};
}

void AudioSystem::Stop(VoiceHandle voice) {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  if (Voice* v = Find(s, voice)) ReleaseVoice(*v);
}

void AudioSystem::StopOwner(int owner) {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  for (Voice& v : s.voices)
    if (v.active && v.owner == owner) ReleaseVoice(v);
}

bool AudioSystem::IsPlaying(VoiceHandle voice) {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  return Find(s, voice) != nullptr;
}

bool AudioSystem::OwnerPlaying(int owner) {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  for (const Voice& v : s.voices)
    if (v.active && v.owner == owner && !v.paused) return true;
  return false;
}

void AudioSystem::SetPaused(VoiceHandle voice, bool paused) {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  if (Voice* v = Find(s, voice)) v->paused = paused;
}

void AudioSystem::SetGain(VoiceHandle voice, float gain) {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  if (Voice* v = Find(s, voice)) v->gain = std::isfinite(gain) ? std::max(0.0f, gain) : 0.0f;
}

void AudioSystem::SetPitch(VoiceHandle voice, float pitch) {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  if (Voice* v = Find(s, voice)) v->pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.01f, 3.0f) : 1.0f;
}

void AudioSystem::SetLoop(VoiceHandle voice, bool loop) {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  if (Voice* v = Find(s, voice)) v->loop = loop;
}

double AudioSystem::Position(VoiceHandle voice) {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  const Voice* v = Find(s, voice);
  // Clip time, not elapsed time: at pitch 2 it runs twice as fast. A stale handle gives 0.
  return v ? v->position / v->clip->frequency() : 0.0;
}

void AudioSystem::SetPosition(VoiceHandle voice, double seconds) {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  if (Voice* v = Find(s, voice)) {
    const double frames = std::isfinite(seconds) ? seconds * v->clip->frequency() : 0.0;
    // A time past the end lands on the last frame, so a non-looping voice ends when it next moves
    // on, not here.
    v->position = std::clamp(frames, 0.0, static_cast<double>(std::max(0, v->clip->samples() - 1)));
  }
}

int AudioSystem::activeVoices() {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  int n = 0;
  for (const Voice& v : s.voices) n += v.active ? 1 : 0;
  return n;
}

void AudioSystem::Render(float* out, int frames) {
  if (out == nullptr || frames <= 0) return;
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(s.channels);
  std::fill(out, out + count, 0.0f);
  for (Voice& v : s.voices)
    if (v.active && !v.paused) MixVoice(s, v, out, frames);
  // Clamped once, after the sum: two voices at 0.8 add up to 1.6 and come out as 1.
  for (std::size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioSystem::Advance(double seconds) {
  // Written this way round to turn away NaN as well as zero and negative time.
  if (!(seconds > 0.0)) return;
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  const double frames = seconds * s.rate;
  // This is not the mixing thread, so an ended voice can let go of its clip at once.
  for (Voice& v : s.voices)
    if (v.active && !v.paused && !Skip(s, v, frames)) ReleaseVoice(v);
}

void AudioSystem::SetGroupGains(const float* gains, int count) {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  // Gains past kMaxGroups are ignored, and groups at or beyond a smaller count play at 1.
  s.groupCount = std::clamp(count, 0, AudioMixer::kMaxGroups);
  for (int i = 0; i < s.groupCount; ++i) s.groupGains[i] = gains[i];
}

}  // namespace Engine
