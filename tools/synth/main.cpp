// Writes every synthesised sound as a WAV file into a folder, for listening to them.
#include <cstdio>
#include <string>

#include "tools/synth/Synth.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: stowaway-synth <output folder>\n");
    return 2;
  }
  int failures = 0;
  for (const std::string& name : Synth::Names()) {
    Synth::Sound sound;
    Synth::Make(name, sound);
    const std::string path = std::string(argv[1]) + "/" + name + ".wav";
    if (!Synth::WriteWav(sound, path)) {
      std::fprintf(stderr, "could not write %s\n", path.c_str());
      ++failures;
    } else {
      std::printf("%s %.2f s\n", path.c_str(), sound.seconds());
    }
  }
  return failures == 0 ? 0 : 1;
}
