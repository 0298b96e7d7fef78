#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/storage/DataPath.h"

namespace Engine::Storage {
namespace {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvGuard() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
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
    {"/srv/xdg", "/home/ana", "/srv/xdg/stowaway"},
    {"/srv/xdg/", "/home/ana", "/srv/xdg/stowaway"},
    {nullptr, "/home/ana", "/home/ana/.local/share/stowaway"},
    {"", "/home/ana", "/home/ana/.local/share/stowaway"},
    {"relative/dir", "/home/ana", "/home/ana/.local/share/stowaway"},  // relative XDG paths are invalid
};

TEST(DataPath, DefaultFollowsXdgThenHome) {
  EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
  SetDataDirectory("");
  for (const DefaultCase& c : kDefaultCases) {
    xdg.Set(c.xdg);
    home.Set(c.home);
    EXPECT_EQ(DefaultDataDirectory(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    EXPECT_EQ(DataDirectory(), c.expected);
  }
}

TEST(DataPath, OverrideWinsUntilCleared) {
  EnvGuard xdg("XDG_DATA_HOME");
  xdg.Set("/srv/xdg");
  const auto before = DataDirectoryGeneration();
  SetDataDirectory("/tmp/custom/data/");
  EXPECT_EQ(DataDirectory(), "/tmp/custom/data");
  EXPECT_EQ(DataPath("prefs.json"), "/tmp/custom/data/prefs.json");
  EXPECT_NE(DataDirectoryGeneration(), before);
  SetDataDirectory("/tmp/a/../b");
  EXPECT_EQ(DataDirectory(), "/tmp/b");
  SetDataDirectory("");
  EXPECT_EQ(DataDirectory(), "/srv/xdg/stowaway");
  EXPECT_EQ(DataPath("x.txt"), "/srv/xdg/stowaway/x.txt");
}

}  // namespace
}  // namespace Engine::Storage
