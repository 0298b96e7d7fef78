#pragma once
// A fresh folder per test, removed afterwards; the data folder and the error sink point at it
// so no test touches the real user folder or prints to stderr.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/DataPath.h"
#include "engine/storage/ErrorSink.h"

namespace Engine::Storage {

class TempDirTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "stowaway-storage-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir = templ;
    SetDataDirectory(dir);
    SetErrorSink([this](const std::string& message) { errors.push_back(message); });
  }

  void TearDown() override {
    SetErrorSink({});
    SetDataDirectory("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  std::string Path(const std::string& name) const { return (std::filesystem::path(dir) / name).string(); }

  std::vector<std::string> Listing(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  bool AnyErrorContains(const std::string& text) const {
    for (const std::string& e : errors) {
      if (e.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::string dir;
  std::vector<std::string> errors;
};

}  // namespace Engine::Storage
