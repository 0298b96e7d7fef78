// The networking bus's start-up self-test across two client processes: the first joins or
// creates a room and sends its two records; the second starts after that, lands in the same room,
// receives both from the room's cache and sends its own, which the first receives as well.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/e2e/ClientProcessTest.h"

namespace E2E {
namespace {

int Count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

class BusE2ETest : public ClientProcessTest {
 protected:
  BusE2ETest() : ClientProcessTest("bus_e2e") {}
};

TEST_F(BusE2ETest, ALateClientReceivesTheCachedRecordsAndEveryoneHearsEveryone) {
  const std::string first = Launch("First", {"--bus-self-test"});
  ASSERT_TRUE(
      WaitFor([&] { return Count(ReadAll(first), "Bus self-test received int -20") == 1; }, std::chrono::seconds(40)))
      << ReadAll(first);
  EXPECT_EQ(Count(ReadAll(first), "Bus self-test received byte 16"), 1) << "the sender hears itself";

  const std::string late = Launch("Late", {"--bus-self-test"});
  ASSERT_TRUE(
      WaitFor([&] { return Count(ReadAll(late), "Bus self-test received int -20") == 2; }, std::chrono::seconds(40)))
      << ReadAll(late);
  ASSERT_TRUE(
      WaitFor([&] { return Count(ReadAll(first), "Bus self-test received int -20") == 2; }, std::chrono::seconds(10)))
      << ReadAll(first);
  for (const std::string& log : {first, late}) {
    const std::string text = ReadAll(log);
    EXPECT_EQ(Count(text, "ww"), 1) << log;
    EXPECT_EQ(Count(text, "Bus self-test received byte 16"), 2) << log;
    EXPECT_EQ(Count(text, "Bus self-test received int -20"), 2) << log;
    EXPECT_EQ(Count(text, "Bus: dropped"), 0) << log;
    EXPECT_EQ(Count(text, "Bus: no receiver"), 0) << log;
  }
  const std::string text = ReadAll(late);
  EXPECT_LT(text.find("Bus self-test received byte 16"), text.find("Bus self-test received int -20"))
      << "the cache in the order it was sent";
}

}  // namespace
}  // namespace E2E
