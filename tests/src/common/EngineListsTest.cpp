// The id-keyed lists and the observable value.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "src/common/EngineInterfacedList.h"
#include "src/common/EngineObjectList.h"
#include "src/common/IEngineObject.h"
#include "src/common/ObservableValue.h"

namespace CommonTests {
namespace {

using namespace Vellumtide::LifetimeManagement;
using ::testing::ElementsAre;

// Checks how the lists find, remove and replace items by instance id, and when an observable value
// raises its event. Thing returns whatever id a test gives it, so two objects can share one id and
// show that the id, not the address, decides identity. The lists are given pointers to objects on
// the stack, which are declared first and so outlive the list. Most checks follow indices through
// removals, where a stale index would show.
struct Thing : IEngineObject {
  explicit Thing(int id) : id(id) {}
  int id;
  int GetInstanceID() const override { return id; }
};

TEST(EngineObjectList, MembershipByIdAndRemovals) {
  Thing a(1), twin(1), b(2), c(3);
  EngineObjectList<Thing> list;
  EXPECT_TRUE(list.AddUnique(&a));
  EXPECT_FALSE(list.AddUnique(&twin));
  list.Add(&b);
  list.Add(&c);
  EXPECT_TRUE(list.Contains(&twin));
  EXPECT_EQ(list.IndexOf(&c), 2);
  // Remove returns the index the item had, or -1 when it is absent.
  EXPECT_EQ(list.Remove(&b), 1);
  EXPECT_EQ(list.Remove(&b), -1);
  EXPECT_THAT(list.Ids(), ElementsAre(1, 3));
  list.Add(&b);
  // The last item fills the gap: ids 1, 3, 2 become 2, 3. The plain Remove above kept the order
  // instead.
  EXPECT_TRUE(list.RemoveSwapBack(&a));
  EXPECT_THAT(list.Ids(), ElementsAre(2, 3));
  EXPECT_EQ(list.Count(), 2);
  list.RemoveAt(0);
  // One item is left, so the removed slot is also the last one and there is nothing to move in.
  list.RemoveAtSwapBack(0);
  EXPECT_EQ(list.Count(), 0);
  list.Add(&a);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.Contains(&a));
}

TEST(EngineInterfacedList, SwapBackKeepsTheIndexMapExact) {
  Thing a(10), b(20), c(30);
  EngineInterfacedList<Thing> list;
  list.Add(&a);
  list.Add(&b);
  list.Add(&c);
  // Ids 10, 20, 30 become 10, 30, so the stored index of 30 must change from 2 to 1.
  EXPECT_EQ(list.RemoveSwapBack(&b), 1);
  EXPECT_EQ(list.IndexOf(&c), 1);
  EXPECT_EQ(list.IndexOf(&b), -1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.RemoveWithIDSwapBack(99), -1);
  // Removing the last item moves nothing, and the others keep their indices.
  EXPECT_EQ(list.RemoveWithIDSwapBack(30), 1);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.IndexOf(&a), 0);
}

TEST(EngineInterfacedList, DuplicateAddIsAKeyErrorAndAddUniqueRefuses) {
  Thing a(1), twin(1);
  EngineInterfacedList<Thing> list;
  list.Add(&a);
  EXPECT_THROW(list.Add(&twin), std::invalid_argument);
  EXPECT_FALSE(list.AddUnique(&twin));
  // The refused adds must leave the list as it was.
  EXPECT_EQ(list.Count(), 1);
}

TEST(EngineInterfacedList, EmptiedSlotsKeepTheCountAndCanBeRefilled) {
  Thing a(1), b(2), c(3), d(4);
  EngineInterfacedList<Thing> list;
  list.Add(&a);
  list.Add(&b);
  list.Add(&c);
  list.SetNull(1);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list[1], nullptr);
  // An empty slot reports id 0, which none of the objects here use.
  EXPECT_EQ(list.Ids()[1], 0);
  EXPECT_EQ(list.IndexOf(&b), -1);
  list.SetInstance(1, &d);
  EXPECT_EQ(list.IndexOf(&d), 1);
  // Overwriting a filled slot must also drop the old occupant's index, or d would still be found
  // at 1.
  list.SetInstance(1, &b);
  EXPECT_EQ(list.IndexOf(&d), -1);
  EXPECT_EQ(list.IndexOf(&b), 1);
  // An emptied last slot moved by a removal stays empty and unmapped.
  list.SetNull(2);
  list.RemoveAtSwapBack(0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0], nullptr);
  EXPECT_EQ(list.IndexOf(&b), 1);
  EXPECT_EQ(list.IndexOf(&a), -1);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.IndexOf(&b), -1);
}

TEST(ObservableValue, RaisesOnlyOnRealChanges) {
  ObservableValue<int> v(3);
  std::vector<int> seen;
  // The handler reads the value through the observable, so the new value must be stored before the
  // event is raised.
  v.Changed.Add([&](ObservableValue<int>* self) { seen.push_back(self->Value()); });
  v.set_Value(3);
  v.set_Value(4);
  v.set_Value(4);
  v.set_Value(5);
  EXPECT_THAT(seen, ElementsAre(4, 5));
  ObservableValue<const char*> p(nullptr);
  int raised = 0;
  p.Changed.Add([&](ObservableValue<const char*>*) { ++raised; });
  // Null to null counts as no change, so only the step to "x" raises.
  p.set_Value(nullptr);
  p.set_Value("x");
  EXPECT_EQ(raised, 1);
}

}  // namespace
}  // namespace CommonTests
