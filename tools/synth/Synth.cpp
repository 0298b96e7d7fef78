/*
 * Renders sound effects and looping music as float samples from simple waves, seeded noise and
 * envelopes, and writes them as WAV. A sound's function fills a buffer sized by Frames, either
 * sample by sample or by mixing in notes with AddNote, then passes it to the internal Make, which
 * scales the peak and packs the Sound. The public Make picks the function for a name, and Names
 * lists the same names, so a new sound has to go into both. Noise generators live inside one call,
 * so no state carries over between sounds.
 */
#include "tools/synth/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace Synth {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

// Small LCG: the same noise on every machine.
struct Noise {
  std::uint32_t state;
  explicit Noise(std::uint32_t seed) : state(seed) {}
  // The state wraps modulo 2^32 by unsigned arithmetic. The low 8 bits are dropped because they
  // repeat soonest in such a generator; the remaining 24 fit a float exactly and map to [-1, 1),
  // with 8388608 giving 0.
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  }
};

// Rounds to the nearest frame for lengths of zero or more: 0.05 s is 2205 frames.
int Frames(float seconds) {
  return static_cast<int>(seconds * kSampleRate + 0.5f);
}

// Rises in a straight line to 1 during the attack, then falls exponentially. The decay is a time
// constant, not a length: with attack 0.001 and decay 0.008 the level at 0.009 s is about 0.37. It
// must not be zero.
float Env(float t, float attack, float decay) {
  if (t < attack) return attack > 0.0f ? t / attack : 1.0f;
  return std::exp(-(t - attack) / decay);
}

// Phase counts cycles, not radians, here and in Triangle; only the sines multiply by kTwoPi.
float Square(float phase) {
  return phase - std::floor(phase) < 0.5f ? 1.0f : -1.0f;
}
// Starts at its peak: phase 0 gives 1 and phase 0.5 gives -1. The envelope's attack from zero
// hides that first jump.
float Triangle(float phase) {
  const float p = phase - std::floor(phase);
  return 4.0f * std::fabs(p - 0.5f) - 1.0f;
}

// MIDI note 69 is 440 Hz and 12 steps double it, so 81 is 880 Hz.
float NoteHz(int midi) {
  return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// Scales quiet buffers up as well as loud ones down, so gains inside a sound only matter relative
// to each other. Silence is left alone, as there is no peak to divide by.
void Normalize(std::vector<float>& s, float peak) {
  float m = 0.0f;
  for (float v : s) m = std::max(m, std::fabs(v));
  if (m <= 0.0f) return;
  for (float& v : s) v *= peak / m;
}

// The peak sets how loud sounds are next to each other: 0.9 for the kill, 0.5 for a footstep.
Sound Make(std::string name, std::vector<float> samples, bool loop, float peak) {
  Normalize(samples, peak);
  Sound s;
  s.name = std::move(name);
  s.samples = std::move(samples);
  s.loop = loop;
  return s;
}

// Adds a plucked or bell-like note at `start` seconds into a buffer.
void AddNote(std::vector<float>& out, float start, float seconds, float hz, float gain, float decay, int shape) {
  const int first = Frames(start);
  const int count = Frames(seconds);
  for (int i = 0; i < count; ++i) {
    const int at = first + i;
    // A note running past the end is cut, since the buffer never grows. A negative start fails on
    // the first frame and drops the whole note.
    if (at < 0 || at >= static_cast<int>(out.size())) break;
    const float t = static_cast<float>(i) / kSampleRate;
    const float phase = hz * t;
    float v = 0.0f;
    switch (shape) {
      case 0:
        v = std::sin(kTwoPi * phase);
        break;
      case 1:
        v = Triangle(phase);
        break;
      default:
        v = 0.5f * Square(phase) + 0.5f * std::sin(kTwoPi * phase);
        break;
    }
    // Ends faded so notes never click, also at a loop's seam.
    const float tail = std::min(1.0f, static_cast<float>(count - i) / (0.01f * kSampleRate));
    // Added, not assigned, so overlapping notes mix; Make brings the sum back into range
    // afterwards. The end fade covers the last 441 frames.
    out[static_cast<std::size_t>(at)] += v * gain * Env(t, 0.005f, decay) * tail;
  }
}

}  // namespace

Sound Click() {
  std::vector<float> s(static_cast<std::size_t>(Frames(0.05f)));
  Noise n(7);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    s[i] = (0.6f * std::sin(kTwoPi * 1800.0f * t) + 0.4f * n.Next()) * Env(t, 0.001f, 0.008f);
  }
  return Make("click", std::move(s), false, 0.7f);
}

