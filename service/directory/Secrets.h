#pragma once
#include <string>
#include <string_view>

namespace Service::Directory {

// Reads a secret from `file` (when given) or else from the environment variable `envName`; one
// trailing newline is dropped. There is no built-in default: false with `error` when neither
// holds one, when it is shorter than `minBytes`, or when the file is readable by others. The
// value is never logged.
bool LoadSecret(const std::string& file, const char* envName, std::size_t minBytes, std::string& out,
                std::string& error);

// Compares in time independent of where the inputs differ (both are hashed first, so their
// lengths do not show either).
bool SecretsEqual(std::string_view a, std::string_view b);

}  // namespace Service::Directory
