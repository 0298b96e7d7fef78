// Ability options: priority variants, plain options, and an option without its ability.
#include <string>
#include <vector>

#include "UnitsTest.h"

namespace UnitsTests {
namespace {

using Engine::LogType;

// EnableLabel asks for a priority option the camera does not have (Label is a plain option).
enum class Op { EnableVertical, EnableHorizontal, EnableLabel, Disable, ReleasePriority };
// One call on the camera; ReleasePriority ignores the priority given here.
struct OptionStep {
  Op op;
  int priority;
};
// A sequence of requests with the state it must end in. The calls are the complete journal, so an
// extra or missing activation fails the case even when the final option is right.
struct OptionCase {
  const char* name;
  std::vector<OptionStep> steps;
  const char* active;  // name of the active option, or null
  // Compared just when an active option is expected.
  int activePriority;
  std::vector<std::string> calls;
};

class OptionPriority : public UnitsTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionPriority, DecidesTheActiveVariant) {
  Spawn();
  CameraAbility* cam = camera();
  // Drops what spawning wrote, so the journal holds the effects of the steps alone.
  Journal().clear();
  for (const OptionStep& step : GetParam().steps) {
    switch (step.op) {
      case Op::EnableVertical:
        cam->EnableOption<VerticalOption>(step.priority);
        break;
      case Op::EnableHorizontal:
        cam->EnableOption<HorizontalOption>(step.priority);
        break;
      case Op::EnableLabel:
        cam->EnableOption<LabelOption>(step.priority);
        break;
      case Op::Disable:
        cam->DisableOptions(step.priority);
        break;
      case Op::ReleasePriority:
        cam->DisablePrioritOption();
        break;
    }
  }
  // The cast gives access to the option's name. The null case checks ActiveOption() itself,
  // because a failed cast would also give null and hide an option that is still active.
  auto* active = dynamic_cast<JournalOption*>(cam->ActiveOption());
  if (GetParam().active == nullptr) {
    EXPECT_EQ(cam->ActiveOption(), nullptr);
  } else {
    ASSERT_NE(active, nullptr);
    EXPECT_STREQ(active->Name(), GetParam().active);
    EXPECT_EQ(active->EnablerPriority(), GetParam().activePriority);
  }
  EXPECT_EQ(Journal(), GetParam().calls);
}

const std::string VOn = "Vertical.OnActivate", VOff = "Vertical.OnDeactivate", HOn = "Horizontal.OnActivate";

// A request wins when its priority is at least that of the active option: 0 replaces 0 and 2
// replaces 1, but 3 is refused against 5. Disabling follows the same comparison. The old variant
// is deactivated before the new one is activated. Asking again for the active type changes
// nothing, so its priority stays 1 even when 4 is asked for. Releasing drops the priority to 0
// without deactivating, after which a request with 0 is enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionPriority,
    ::testing::Values(
        OptionCase{"FirstRequestActivates", {{Op::EnableVertical, 0}}, "Vertical", 0, {VOn}},
        OptionCase{"EqualPriorityReplaces",
                   {{Op::EnableVertical, 0}, {Op::EnableHorizontal, 0}},
                   "Horizontal",
                   0,
                   {VOn, VOff, HOn}},
        OptionCase{"HigherPriorityReplaces",
                   {{Op::EnableVertical, 1}, {Op::EnableHorizontal, 2}},
                   "Horizontal",
                   2,
                   {VOn, VOff, HOn}},
        OptionCase{
            "LowerPriorityIsRefused", {{Op::EnableVertical, 5}, {Op::EnableHorizontal, 3}}, "Vertical", 5, {VOn}},
        OptionCase{
            "DisableBelowPriorityDoesNothing", {{Op::EnableVertical, 5}, {Op::Disable, 3}}, "Vertical", 5, {VOn}},
        OptionCase{
            "DisableAtPriorityDeactivates", {{Op::EnableVertical, 5}, {Op::Disable, 5}}, nullptr, 0, {VOn, VOff}},
        OptionCase{
            "SameTypeIsNotActivatedAgain", {{Op::EnableVertical, 1}, {Op::EnableVertical, 4}}, "Vertical", 1, {VOn}},
        OptionCase{"ReleasedPriorityLetsAnyRequestReplace",
                   {{Op::EnableVertical, 5}, {Op::ReleasePriority, 0}, {Op::EnableHorizontal, 0}},
                   "Horizontal",
                   0,
                   {VOn, VOff, HOn}},
        OptionCase{"ReleasedPriorityKeepsTheOptionActive",
                   {{Op::EnableVertical, 5}, {Op::ReleasePriority, 0}},
                   "Vertical",
                   0,
                   {VOn}},
        OptionCase{"DisableWithoutActiveOptionDoesNothing", {{Op::Disable, 9}}, nullptr, 0, {}},
        // A request for an absent option changes nothing, so later requests deactivate once.
        OptionCase{
            "AbsentOptionKeepsTheActiveOne", {{Op::EnableVertical, 2}, {Op::EnableLabel, 2}}, "Vertical", 2, {VOn}},
        OptionCase{"AbsentOptionThenDisableDeactivatesOnce",
                   {{Op::EnableVertical, 0}, {Op::EnableLabel, 0}, {Op::Disable, 0}},
                   nullptr,
                   0,
                   {VOn, VOff}},
        OptionCase{"AbsentOptionThenAnotherVariantDeactivatesOnce",
                   {{Op::EnableVertical, 0}, {Op::EnableLabel, 0}, {Op::EnableHorizontal, 0}},
                   "Horizontal",
                   0,
                   {VOn, VOff, HOn}},
        OptionCase{"AbsentOptionWithNoneActiveLeavesNone", {{Op::EnableLabel, 0}, {Op::Disable, 0}}, nullptr, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class AbilityOptionTest : public UnitsTest {};

// The camera does have a Vertical option, yet GetOption returns null for it, and a lookup by the
// shared JournalOption base finds just the label. Priority variants are reached through
// ActiveOption instead.
TEST_F(AbilityOptionTest, PlainOptionsAreLookedUpByTypeAndNeverReturnPriorityOptions) {
  Spawn();
  CameraAbility* cam = camera();
  auto* label = cam->GetOption<LabelOption>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(cam->GetOption<JournalOption>(), label);
  EXPECT_EQ(cam->GetOption<VerticalOption>(), nullptr);
  EXPECT_EQ(cam->GetOptions<JournalOption>(), (std::vector<JournalOption*>{label}));
  EXPECT_EQ(label->Ability(), cam);
  EXPECT_FALSE(label->HavePrioriry());
  // A plain option has no enabler, so its priority reads 0.
  EXPECT_EQ(cam->GetOption<LabelOption>()->EnablerPriority(), 0);
}

// An ability with no priority options at all stays silent. This differs from the camera, which has
// some and logs an error when asked for one it lacks.
TEST_F(AbilityOptionTest, AbilityWithoutPriorityOptionsIgnoresRequests) {
  Spawn();
  movement()->EnableOption<VerticalOption>(0);
  EXPECT_EQ(movement()->ActiveOption(), nullptr);
  EXPECT_EQ(log.Count(LogType::Error) + log.Count(LogType::Exception), 0);
}

// The failed request is reported once as an error and leaves no option active.
TEST_F(AbilityOptionTest, RequestForAnAbsentPriorityOptionIsLogged) {
  Spawn();
  // Horizontal exists, but the camera has no option of this type.
  camera()->EnableOption<LabelOption>(0);
  EXPECT_EQ(camera()->ActiveOption(), nullptr);
  EXPECT_EQ(log.Count(LogType::Error, "has no priority option of type UnitsTests::LabelOption"), 1);
}

// The failure is logged as an exception and does not reach the caller: AddComponent still returns
// the component. It stays unconstructed with a null ability, so both must be checked before such
// an option is used.
TEST_F(AbilityOptionTest, OptionWithoutItsAbilityFailsConstructionWithTheMessage) {
  Engine::GameObject* lonely = Engine::GameObject::Create("Lonely");
  auto* option = lonely->AddComponent<VerticalOption>();
  EXPECT_GE(log.Count(LogType::Exception,
                      "Ability option UnitsTests::VerticalOption need be a children from UnitsTests::CameraAbility"),
            1);
  EXPECT_FALSE(option->IsLifetimeConstructed());
  EXPECT_EQ(option->Ability(), nullptr);
}

// The camera's object is switched off before the request, and the option still becomes active with
// the priority asked for. Choosing a variant therefore does not depend on the ability being
// active.
TEST_F(AbilityOptionTest, OptionsAreConstructedIndependentlyOfTheAbilitysActivity) {
  Spawn();
  camera()->gameObject()->SetActive(false);
  EXPECT_FALSE(camera()->IsActive());
  camera()->EnableOption<HorizontalOption>(2);
  ASSERT_NE(camera()->ActiveOption(), nullptr);
  EXPECT_EQ(camera()->ActiveOption()->EnablerPriority(), 2);
}

}  // namespace
}  // namespace UnitsTests