Sound Buzz() {
  std::vector<float> s(static_cast<std::size_t>(Frames(0.25f)));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    // The two squares are 6 Hz apart and beat against each other, which gives the rough sound.
    s[i] = (0.6f * Square(110.0f * t) + 0.4f * Square(116.0f * t)) * Env(t, 0.004f, 0.12f);
  }
  return Make("buzz", std::move(s), false, 0.6f);
}

Sound Tone(int note) {
  // Keeps the index inside kMidi for direct callers.
  note = std::clamp(note, 0, 5);
  // A pentatonic step per note, so any two of them sound well together.
  static constexpr int kMidi[6] = {72, 74, 76, 79, 81, 84};
  const float hz = NoteHz(kMidi[note]);
  std::vector<float> s(static_cast<std::size_t>(Frames(0.35f)));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    s[i] = (0.7f * std::sin(kTwoPi * hz * t) + 0.3f * std::sin(kTwoPi * 2.0f * hz * t)) * Env(t, 0.003f, 0.09f);
  }
  return Make("tone" + std::to_string(note), std::move(s), false, 0.6f);
}

Sound Footstep(int variant) {
  variant = std::clamp(variant, 0, 3);
  std::vector<float> s(static_cast<std::size_t>(Frames(0.12f)));
  // Each variant gets its own noise seed and a thud 12 Hz higher than the one before, from 90 to
  // 126 Hz.
  Noise n(100u + static_cast<std::uint32_t>(variant));
  float low = 0.0f;
  const float tone = 90.0f + 12.0f * static_cast<float>(variant);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    low += 0.15f * (n.Next() - low);  // one-pole low-pass: a dull scuff
    s[i] = (0.7f * low + 0.5f * std::sin(kTwoPi * tone * t)) * Env(t, 0.002f, 0.03f);
  }
  return Make("step" + std::to_string(variant), std::move(s), false, 0.5f);
}

Sound Kill() {
  std::vector<float> s(static_cast<std::size_t>(Frames(0.6f)));
  Noise n(13);
  float phase = 0.0f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    const float hz = 160.0f * std::exp(-t * 4.0f) + 40.0f;  // falling thud
    // The pitch changes with time, so the phase is summed frame by frame; hz * t would apply the
    // current pitch to all the time already passed. The pitch falls from 200 Hz to about 55 Hz.
    phase += hz / kSampleRate;
    const float stab = n.Next() * Env(t, 0.001f, 0.04f);
    s[i] = 0.8f * std::sin(kTwoPi * phase) * Env(t, 0.004f, 0.18f) + 0.5f * stab;
  }
  return Make("kill", std::move(s), false, 0.9f);
}

Sound Alarm() {
  const float seconds = 1.0f;  // two tones of 0.5 s each; loops
  std::vector<float> s(static_cast<std::size_t>(Frames(seconds)));
  float phase = 0.0f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    const float hz = t < 0.5f ? 880.0f : 660.0f;
    phase += hz / kSampleRate;
    // Keeps the phase within one cycle, so the sum does not lose float precision as it grows.
    phase -= std::floor(phase);
    // A soft-clipped sine: the buzz of a square without its jumps, so the loop seam is smooth.
    s[i] = std::tanh(3.0f * std::sin(kTwoPi * phase));
  }
  // Whole cycles per tone, so the seam and the tone change do not click: 880 * 0.5 and 660 * 0.5
  // are whole numbers of periods.
  return Make("alarm", std::move(s), true, 0.6f);
}

Sound MeetingBell() {
  std::vector<float> s(static_cast<std::size_t>(Frames(1.6f)), 0.0f);
  for (int strike = 0; strike < 3; ++strike) {
    // Strikes fall at 0, 0.25 and 0.5 s, and each rings until the end of the buffer, over the ones
    // before.
    const float at = 0.25f * static_cast<float>(strike);
    // Inharmonic partials give the metallic bell colour.
    AddNote(s, at, 1.6f - at, 660.0f, 0.6f, 0.5f, 0);
    // Higher partials are quieter and die sooner, so a strike starts bright and mellows.
    AddNote(s, at, 1.6f - at, 660.0f * 2.76f, 0.25f, 0.25f, 0);
    AddNote(s, at, 1.6f - at, 660.0f * 5.4f, 0.1f, 0.12f, 0);
  }
  return Make("meeting", std::move(s), false, 0.85f);
}

Sound TaskDone() {
  std::vector<float> s(static_cast<std::size_t>(Frames(0.7f)), 0.0f);
  const int notes[] = {72, 76, 79, 84};  // C major arpeggio upwards
  for (int i = 0; i < 4; ++i)
    AddNote(s, 0.08f * static_cast<float>(i), 0.7f - 0.08f * i, NoteHz(notes[i]), 0.5f, 0.2f, 1);
  return Make("task_done", std::move(s), false, 0.8f);
}

