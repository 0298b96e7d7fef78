#pragma once
// The game's sounds, made from oscillators, noise and envelopes: no recorded assets. Every
// sound is deterministic (fixed seeds), mono float PCM at kSampleRate.
#include <string>
#include <string_view>
#include <vector>

namespace Synth {

inline constexpr int kSampleRate = 44100;

struct Sound {
  std::string name;
  std::vector<float> samples;  // mono, [-1, 1]
  int sampleRate = kSampleRate;
  bool loop = false;  // music: the end joins the start without a click
  float seconds() const { return static_cast<float>(samples.size()) / static_cast<float>(sampleRate); }
};

Sound Click();                // "click": UI button
Sound Footstep(int variant);  // "step0".."step3": footfalls on metal
Sound Kill();                 // "kill": a stab and a low thud
Sound Buzz();                 // "buzz": a wrong answer
Sound Tone(int note);         // "tone0".."tone5": a bell-like note per pair of a matching task
Sound Alarm();                // "alarm": two-tone sabotage siren, loops
Sound MeetingBell();          // "meeting": emergency meeting bell
Sound TaskDone();             // "task_done": rising chime
Sound MenuMusic();            // "music_menu": calm loop
Sound GameMusic();            // "music_game": tense loop

// Every sound by name.
const std::vector<std::string>& Names();
bool Make(std::string_view name, Sound& out);

// 16-bit PCM WAV.
bool WriteWav(const Sound& sound, const std::string& path);

}  // namespace Synth
