/*
 * Checks the client's own command line: engine flags, errors, and flags that other modules
 * register. Parse adds the program name and calls the real parser, and each case gets fresh
 * options.
 */
#include "ClientOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

App::ParseResult Parse(std::vector<const char*> args, App::ClientOptions& out) {
  // Shifts the arguments to index 1 and up, where a parser expects them; size() is read after
  // this.
  args.insert(args.begin(), "stowaway");
  return App::ParseClientOptions(static_cast<int>(args.size()), args.data(), out);
}

TEST(ClientOptionsTest, EngineFlagsAreRead) {
  App::ClientOptions o;
  ASSERT_TRUE(Parse({"--headless", "--frames", "12", "--fixed-dt", "0.05", "--fast", "--seed", "99", "--data-dir",
                     "/tmp/x", "--log-json", "log.jsonl"},
                    o)
                  .ok);
  EXPECT_TRUE(o.runtime.headless);
  EXPECT_EQ(o.runtime.frames, 12);
  EXPECT_DOUBLE_EQ(o.runtime.fixedDt, 0.05);
  EXPECT_TRUE(o.runtime.fast);
  // Recorded apart from the number, so a given seed can be told from a default.
  EXPECT_TRUE(o.runtime.seeded);
  EXPECT_EQ(o.runtime.seed, 99u);
  EXPECT_EQ(o.runtime.dataDir, "/tmp/x");
  EXPECT_EQ(o.runtime.logJson, "log.jsonl");
}

TEST(ClientOptionsTest, BadInputIsAClearError) {
  struct Case {
    std::vector<const char*> args;
    const char* mentions;
  };
  // Covers a missing value, zero, trailing junk, negative numbers, an empty path and an unknown
  // flag.
  const Case cases[] = {
      {{"--frames"}, "--frames"},           {{"--frames", "0"}, "--frames"},       {{"--frames", "3x"}, "--frames"},
      {{"--fixed-dt", "-1"}, "--fixed-dt"}, {{"--fixed-dt", "abc"}, "--fixed-dt"}, {{"--seed", "-4"}, "--seed"},
      {{"--data-dir", ""}, "--data-dir"},   {{"--wat"}, "unknown flag --wat"},
  };
  for (const Case& c : cases) {
    App::ClientOptions o;
    const App::ParseResult r = Parse(c.args, o);
    EXPECT_FALSE(r.ok) << c.mentions;
    // The message must name the offending flag, not just report a failure.
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
  }
}

TEST(ClientOptionsTest, RegisteredModuleFlagsPassThrough) {
  // Registration must come before Parse, which would otherwise refuse these flags as unknown.
  App::RegisterValueFlag("--size", "window size WxH");
  App::RegisterSwitchFlag("--fullscreen", "start fullscreen");
  App::ClientOptions o;
  ASSERT_TRUE(Parse({"--size", "540x960", "--fullscreen"}, o).ok);
  // Registered flags land in extra in command-line order, for their modules to read.
  ASSERT_EQ(o.extra.size(), 2u);
  EXPECT_EQ(o.extra[0], (std::pair<std::string, std::string>{"--size", "540x960"}));
  EXPECT_EQ(o.extra[1].first, "--fullscreen");
  EXPECT_FALSE(Parse({"--size"}, o).ok);
  EXPECT_NE(App::ClientUsage().find("--size VALUE"), std::string::npos);
}

}  // namespace
