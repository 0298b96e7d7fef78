/*
 * Holds the journal behind Log(), the destructors of the lifetime test types and their catalogue
 * registrations. Each registration names a type, then its direct bases with any perceiver or
 * observer interfaces; Stray and StrayProbe get destructors here but no registration.
 */
#include "TestTypes.h"

#include "src/framework/lifetime/LifetimeType.h"

namespace FrameworkTests {

// The static is built on first use and outlives each test, so old lines stay until something
// clears them.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

Plain::~Plain() = default;
Animal::~Animal() = default;
Cat::~Cat() = default;
Dog::~Dog() = default;
Kitten::~Kitten() = default;
Stray::~Stray() = default;
Keeper::~Keeper() = default;
HeadKeeper::~HeadKeeper() = default;
Mirror::~Mirror() = default;
Probe::~Probe() = default;
ProbeWatcher::~ProbeWatcher() = default;
StrayProbe::~StrayProbe() = default;
IntBox::~IntBox() = default;

VELLUMTIDE_LIFETIME_TYPE(Plain, ILifetime);
VELLUMTIDE_LIFETIME_TYPE(Animal, Plain);
VELLUMTIDE_LIFETIME_TYPE(Cat, Animal, IPet);
VELLUMTIDE_LIFETIME_TYPE(Dog, Animal, IPet);
VELLUMTIDE_LIFETIME_TYPE(Kitten, Cat);
VELLUMTIDE_LIFETIME_TYPE(Keeper, Plain, ILifetimePerceiver<Animal>, ILifetimePerceiver<IPet>, ILifetimeObserver<Cat>);
VELLUMTIDE_LIFETIME_TYPE(HeadKeeper, Keeper);
VELLUMTIDE_LIFETIME_TYPE(Mirror, Plain, ILifetimePerceiver<Mirror>);
VELLUMTIDE_LIFETIME_TYPE(Probe, LifetimeBehaviour);
VELLUMTIDE_LIFETIME_TYPE(IntBox, Box<int>);
VELLUMTIDE_LIFETIME_TYPE(ProbeWatcher, LifetimeBehaviour, ILifetimePerceiver<Probe>);

}  // namespace FrameworkTests
