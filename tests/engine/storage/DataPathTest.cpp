/*
 * Checks how the data folder is chosen from an explicit override, XDG_DATA_HOME, HOME and the
 * application's folder name. Environment, folder name and override are process-wide state, so
 * scoped guards set the first two and put the old values back when a test ends. The tests change
 * one input at a time and read the resulting path, and a generation number that must differ after
 * a change.
 */
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/storage/DataPath.h"
#include "engine/storage/ErrorSink.h"

namespace Engine::Storage {
namespace {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    // Copied into a string because a later setenv may invalidate the pointer getenv returned.
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvGuard() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // Null removes the variable, while an empty string leaves it set but empty; the default table
  // covers both.
  void Set(const char* value) const { value ? ::setenv(name_, value, 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct DefaultCase {
  const char* xdg;  // nullptr: unset
  const char* home;
  const char* expected;
};

const DefaultCase kDefaultCases[] = {
    {"/srv/xdg", "/home/ana", "/srv/xdg/someapp"},
    {"/srv/xdg/", "/home/ana", "/srv/xdg/someapp"},
    {nullptr, "/home/ana", "/home/ana/.local/share/someapp"},
    {"", "/home/ana", "/home/ana/.local/share/someapp"},
    {"relative/dir", "/home/ana", "/home/ana/.local/share/someapp"},  // relative XDG paths are invalid
};

// The folder's name is the application's; each test names it and puts the old one back.
class FolderName {
 public:
  // old_ is read before the body sets the new name, so the destructor restores the earlier one
  // even if the test renames the folder again.
  explicit FolderName(const char* name) : old_(ApplicationFolderName()) { EXPECT_TRUE(SetApplicationFolderName(name)); }
  ~FolderName() { EXPECT_TRUE(SetApplicationFolderName(old_)); }

 private:
  std::string old_;
};

TEST(DataPath, DefaultFollowsXdgThenHome) {
  EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
  FolderName app("someapp");
  SetDataDirectory("");
  for (const DefaultCase& c : kDefaultCases) {
    xdg.Set(c.xdg);
    home.Set(c.home);
    EXPECT_EQ(DefaultDataDirectory(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    // Asked again for each row, so the answer has to follow the environment and not stay at the
    // first result.
    EXPECT_EQ(DataDirectory(), c.expected);
  }
}

TEST(DataPath, OverrideWinsUntilCleared) {
  EnvGuard xdg("XDG_DATA_HOME");
  FolderName app("stowaway");
  xdg.Set("/srv/xdg");
  const auto before = DataDirectoryGeneration();
  SetDataDirectory("/tmp/custom/data/");
  EXPECT_EQ(DataDirectory(), "/tmp/custom/data");
  EXPECT_EQ(DataPath("prefs.json"), "/tmp/custom/data/prefs.json");
  EXPECT_NE(DataDirectoryGeneration(), before);
  // The path is normalised: "a/.." cancels out and leaves /tmp/b.
  SetDataDirectory("/tmp/a/../b");
  EXPECT_EQ(DataDirectory(), "/tmp/b");
  SetDataDirectory("");
  EXPECT_EQ(DataDirectory(), "/srv/xdg/stowaway");
  EXPECT_EQ(DataPath("x.txt"), "/srv/xdg/stowaway/x.txt");
}

TEST(DataPath, TheApplicationNamesItsFolderAndOnlyWithOnePlainName) {
  EnvGuard xdg("XDG_DATA_HOME");
  xdg.Set("/srv/xdg");
  SetDataDirectory("");
  FolderName app("first");
  EXPECT_EQ(DataDirectory(), "/srv/xdg/first");
  const auto before = DataDirectoryGeneration();
  ASSERT_TRUE(SetApplicationFolderName("second"));
  EXPECT_EQ(DataDirectory(), "/srv/xdg/second");
  EXPECT_NE(DataDirectoryGeneration(), before) << "caches of the old folder reload";

  std::vector<std::string> errors;
  SetErrorSink([&](const std::string& message) { errors.push_back(message); });
  // The explicit length 5 keeps the NUL and the x; without it the string would end at "nul", a
  // plain name.
  const std::string refused[] = {"", ".", "..", "a/b", "/abs", "../up", std::string("nul\0x", 5)};
  for (const std::string& name : refused) {
    errors.clear();
    EXPECT_FALSE(SetApplicationFolderName(name)) << name;
    EXPECT_EQ(errors.size(), 1u) << name;
    EXPECT_EQ(ApplicationFolderName(), "second") << name;
  }
  // The sink refers to the local errors vector, so it is removed before that vector goes away.
  SetErrorSink({});
  EXPECT_EQ(DataDirectory(), "/srv/xdg/second");
}

}  // namespace
}  // namespace Engine::Storage
