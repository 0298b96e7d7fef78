// A perceiver hears a balanced stream: every object it is told arrived is later told gone, and
// nothing is told gone that was not told arrived, also when perceivers are removed or objects
// disposed from inside a report.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "TestTypes.h"
#include "src/framework/support/EngineFixture.h"

namespace FrameworkTests {
namespace {

// Records what it hears as "+name" / "-name" and reacts as a case wires it.
template <class T>
class Stream : public ILifetimePerceiver<T> {
 public:
  std::vector<std::string> heard;
  // Either may stay empty, in which case the stream only records.
  std::function<void(T*)> onArrive, onLeave;
  void OnInitialized(T* item) override {
    // Recorded before the reaction runs. If the reaction removes this perceiver or disposes the
    // object, the "-" entry it causes lands after the "+".
    heard.push_back("+" + dynamic_cast<Plain*>(item)->name);
    if (onArrive) onArrive(item);
  }
  void OnDisposed(T* item) override {
    heard.push_back("-" + dynamic_cast<Plain*>(item)->name);
    if (onLeave) onLeave(item);
  }
};

// The objects and perceivers of one case: three perceivers of Cat, one of its base Animal.
struct Scene {
  // With one object in play, a stream's full record is either "+x", "-x" or nothing. The registry
  // is given the streams' addresses, so they must all be removed before the scene goes out of
  // scope.
  Cat x{"x"};
  Stream<Cat> a, b, c;
  Stream<Animal> base;
};

// run registers the perceivers, wires the reactions and starts the events. The four lists are what
// each stream must have heard once the test has closed everything.
struct StreamCase {
  const char* name;
  std::function<void(Scene&)> run;
  std::vector<std::string> a, b, c, base;
};
// GoogleTest finds this by its signature and prints the case name in place of the raw bytes.
void PrintTo(const StreamCase& c, std::ostream* os) {
  *os << c.name;
}

// True when no departure comes without its arrival and no arrival repeats.
bool Balanced(const std::vector<std::string>& heard, std::string& why) {
  // Holds the items that have arrived and not yet left.
  std::set<std::string> present;
  for (const std::string& event : heard) {
    // Drops the sign and leaves the name.
    const std::string item = event.substr(1);
    // insert reports false for an item already present, so "+x", "+x" fails on its second entry.
    if (event[0] == '+' && !present.insert(item).second) {
      why = "arrived twice: " + item;
      return false;
    }
    // erase returns 0 when nothing was there, so a lone "-x" fails at once. "+x", "-x", "+x", "-x"
    // passes, since coming back after leaving is allowed.
    if (event[0] == '-' && present.erase(item) == 0) {
      why = "left without arriving: " + item;
      return false;
    }
  }
  // An item still here has no departure: "+x" alone ends as "never left: x".
  if (!present.empty()) {
    why = "never left: " + *present.begin();
    return false;
  }
  return true;
}

class PerceiverStream : public EngineFixture, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(PerceiverStream, StaysBalanced) {
  Scene s;
  GetParam().run(s);
  // Close every stream: the object goes, then every perceiver.
  s.a.onArrive = s.a.onLeave = s.b.onArrive = s.b.onLeave = s.c.onArrive = s.c.onLeave = nullptr;
  // The reactions are switched off before closing; otherwise the disposal and removals below would
  // set them off again and change the records.
  s.base.onArrive = s.base.onLeave = nullptr;
  // A case may have disposed x already, and only an initialized object is disposed here.
  if (s.x.initialized) s.x.Dispose();
  // All four are removed whether or not the case registered them or removed them itself. A removal
  // without a registration must add nothing to the record.
  Lifetime::RemovePerceiver<Cat>(&s.a);
  Lifetime::RemovePerceiver<Cat>(&s.b);
  Lifetime::RemovePerceiver<Cat>(&s.c);
  Lifetime::RemovePerceiver<Animal>(&s.base);

