#pragma once
// Stores small records as JSON text files in the persistent data folder, one file per record.
// Writes are atomic (temporary file, then rename). A file that cannot be decoded is kept beside
// as "<name>.json.corrupt", an error is logged and the record starts from empty.
#include <cstddef>
#include <string>

#include "engine/core/Event.h"
#include "src/settings/ISavable.h"

namespace SaveManagement {

class SaveManager {
 public:
  SaveManager() = delete;

  static constexpr const char* kExtension = ".json";
  static constexpr const char* kCorruptSuffix = ".corrupt";
  // Records are small; anything larger is treated as unreadable.
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;

  static Engine::Event<ISavableBase*> Loaded;
  static Engine::Event<ISavableBase*> Saved;

  // Writes the record (replacing the file) and raises Saved; false (logged) when writing failed.
  template <class T>
  static bool Save(ISavable<T>& savable) {
    if (!WriteText(savable.GetSaveName(), SaveCodec<T>::Encode(savable.Save()))) return false;
    Saved.Invoke(&savable);
    return true;
  }

  // Reads and applies the record and raises Loaded. When there is no file, or it cannot be read
  // or decoded, applies an empty record and raises nothing; returns whether a record was read.
  template <class T>
  static bool Load(ISavable<T>& savable) {
    std::string text;
    const std::string name = savable.GetSaveName();
    if (ReadText(name, text)) {
      T record{};
      std::string error;
      if (SaveCodec<T>::Decode(text, record, error)) {
        savable.Load(std::move(record));
        Loaded.Invoke(&savable);
        return true;
      }
      KeepCorrupt(name, error);
    }
    savable.Load(T{});
    return false;
  }

  // The folder in use: the application's persistent data path, else the storage default.
  static std::string DataFolder();
  // "<folder>/<name>.json" (no second "/" when the name already starts with one).
  static std::string FilePath(const std::string& saveName);

 private:
  static bool WriteText(const std::string& saveName, const std::string& text);
  // True when a file was read; a missing file is silent, a failed read is logged.
  [[nodiscard]] static bool ReadText(const std::string& saveName, std::string& text);
  static void KeepCorrupt(const std::string& saveName, const std::string& error);
};

}  // namespace SaveManagement
