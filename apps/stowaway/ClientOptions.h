#pragma once
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace App {

// Everything the client's command line can say. Engine modules and the game read their parts.
struct ClientOptions {
  Engine::RuntimeOptions runtime;
  bool help = false;
  // Flags this parser does not own, passed on to modules that do (window, input, game).
  std::vector<std::pair<std::string, std::string>> extra;
};

struct ParseResult {
  bool ok = true;
  std::string error;  // set when !ok
};

// Flags that take a value; a module registers its own before parsing.
void RegisterValueFlag(const std::string& flag, const std::string& help);
void RegisterSwitchFlag(const std::string& flag, const std::string& help);

ParseResult ParseClientOptions(int argc, const char* const* argv, ClientOptions& out);
std::string ClientUsage();

}  // namespace App