  EXPECT_EQ(s.a.heard, GetParam().a) << "a";
  EXPECT_EQ(s.b.heard, GetParam().b) << "b";
  EXPECT_EQ(s.c.heard, GetParam().c) << "c";
  EXPECT_EQ(s.base.heard, GetParam().base) << "base";
  // Checks the rule itself, apart from the expected lists, so a case written with an unbalanced
  // expectation fails too.
  for (const auto* stream : {&s.a.heard, &s.b.heard, &s.c.heard, &s.base.heard}) {
    std::string why;
    EXPECT_TRUE(Balanced(*stream, why)) << why;
  }
  // Nothing of x may stay in the registry for the next case.
  EXPECT_EQ(Lifetime::GetList<Cat>().Count(), 0);
}

const std::vector<std::string> kBoth = {"+x", "-x"}, kNothing = {};

INSTANTIATE_TEST_SUITE_P(
    Cases, PerceiverStream,
    ::testing::Values(StreamCase{"RemovedBeforeItsTurnDuringArrivalHearsNothing",
                                 [](Scene& s) {
                                   Lifetime::AddPerceiver<Cat>(&s.a);
                                   Lifetime::AddPerceiver<Cat>(&s.b);
                                   // a is told first and takes b out before its turn. b has not
                                   // heard of x, so the removal must not send it a departure
                                   // either.
                                   s.a.onArrive = [&s](Cat*) { Lifetime::RemovePerceiver<Cat>(&s.b); };
                                   s.x.Init();
                                 },
                                 kBoth, kNothing, kNothing, kNothing},
                      StreamCase{"PerceiverOfABaseRemovedDuringArrivalHearsNothing",
                                 [](Scene& s) {
                                   Lifetime::AddPerceiver<Cat>(&s.a);
                                   Lifetime::AddPerceiver<Animal>(&s.base);
                                   // The exact type's perceivers are told before the base's.
                                   s.a.onArrive = [&s](Cat*) { Lifetime::RemovePerceiver<Animal>(&s.base); };
                                   // The same rule across type levels: base is removed while Cat's
                                   // perceivers are being told, before the report gets to Animal.
                                   s.x.Init();
                                 },
                                 kBoth, kNothing, kNothing, kNothing},
                      StreamCase{"RemovedFromItsOwnArrivalHearsBoth",
                                 [](Scene& s) {
                                   Lifetime::AddPerceiver<Cat>(&s.a);
                                   // a has just heard "+x", so removing it while x is alive brings
                                   // "-x" at once. The closing disposal must not repeat it.
                                   s.a.onArrive = [&s](Cat*) { Lifetime::RemovePerceiver<Cat>(&s.a); };
                                   s.x.Init();
                                 },
                                 kBoth, kNothing, kNothing, kNothing},
                      StreamCase{"PerceiverMovedIntoAPassedSlotStillHearsTheArrival",
                                 [](Scene& s) {
                                   Lifetime::AddPerceiver<Cat>(&s.a);
                                   Lifetime::AddPerceiver<Cat>(&s.b);
                                   Lifetime::AddPerceiver<Cat>(&s.c);
                                   // Taking a out of a, b, c moves c into slot 0, which the report
                                   // has already passed. A walk by index alone would miss c, yet
                                   // it must hear the arrival. a has heard "+x" and gets its "-x"
                                   // from the removal.
                                   s.b.onArrive = [&s](Cat*) { Lifetime::RemovePerceiver<Cat>(&s.a); };
                                   s.x.Init();
                                 },
                                 kBoth, kBoth, kBoth, kNothing},
                      StreamCase{"RemovedDuringDepartureBeforeItsTurnHearsTheDeparture",
                                 [](Scene& s) {
                                   Lifetime::AddPerceiver<Cat>(&s.a);
                                   Lifetime::AddPerceiver<Cat>(&s.b);
                                   s.x.Init();
                                   // b heard the arrival, so it is owed one departure although it
                                   // is removed before its turn. It must not come twice, once from
                                   // the removal and once from the report.
                                   s.a.onLeave = [&s](Cat*) { Lifetime::RemovePerceiver<Cat>(&s.b); };
                                   s.x.Dispose();
                                 },
                                 kBoth, kBoth, kNothing, kNothing},
                      StreamCase{"PerceiverOfABaseRemovedDuringDepartureHearsTheDeparture",
                                 [](Scene& s) {
                                   Lifetime::AddPerceiver<Cat>(&s.a);
                                   Lifetime::AddPerceiver<Animal>(&s.base);
                                   s.x.Init();
                                   // base is removed before the report gets to its level, but it
                                   // knows x and so must still be told once.
                                   s.a.onLeave = [&s](Cat*) { Lifetime::RemovePerceiver<Animal>(&s.base); };
                                   s.x.Dispose();
                                 },
                                 kBoth, kNothing, kNothing, kBoth},
                      StreamCase{"PerceiverMovedDuringDepartureStillHearsIt",
                                 [](Scene& s) {
                                   Lifetime::AddPerceiver<Cat>(&s.a);
                                   Lifetime::AddPerceiver<Cat>(&s.b);
                                   Lifetime::AddPerceiver<Cat>(&s.c);
                                   s.x.Init();
                                   // c moves into the freed slot 0 during the departure and must
                                   // still hear it. a was told before b's turn, so its removal
                                   // must not tell it again.
                                   s.b.onLeave = [&s](Cat*) { Lifetime::RemovePerceiver<Cat>(&s.a); };
                                   s.x.Dispose();
                                 },
                                 kBoth, kBoth, kBoth, kNothing},
                      StreamCase{"ObjectDisposedFromItsOwnArrivalIsNotAnnouncedFurther",
                                 [](Scene& s) {
                                   Lifetime::AddPerceiver<Cat>(&s.a);
                                   Lifetime::AddPerceiver<Cat>(&s.b);
                                   Lifetime::AddPerceiver<Animal>(&s.base);
                                   // The disposal runs inside the arrival report. a hears "-x"
                                   // right after "+x"; b and base have heard nothing yet, so they
                                   // must get neither the departure nor the rest of the arrival.
                                   s.a.onArrive = [&s](Cat*) { s.x.Dispose(); };
                                   s.x.Init();
                                 },
                                 kBoth, kNothing, kNothing, kNothing},
                      StreamCase{"AddedAndRemovedAgainDuringArrivalHearsBoth",
                                 [](Scene& s) {
                                   Lifetime::AddPerceiver<Cat>(&s.a);
                                   // Registered during the report: replayed x; then removed again, still in it.
                                   s.a.onArrive = [&s](Cat*) {
                                     // x is already listed while its report runs, so b gets "+x"
                                     // from the replay and "-x" from the removal. The report still
                                     // running must then pass b over.
                                     Lifetime::AddPerceiver<Cat>(&s.b);
                                     Lifetime::RemovePerceiver<Cat>(&s.b);
                                   };
                                   s.x.Init();
                                 },
                                 kBoth, kBoth, kNothing, kNothing}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace FrameworkTests
