// The flags of a node among several, and where its secrets come from.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "service/server/ServerOptions.h"

namespace Service {
namespace {

// Sets the cluster and admin flags on one command line and compares the resulting fields, then
// parses an empty line for the defaults, then goes through values that must be refused.
TEST(ClusterOptionsTest, ClusterAndAdminFlags) {
  ServerOptions o;
  std::string error;
  ASSERT_TRUE(ParseServerOptions({"--redis",
                                  "10.0.0.5:6380",
                                  "--node-id",
                                  "eu-1",
                                  "--public-host",
                                  "game.example",
                                  "--public-port",
                                  "5000",
                                  "--cluster-secret-file",
                                  "/etc/s",
                                  "--directory-prefix",
                                  "sw2:",
                                  "--directory-ttl-ms",
                                  "9000",
                                  "--join-token-ms",
                                  "4000",
                                  "--admin-port",
                                  "8080",
                                  "--admin-bind",
                                  "0.0.0.0",
                                  "--admin-token-file",
                                  "/etc/t"},
                                 o, error))
      << error;
  const ClusterSettings& c = o.settings.cluster;
  EXPECT_TRUE(c.Enabled());
  EXPECT_EQ(c.redisHost, "10.0.0.5");
  EXPECT_EQ(c.redisPort, 6380);
  EXPECT_EQ(c.nodeId, "eu-1");
  EXPECT_EQ(c.publicHost, "game.example");
  EXPECT_EQ(c.publicPort, 5000);
  // Parsing keeps just the path. Reading the secret is a separate step, LoadServerSecrets(), so a
  // line can parse well and still fail to load.
  EXPECT_EQ(o.clusterSecretFile, "/etc/s");
  EXPECT_EQ(c.keyPrefix, "sw2:");
  EXPECT_EQ(c.ttlMs, 9000u);
  EXPECT_EQ(c.joinTokenMs, 4000u);
  EXPECT_EQ(o.adminPort, 8080);
  EXPECT_EQ(o.adminBind, "0.0.0.0");
  EXPECT_EQ(o.adminTokenFile, "/etc/t");

  ServerOptions defaults;
  ASSERT_TRUE(ParseServerOptions({}, defaults, error));
  EXPECT_FALSE(defaults.settings.cluster.Enabled()) << "alone unless told";
  EXPECT_EQ(defaults.adminPort, 0) << "no admin port unless told";
  // Setting --admin-port alone therefore opens the port on loopback; other machines reach it only
  // with --admin-bind.
  EXPECT_EQ(defaults.adminBind, "127.0.0.1");

  // Each pair breaks one rule. --redis needs a host and a numeric, nonzero port; ids and prefixes
  // may not contain a space; 70000 is above the highest port, 65535; a TTL of 10 ms and a token
  // lifetime of 0 are too short.
  const std::vector<std::vector<std::string>> bad = {
      {"--redis", "nohostport"}, {"--redis", ":6379"},          {"--redis", "host:0"},
      {"--redis", "host:x"},     {"--node-id", "has space"},    {"--directory-ttl-ms", "10"},
      {"--join-token-ms", "0"},  {"--directory-prefix", "a b"}, {"--admin-port", "70000"},
  };
  for (const auto& args : bad) {
    // Fresh options for each case, so that nothing left by one refused line reaches the next.
    ServerOptions x;
    EXPECT_FALSE(ParseServerOptions(args, x, error)) << args[0] << " " << args[1];
  }
}

// The steps build on each other, because the environment belongs to the whole process: first
// without variables, then with them, then with a file that competes with them.
TEST(ClusterOptionsTest, SecretsComeFromFilesOrTheEnvironment) {
  // Values inherited from the shell that runs the tests would otherwise decide the checks for a
  // missing secret.
  unsetenv(kClusterSecretEnv);
  unsetenv(kAdminTokenEnv);
  std::string error;
  ServerOptions alone;
  EXPECT_TRUE(LoadServerSecrets(alone, error)) << "a node alone needs no secret";
  EXPECT_TRUE(alone.adminToken.empty());

  ServerOptions node;
  ASSERT_TRUE(ParseServerOptions({"--redis", "127.0.0.1:6379"}, node, error));
  EXPECT_FALSE(LoadServerSecrets(node, error)) << "no built-in secret";
  // The message has to name the variable, so that whoever starts the node learns what to set.
  EXPECT_NE(error.find(kClusterSecretEnv), std::string::npos);

  setenv(kClusterSecretEnv, "a-secret-of-enough-length", 1);
  setenv(kAdminTokenEnv, "an-admin-token-long-enough", 1);
  // This is the same object whose load failed above, so a failed load must leave it fit for
  // another try.
  ASSERT_TRUE(LoadServerSecrets(node, error)) << error;
  EXPECT_EQ(node.settings.cluster.secret, "a-secret-of-enough-length");
  EXPECT_EQ(node.adminToken, "an-admin-token-long-enough");

  const std::string path = ::testing::TempDir() + "admin-token-open";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // load. It ends in a newline that the token expected below lacks, so loading must strip it.
  std::ofstream(path) << "file-token-0123456789\n";
  // The mode is set explicitly because the umask decides what a new file gets. 0644 lets group and
  // others read; 0600 below leaves the owner alone.
  chmod(path.c_str(), 0644);
  ServerOptions fromFile;
  ASSERT_TRUE(ParseServerOptions({"--admin-token-file", path}, fromFile, error));
  EXPECT_FALSE(LoadServerSecrets(fromFile, error)) << "a token others can read is refused";
  // The refusal must not repeat the token, as error texts tend to be printed or logged.
  EXPECT_EQ(error.find("file-token"), std::string::npos);
  chmod(path.c_str(), 0600);
  ASSERT_TRUE(LoadServerSecrets(fromFile, error)) << error;
  EXPECT_EQ(fromFile.adminToken, "file-token-0123456789") << "the file wins over the environment";
  // Later tests in this process must not inherit these values.
  unsetenv(kClusterSecretEnv);
  unsetenv(kAdminTokenEnv);
}

}  // namespace
}  // namespace Service
