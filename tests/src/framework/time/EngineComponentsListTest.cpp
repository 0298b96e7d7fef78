// The id-keyed component list: membership by instance id, swap-back and ordered removal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "src/framework/support/EngineFixture.h"
#include "src/framework/time/EngineComponentsList.h"
#include "src/framework/time/TimeManager.h"

namespace FrameworkTests {
namespace {

using namespace Vellumtide::TimeManagement;
using ::testing::ElementsAre;

// Carries just an id, so two Fakes built with the same number are one member as far as the list is
// concerned.
struct Fake : IUpdatable {
  explicit Fake(int id) : id(id) {}
  int id;
  int GetInstanceID() const override { return id; }
  void OnUpdate() override {}
};

// Reads the ids through the list's own indexing, so a wrong order shows up as well as a wrong
// member.
std::vector<int> IdsOf(const EngineComponentsList<Fake>& list) {
  std::vector<int> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]->id);
  return out;
}

// a and twin share id 1, so AddUnique refuses twin while Contains and IndexOf answer for it. After
// the plain Add the list is [a, twin]; removing twin takes the first match, a at index 0, and the
// last item, twin, moves into that slot.
TEST(EngineComponentsList, MembershipIsByIdNotByReference) {
  Fake a(1), twin(1), b(2);
  EngineComponentsList<Fake> list;
  EXPECT_TRUE(list.AddUnique(&a));
  EXPECT_FALSE(list.AddUnique(&twin));
  EXPECT_TRUE(list.Contains(&twin));
  EXPECT_EQ(list.IndexOf(&twin), 0);
  EXPECT_EQ(list.GetByID(1), &a);
  EXPECT_EQ(list.GetByID(2), nullptr);
  list.Add(&twin);  // no uniqueness check
  EXPECT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.RemoveSwapBack(&twin));  // the first with that id
  EXPECT_EQ(list[0], &twin);
  EXPECT_FALSE(list.Remove(&b));
}

TEST(EngineComponentsList, RemovalKinds) {
  Fake f1(1), f2(2), f3(3), f4(4);
  struct Case {
    const char* name;
    void (*apply)(EngineComponentsList<Fake>&, Fake&);
    std::vector<int> expected;
  };
  // Removing item 1 from {1, 2, 3, 4} by swap-back moves 4 into the hole and gives {4, 2, 3}; the
  // ordered removal shifts the rest down to {2, 3, 4}. At the last index, 3, there is nothing to
  // move.
  const Case cases[] = {
      {"swap_back_first", [](EngineComponentsList<Fake>& l, Fake& x) { l.RemoveSwapBack(&x); }, {4, 2, 3}},
      {"ordered_first", [](EngineComponentsList<Fake>& l, Fake& x) { l.Remove(&x); }, {2, 3, 4}},
      {"reorder_at_0", [](EngineComponentsList<Fake>& l, Fake&) { l.RemoveAtWithReorder(0); }, {4, 2, 3}},
      {"reorder_last", [](EngineComponentsList<Fake>& l, Fake&) { l.RemoveAtWithReorder(3); }, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    EngineComponentsList<Fake> list({&f1, &f2, &f3, &f4});
    c.apply(list, f1);
    EXPECT_EQ(IdsOf(list), c.expected) << c.name;
    // The ids are held beside the items, so a removal has to shrink both or later lookups would
    // answer for the wrong slot.
    EXPECT_EQ(list.Ids().size(), c.expected.size()) << c.name;
  }
}

TEST(EngineComponentsList, OutOfRangeRemovalThrowsAndSetReplacesTheId) {
  Fake f1(1), f2(2), f9(9);
  EngineComponentsList<Fake> list;
  // The second f1 in the range is skipped, which leaves a count of 2 and makes index 2 the first
  // one out of range.
  list.AddUniqueRange({&f1, &f2, &f1});
  EXPECT_EQ(list.Count(), 2);
  EXPECT_THROW(list.RemoveAtWithReorder(2), std::out_of_range);
  // Set has to replace the stored id together with the item; otherwise the list would still claim
  // to contain f2.
  list.Set(1, &f9);
  EXPECT_EQ(list.IndexOf(&f9), 1);
  EXPECT_FALSE(list.Contains(&f2));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

class EngineComponentId : public EngineFixture {};

// Comp does not override GetInstanceID, yet a call through the interface must give the engine's
// id, since that is the key the list uses.
TEST_F(EngineComponentId, AnEngineComponentIsIdentifiedByItsEngineInstanceId) {
  struct Comp : Engine::Behaviour, IUpdatable {
    void OnUpdate() override {}
  };
  Comp* c = Engine::GameObject::Create("c")->AddComponent<Comp>();
  const IUpdatable* asUpdatable = c;
  EXPECT_EQ(asUpdatable->GetInstanceID(), c->Engine::Object::GetInstanceID());
}

}  // namespace
}  // namespace FrameworkTests
