#pragma once
// Small persisted key-value settings (ints, floats, strings), kept in memory and written to
// "prefs.json" in the data folder by Save. Loaded on first use; main thread only.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/storage/File.h"

namespace Engine {

class Prefs {
 public:
  static constexpr const char* kFileName = "prefs.json";
  static constexpr const char* kCorruptSuffix = ".corrupt";
  static constexpr std::size_t kMaxKeyBytes = 256;
  static constexpr std::size_t kMaxStringBytes = 16 * 1024;
  static constexpr std::size_t kMaxKeys = 1024;
  // Keys plus string values; bounds the file and the memory the store can take.
  static constexpr std::size_t kMaxTotalBytes = 1024 * 1024;

  Prefs() = delete;

  // Setters refuse (report and return false) empty or oversized keys and values, non-finite
  // floats, and new keys beyond the bounds. A key holds one type; setting another replaces it.
  static bool SetInt(std::string_view key, int value);
  static bool SetFloat(std::string_view key, float value);
  static bool SetString(std::string_view key, std::string_view value);
  // The default is returned when the key is missing or holds another type.
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes the file atomically when something changed since the last load or save. Errors are
  // reported to the storage error sink and returned.
  static Storage::Result Save();
  // Drops unsaved changes and reads the file again (also happens after SetDataDirectory).
  static void Reload();
  static std::string FilePath();
  static std::size_t Count();
};

}  // namespace Engine
