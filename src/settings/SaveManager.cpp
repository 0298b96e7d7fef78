/*
 * Turns a record's name into a path under the data folder and moves whole text files in and out of
 * it. The Save and Load templates drive these helpers: WriteText must succeed before Saved is
 * raised, ReadText supplies the text to decode, and KeepCorrupt runs when decoding fails.
 */
#include "src/settings/SaveManager.h"

#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/storage/DataPath.h"
#include "engine/storage/File.h"

namespace SaveManagement {

Engine::Event<ISavableBase*> SaveManager::Loaded;
Engine::Event<ISavableBase*> SaveManager::Saved;

std::string SaveManager::DataFolder() {
  const std::string& path = Engine::Application::persistentDataPath();
  return path.empty() ? Engine::Storage::DataDirectory() : path;
}

std::string SaveManager::FilePath(const std::string& saveName) {
  std::string file = saveName + kExtension;
  // The slash goes on the name and trailing ones come off the folder: "/data/" and "gameSettings"
  // give "/data/gameSettings.json".
  if (file.empty() || file.front() != '/') file.insert(file.begin(), '/');
  std::string folder = DataFolder();
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder + file;
}

bool SaveManager::WriteText(const std::string& saveName, const std::string& text) {
  // Done before each write, so a folder that is missing on a first run does not make the save
  // fail.
  Engine::Storage::Result made = Engine::Storage::EnsureDirectory(DataFolder());
  if (!made) {
    Engine::Debug::LogError("Cannot create the data folder: " + made.error);
    return false;
  }
  Engine::Storage::Result written = Engine::Storage::WriteFileAtomic(FilePath(saveName), text);
  if (!written) {
    Engine::Debug::LogError("Cannot save " + saveName + ": " + written.error);
    return false;
  }
  return true;
}

bool SaveManager::ReadText(const std::string& saveName, std::string& text) {
  Engine::Storage::ReadResult read = Engine::Storage::ReadFile(FilePath(saveName), kMaxFileBytes);
  // Tested before the general failure, so a first run without a file logs no error.
  if (read.notFound) return false;
  if (!read) {
    Engine::Debug::LogError("Cannot read " + saveName + ": " + read.error);
    return false;
  }
  text = std::move(read.data);
  return true;
}

void SaveManager::KeepCorrupt(const std::string& saveName, const std::string& error) {
  const std::string path = FilePath(saveName);
  // Moving the broken file away also means the next save cannot overwrite it and the next load
  // finds no file instead of failing again.
  const std::string backup = path + kCorruptSuffix;
  // rename replaces an older backup, so only the latest broken file is kept.
  if (std::rename(path.c_str(), backup.c_str()) != 0) {
    Engine::Debug::LogError("Corrupt save file " + path + " (" + error + "); could not keep a backup");
    return;
  }
  Engine::Debug::LogError("Corrupt save file " + path + " (" + error + "); kept as " + backup +
                          ", starting from defaults");
}

}  // namespace SaveManagement
