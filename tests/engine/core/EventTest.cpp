/*
 * Checks the order in which an event calls its handlers, how a handler is matched for removal, and
 * what a raise does when a handler changes the list under it. Handlers append to a vector owned by
 * the test, so the whole call sequence is compared at once.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Listener {
  std::vector<std::string>* out;
  std::string name;
  void OnValue(int v) { out->push_back(name + std::to_string(v)); }
  void Other(int v) { out->push_back(name + "other" + std::to_string(v)); }
};

TEST(EventTest, HandlersRunInOrderAndAreIdentifiedByObjectAndMethod) {
  std::vector<std::string> out;
  Listener a{&out, "a"};
  Listener b{&out, "b"};
  Engine::Event<int> e;
  e.Add(&a, &Listener::OnValue);
  e.Add(&b, &Listener::OnValue);
  e.Add(&a, &Listener::Other);
  e.Add(&a, &Listener::OnValue);  // twice: runs twice
  e.Invoke(1);
  EXPECT_EQ(out, (std::vector<std::string>{"a1", "b1", "aother1", "a1"}));
  out.clear();
  EXPECT_TRUE(e.Remove(&a, &Listener::OnValue));  // removes the last one added
  EXPECT_TRUE(e.Remove(&b, &Listener::OnValue));
  // b was added once and is already gone, so a second removal reports false.
  EXPECT_FALSE(e.Remove(&b, &Listener::OnValue));
  e.Invoke(2);
  EXPECT_EQ(out, (std::vector<std::string>{"a2", "aother2"}));
}

TEST(EventTest, RaisingWorksOnASnapshot) {
  Engine::Event<> e;
  std::vector<int> calls;
  std::uint64_t second = 0;
  std::uint64_t third = 0;
  // The second raise runs this handler again, which adds one more copy of the third handler. That
  // copy waits for a later raise, so the result is {1, 3} and not {1, 3, 3}.
  e.Add([&] {
    calls.push_back(1);
    e.Remove(second);                            // still runs this time
    third = e.Add([&] { calls.push_back(3); });  // runs from the next raise
  });
  second = e.Add([&] { calls.push_back(2); });
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  calls.clear();
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 3})) << "the handler added during the first raise runs from the second";
  EXPECT_NE(third, 0u);
}

}  // namespace
