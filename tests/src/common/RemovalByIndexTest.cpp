// Removal by index from every list kind: an empty list or an index outside the list is refused
// with a logged error and the list is left exactly as it was (before, an empty list's size
// wrapped and an index past the end removed the last element).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "src/common/EngineInterfacedList.h"
#include "src/common/EngineObjectList.h"
#include "src/common/InternalListExtensions.h"
#include "src/common/ListExtensions.h"
#include "src/framework/lifetime/Helper.h"

namespace CommonTests {
namespace {

namespace LM = Vellumtide::LifetimeManagement;

struct Item {
  explicit Item(int id) : id(id) {}
  int id;
  int GetInstanceID() const { return id; }
};

// Each form fills a list with `size` items, removes at `index` and reports whether the removal
// was accepted, the ids left and the count the list reports.
struct Outcome {
  bool accepted;
  std::vector<int> ids;
  int count;
};
using Form = std::function<Outcome(int size, int index)>;

std::vector<Item>& Items() {
  static std::vector<Item> items = {Item(1), Item(2), Item(3)};
  return items;
}

template <class Remove>
Outcome OnVector(int size, Remove remove) {
  std::vector<Item*> list;
  for (int i = 0; i < size; ++i) list.push_back(&Items()[static_cast<std::size_t>(i)]);
  const bool accepted = remove(list);
  Outcome out{accepted, {}, static_cast<int>(list.size())};
  for (Item* item : list) out.ids.push_back(item->id);
  return out;
}

template <class List, class Remove>
Outcome OnEngineList(int size, Remove remove) {
  List list;
  for (int i = 0; i < size; ++i) list.Add(&Items()[static_cast<std::size_t>(i)]);
  const bool accepted = remove(list);
  return Outcome{accepted, list.Ids(), list.Count()};
}

struct FormCase {
  const char* name;
  Form form;
};

const FormCase kForms[] = {
    {"InternalListExtensions",
     [](int size, int index) {
       return OnVector(size, [index](std::vector<Item*>& l) {
         return LM::InternalListExtensions::RemoveAtSwapBack(l, static_cast<std::size_t>(index));
       });
     }},
    {"ListExtensions",
     [](int size, int index) {
       return OnVector(size, [index](std::vector<Item*>& l) {
         return ListExtensions::RemoveAtSwapBack(l, static_cast<std::size_t>(index));
       });
     }},
    {"Helper",
     [](int size, int index) {
       return OnVector(size, [index](std::vector<Item*>& l) {
         return LM::Helper::RemoveAtSwapBack(l, static_cast<std::size_t>(index));
       });
     }},
    {"EngineObjectListSwapBack",
     [](int size, int index) {
       return OnEngineList<LM::EngineObjectList<Item>>(
           size, [index](LM::EngineObjectList<Item>& l) { return l.RemoveAtSwapBack(index); });
     }},
    {"EngineObjectListOrdered",
     [](int size, int index) {
       return OnEngineList<LM::EngineObjectList<Item>>(
           size, [index](LM::EngineObjectList<Item>& l) { return l.RemoveAt(index); });
     }},
    {"EngineInterfacedList",
     [](int size, int index) {
       return OnEngineList<LM::EngineInterfacedList<Item>>(
           size, [index](LM::EngineInterfacedList<Item>& l) { return l.RemoveAtSwapBack(index); });
     }},
};

struct BadIndex {
  const char* name;
  int size;
  int index;
};

// Negative indexes reach the vector helpers as huge unsigned values: also past the end.
const BadIndex kBadIndexes[] = {
    {"EmptyList", 0, 0},
    {"PastTheEnd", 3, 3},
    {"FarPastTheEnd", 3, 7},
    {"Negative", 3, -1},
};

class RemovalByIndex : public ::testing::TestWithParam<std::tuple<FormCase, BadIndex>> {};

TEST_P(RemovalByIndex, IsRefusedWithALoggedErrorAndLeavesTheListAsItWas) {
  const auto& [form, bad] = GetParam();
  Engine::LogCapture log;
  const Outcome out = form.form(bad.size, bad.index);
  EXPECT_FALSE(out.accepted);
  EXPECT_EQ(out.count, bad.size);
  std::vector<int> expected;
  for (int i = 0; i < bad.size; ++i) expected.push_back(i + 1);
  EXPECT_EQ(out.ids, expected);
  EXPECT_EQ(log.Count(Engine::LogType::Error, "is outside a list of " + std::to_string(bad.size)), 1);
}

INSTANTIATE_TEST_SUITE_P(Lists, RemovalByIndex,
                         ::testing::Combine(::testing::ValuesIn(kForms), ::testing::ValuesIn(kBadIndexes)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

class ValidRemovalByIndex : public ::testing::TestWithParam<FormCase> {};

// The guard refuses nothing valid: the last element of a one-element list goes, with no error.
TEST_P(ValidRemovalByIndex, LastElementOfAOneElementListIsRemoved) {
  Engine::LogCapture log;
  const Outcome out = GetParam().form(1, 0);
  EXPECT_TRUE(out.accepted);
  EXPECT_EQ(out.count, 0);
  EXPECT_TRUE(out.ids.empty());
  EXPECT_EQ(log.Count(Engine::LogType::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Lists, ValidRemovalByIndex, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace CommonTests
