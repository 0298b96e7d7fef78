/*
 * Checks LoadSecret against files written here and one environment variable, and SecretsEqual on
 * near misses. The steps of the first test depend on their order: the variable is unset at first,
 * then set, and it stays set while the file cases run. A refused file therefore also shows that
 * LoadSecret does not fall back to the environment once a path is given.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "service/directory/Secrets.h"

namespace Service::Directory {
namespace {

std::string WriteFile(const std::string& name, const std::string& text, mode_t mode) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << text;
  // The stream above is a temporary that closes at the end of its statement, so the text is on
  // disk before the mode changes. chmod sets the bits exactly, whatever the umask did when the
  // file was created.
  chmod(path.c_str(), mode);
  return path;
}

TEST(SecretsTest, FromAFileOrTheEnvironmentNeverADefault) {
  const char* env = "STOWAWAY_TEST_SECRET";
  unsetenv(env);
  std::string value, error;
  EXPECT_FALSE(LoadSecret("", env, 16, value, error));
  EXPECT_NE(error.find(env), std::string::npos);

  setenv(env, "from-the-environment-0123", 1);
  ASSERT_TRUE(LoadSecret("", env, 16, value, error)) << error;
  EXPECT_EQ(value, "from-the-environment-0123");

  const std::string good = WriteFile("secret-good", "from-a-file-0123456789\n", 0600);
  ASSERT_TRUE(LoadSecret(good, env, 16, value, error)) << error;
  EXPECT_EQ(value, "from-a-file-0123456789") << "the file wins and its newline goes";

  const std::string open = WriteFile("secret-open", "from-a-file-0123456789\n", 0644);
  EXPECT_FALSE(LoadSecret(open, env, 16, value, error));
  EXPECT_NE(error.find("readable by others"), std::string::npos);
  EXPECT_EQ(error.find("0123456789"), std::string::npos) << "the secret never appears in a message";

  const std::string shortOne = WriteFile("secret-short", "tiny\n", 0600);
  EXPECT_FALSE(LoadSecret(shortOne, env, 16, value, error));
  EXPECT_EQ(error.find("tiny"), std::string::npos);
  EXPECT_FALSE(LoadSecret(::testing::TempDir() + "no-such-secret", env, 16, value, error));
  unsetenv(env);
}

TEST(SecretsTest, EqualityIsExact) {
  EXPECT_TRUE(SecretsEqual("operator-token", "operator-token"));
  EXPECT_FALSE(SecretsEqual("operator-token", "operator-tokeN"));
  // The first text is a prefix of the second, so comparing only up to the shorter length would
  // wrongly accept it.
  EXPECT_FALSE(SecretsEqual("operator-token", "operator-token-longer"));
  EXPECT_FALSE(SecretsEqual("", "x"));
}

}  // namespace
}  // namespace Service::Directory