namespace {

// A looping track: bass on each beat, an arpeggio on eighths, over a chord progression.
Sound Track(std::string name, float bpm, const int (&roots)[4], const int (&arp)[4], int bassShape, float bright) {
  // Four bars of four beats: at 84 bpm a beat is 0.714 s and the loop about 11.4 s.
  const float beat = 60.0f / bpm;
  const float bar = 4.0f * beat;
  const float seconds = 4.0f * bar;
  std::vector<float> s(static_cast<std::size_t>(Frames(seconds)), 0.0f);
  for (int b = 0; b < 4; ++b) {
    for (int q = 0; q < 4; ++q) {
      const float at = b * bar + q * beat;
      // One octave below the root. At 0.95 of a beat the last note ends before the buffer does, so
      // nothing is cut at the loop's seam.
      AddNote(s, at, beat * 0.95f, NoteHz(roots[b] - 12), 0.5f, beat * 0.6f, bassShape);
    }
    for (int e = 0; e < 8; ++e) {
      const float at = b * bar + e * beat * 0.5f;
      // The offsets are semitones above the bar's root, and the four-step pattern plays twice per
      // bar.
      AddNote(s, at, beat * 0.45f, NoteHz(roots[b] + arp[e % 4]), 0.22f * bright, beat * 0.25f, 1);
    }
  }
  return Make(std::move(name), std::move(s), true, 0.55f);
}

}  // namespace

Sound MenuMusic() {
  const int roots[4] = {57, 53, 48, 55};  // Am F C G
  const int arp[4] = {0, 7, 12, 16};
  return Track("music_menu", 84.0f, roots, arp, 0, 0.8f);
}

Sound GameMusic() {
  const int roots[4] = {50, 50, 53, 49};  // Dm Dm F C#dim: uneasy
  const int arp[4] = {0, 3, 6, 3};
  // Shape 2 takes AddNote's default case, the square and sine mix, for a harsher bass than the
  // menu's sine.
  return Track("music_game", 112.0f, roots, arp, 2, 1.0f);
}

const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = {"click", "step0",   "step1",     "step2",      "step3",      "kill",
                                                 "alarm", "meeting", "task_done", "music_menu", "music_game", "buzz",
                                                 "tone0", "tone1",   "tone2",     "tone3",      "tone4",      "tone5"};
  return names;
}

// Numbered names must match in length and digit, so "step4" and "step10" are refused. On false,
// out is left as it was.
bool Make(std::string_view name, Sound& out) {
  if (name == "click")
    out = Click();
  else if (name.size() == 5 && name.substr(0, 4) == "step" && name[4] >= '0' && name[4] <= '3')
    out = Footstep(name[4] - '0');
  else if (name == "kill")
    out = Kill();
  else if (name == "buzz")
    out = Buzz();
  else if (name.size() == 5 && name.substr(0, 4) == "tone" && name[4] >= '0' && name[4] <= '5')
    out = Tone(name[4] - '0');
  else if (name == "alarm")
    out = Alarm();
  else if (name == "meeting")
    out = MeetingBell();
  else if (name == "task_done")
    out = TaskDone();
  else if (name == "music_menu")
    out = MenuMusic();
  else if (name == "music_game")
    out = GameMusic();
  else
    return false;
  return true;
}

bool WriteWav(const Sound& sound, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
  auto u32 = [&](std::uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [&](std::uint16_t v) { std::fwrite(&v, 2, 1, f); };
  std::fwrite("RIFF", 1, 4, f);
  // The size of everything after the first 8 bytes: 100 samples are 200 data bytes, so 236 here.
  u32(36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<std::uint32_t>(sound.sampleRate));
  // A mono 16-bit frame is 2 bytes, so 44100 Hz makes 88200 bytes per second. A second channel
  // would change this, the channel count and the frame size together.
  u32(static_cast<std::uint32_t>(sound.sampleRate) * 2);
  u16(2);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(dataBytes);
  for (float v : sound.samples) {
    // Clamped before scaling, as a larger value would not fit 16 bits; 1 becomes 32767 and -1
    // becomes -32767.
    const auto s = static_cast<std::int16_t>(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    std::fwrite(&s, 2, 1, f);
  }
  // Read before closing, because f cannot be used afterwards. fclose flushes the last buffered
  // data and can fail itself, so both results count.
  const bool ok = std::ferror(f) == 0;
  return std::fclose(f) == 0 && ok;
}

}  // namespace Synth
