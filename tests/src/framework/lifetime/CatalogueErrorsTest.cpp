// Links that point outside the catalogue are logged once when the catalogue is built, and skipped.
// (Its own executable: these types would log in every other test's start-up.)
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "src/framework/lifetime/Helper.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"

namespace CatalogueTests {
namespace {

using namespace Vellumtide::LifetimeManagement;

struct Node : virtual ILifetime {
  bool IsLifetimeInitialized() const override { return on; }
  bool on = false;
};
struct Unlisted : Node {};  // never registered
struct Watcher : Node, ILifetimePerceiver<Unlisted> {
  void OnInitialized(Unlisted*) override {}
  void OnDisposed(Unlisted*) override {}
};
struct Orphan : Unlisted {};  // registered, but its base is not

VELLUMTIDE_LIFETIME_TYPE(Node, ILifetime);
VELLUMTIDE_LIFETIME_TYPE(Watcher, Node, ILifetimePerceiver<Unlisted>);
VELLUMTIDE_LIFETIME_TYPE(Orphan, Unlisted);

TEST(LifetimeCatalogue, MissingLinksAreLoggedOnceAndSkipped) {
  Engine::LogCapture log;
  Engine::Runtime::Initialize(Engine::RuntimeOptions{});
  EXPECT_EQ(log.Count(Engine::LogType::Error, "perceives CatalogueTests::(anonymous namespace)::Unlisted"), 1);
  EXPECT_EQ(log.Count(Engine::LogType::Error, "names CatalogueTests::(anonymous namespace)::Unlisted as a base"), 1);
  // The rest of the catalogue works.
  Watcher w;
  w.on = true;
  Lifetime::OnInitialized(&w);
  EXPECT_EQ(Lifetime::GetCached<Node>(), &w);
  w.on = false;
  Lifetime::OnDisposed(&w);
  Engine::Runtime::Shutdown();
}

TEST(LifetimeHelper, ReferenceListUtilities) {
  int a = 1, b = 2, c = 3;
  std::vector<int*> list = {&a, &b};
  EXPECT_FALSE(Helper::AddUnique(list, &a));
  EXPECT_TRUE(Helper::AddUnique(list, &c));
  EXPECT_TRUE(Helper::RemoveSwapBack(list, &a));
  EXPECT_EQ(list, (std::vector<int*>{&c, &b}));
  EXPECT_FALSE(Helper::RemoveSwapBack(list, &a));
  Helper::RemoveAtSwapBack(list, 1);
  EXPECT_EQ(list, (std::vector<int*>{&c}));
  EXPECT_TRUE(Helper::Contains(std::vector<int*>{nullptr, &c}, std::vector<int*>{&b, &c}));
  EXPECT_FALSE(Helper::Contains(std::vector<int*>{nullptr}, std::vector<int*>{nullptr, &b}));
}

}  // namespace
}  // namespace CatalogueTests
