/*
 * Tests the interactive widgets from the user's side. Each test builds a widget under the
 * fixture's canvas, usually places it on known pixels, sends pointer or keyboard input frame by
 * frame, and then compares the widget's state and the callbacks it raised. The input field and
 * scroll view have fixtures of their own that hold the widget and log its events. Expected values
 * follow from the pixel rectangles, so moving a widget means working out its click points again.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {

void ExpectColor(const Color& a, const Color& b) {
  EXPECT_NEAR(a.r, b.r, 1e-3f);
  EXPECT_NEAR(a.g, b.g, 1e-3f);
  EXPECT_NEAR(a.b, b.b, 1e-3f);
  EXPECT_NEAR(a.a, b.a, 1e-3f);
}

class Widgets : public UITest::UIFixture {};

TEST_F(Widgets, ButtonTintFollowsHoverPressAndDisabledInRealTime) {
  Button* b = DefaultControls::CreateButton(root(), "B");
  Place(b, 0, 0, 200, 100);
  Graphic* g = b->targetGraphic();
  ASSERT_NE(g, nullptr);
  // Set before the first hover, so each tint change below has to run on real time.
  Time::set_timeScale(0.0f);  // a paused game still animates its menus
  // The extra frames let the tint fade finish; after a single frame it could still be between two
  // colours.
  MoveTo(50, 50, 10);
  ExpectColor(g->tint(), b->colors.highlightedColor);
  Press(50, 50);
  Step(10);
  ExpectColor(g->tint(), b->colors.pressedColor);
  Release();
  Step(10);
  // The pointer still rests on the button, but the click has selected it, and the selected state
  // wins over the highlighted one.
  EXPECT_EQ(b->currentSelectionState(), SelectionState::Selected);
  b->set_interactable(false);
  Step(10);
  ExpectColor(g->tint(), b->colors.disabledColor);
}

TEST_F(Widgets, ToggleGroupKeepsOneOn) {
  ToggleGroup* group = DefaultControls::CreateRect(root(), "Group")->gameObject()->AddComponent<ToggleGroup>();
  Toggle* a = DefaultControls::CreateToggle(root(), "A");
  Toggle* b = DefaultControls::CreateToggle(root(), "B");
  Place(a, 0, 0, 200, 50);
  Place(b, 0, 100, 200, 50);
  // Switched off before joining, so the group starts with only one toggle on and has nothing to
  // settle.
  b->set_isOn(false);
  a->set_group(group);
  b->set_group(group);
  std::vector<bool> aChanges;
  // Added after the group is set up, so it records only what the clicks cause.
  a->onValueChanged.Add([&](bool on) { aChanges.push_back(on); });
  // The centre of b, which covers y 100 to 150. Turning b on makes the group turn a off, and a
  // reports that change once.
  Click(100, 125);
  EXPECT_TRUE(b->isOn());
  EXPECT_FALSE(a->isOn());
  EXPECT_EQ(aChanges, std::vector<bool>{false});
  EXPECT_FALSE(a->graphic()->enabled()) << "the checkmark hides";
  Click(100, 125);
  EXPECT_TRUE(b->isOn()) << "the group does not allow switching the last one off";
  group->allowSwitchOff = true;
  Click(100, 125);
  EXPECT_FALSE(b->isOn());
}

TEST_F(Widgets, SliderValueFillAndDrag) {
  Slider* s = DefaultControls::CreateSlider(root(), Vector2(400, 40));
  Place(s, 100, 100, 400, 40);
  s->set_minValue(0);
  s->set_maxValue(10);
  std::vector<float> seen;
  s->onValueChanged.Add([&](float v) { seen.push_back(v); });
  // Above the maximum, so it is clamped to 10, and listeners get the clamped value rather than 12.
  s->set_value(12);
  EXPECT_FLOAT_EQ(s->value(), 10.0f);
  s->set_value(2.5f);
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.25f);
  // The fill and the handle are placed by anchors, so their anchors equal the normalised value
  // whatever the slider's width.
  EXPECT_FLOAT_EQ(s->fillRect()->anchorMax().x, 0.25f);
  EXPECT_FLOAT_EQ(s->handleRect()->anchorMin().x, 0.25f);
  // The track runs from x = 100 to 500, so (400 - 100) / 400 = 0.75, which is 7.5 on the range 0
  // to 10. The later move to 200 gives 0.25 and 2.5.
  Press(400, 120);  // 75 % along the track
  EXPECT_NEAR(s->value(), 7.5f, 1e-3f);
  MoveTo(200, 130);
  EXPECT_NEAR(s->value(), 2.5f, 1e-3f);
  MoveTo(50, 130);
  EXPECT_FLOAT_EQ(s->value(), 0.0f) << "clamped at the track's start";
  Release();
  s->set_wholeNumbers(true);
  s->set_value(3.4f);
  EXPECT_FLOAT_EQ(s->value(), 3.0f);
  // One entry for each change, in order; the last shows that 3.4 was rounded before listeners
  // heard of it.
  EXPECT_EQ(seen, (std::vector<float>{10, 2.5f, 7.5f, 2.5f, 0, 3}));
}

// Places a field over x 100 to 500 and y 100 to 150 and logs each text change. Focus clicks its
// centre.
class InputFieldTest : public UITest::UIFixture {
 protected:
  InputField* field = nullptr;
  std::vector<std::string> changes;
  void SetUp() override {
    UIFixture::SetUp();
    field = DefaultControls::CreateInputField(root(), "Name");
    Place(field, 100, 100, 400, 50);
    field->onValueChanged.Add([this](const std::string& t) { changes.push_back(t); });
  }
  void Focus() {
    Click(300, 125);
    ASSERT_TRUE(field->isFocused());
  }
  // Replaces both the keys and the typed text before stepping, so nothing set for an earlier frame
  // is left in them.
  void Frame(const TextInputFrame& f, const std::string& typed = "") {
    keyboard.next = f;
    keyboard.typed = typed;
    Step();
  }
};

TEST_F(InputFieldTest, ClickFocusesAndStartsTextInput) {
  EXPECT_FALSE(keyboard.active);
  EXPECT_TRUE(field->placeholder()->enabled());
  Focus();
  EXPECT_TRUE(keyboard.active);
  Frame({}, "Ada");
  EXPECT_EQ(field->text(), "Ada");
  EXPECT_EQ(field->textComponent()->text(), "Ada");
  EXPECT_FALSE(field->placeholder()->enabled());
  // A click away from the field ends the focus, and text input has to stop with it.
  Click(900, 900);
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(keyboard.active);
}

// One editing run: start is set before the field gets focus, which leaves the caret at the end of
// the text. Typing "cd" after "ab" therefore gives "abcd" with the caret at 4.
struct EditCase {
  const char* name;
  std::string start;
  std::vector<std::pair<TextInputFrame, std::string>> frames;  // keys, typed
  std::string expected;
  std::size_t caret;
};

// Builds the keys of a single frame, so names given together act together: {"left", "shift"}
// extends the selection by one character. Reading the names as string_view makes == compare
// characters, not pointers. An unknown name sets nothing.
TextInputFrame Keys(std::initializer_list<const char*> names) {
  TextInputFrame f;
  for (std::string_view n : names) {
    if (n == "bs") f.backspace = true;
    if (n == "del") f.del = true;
    if (n == "left") f.left = true;
    if (n == "right") f.right = true;
    if (n == "home") f.home = true;
    if (n == "end") f.end = true;
    if (n == "shift") f.shift = true;
    if (n == "all") f.selectAll = true;
    if (n == "cut") f.cut = true;
    if (n == "paste") f.paste = true;
  }
  return f;
}

class Editing : public InputFieldTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(Editing, KeysEditTheText) {
  const EditCase& c = GetParam();
  field->set_text(c.start);
  Focus();
  for (const auto& [keys, typed] : c.frames) Frame(keys, typed);
  EXPECT_EQ(field->text(), c.expected) << c.name;
  EXPECT_EQ(field->caretPosition(), c.caret) << c.name;
}

// In ShiftSelectThenType two shifted lefts select "lo" of "hello", and "p!" replaces it, giving
// "help!". The surrogate case feeds the UTF-8 forms of U+D800 and of a value above U+10FFFF. Its
// literals are split because "b" and "c" are hex digits and would otherwise be read as part of the
// escape before them. The lambda at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Keys, Editing,
    ::testing::Values(EditCase{"TypeAtTheEnd", "ab", {{{}, "cd"}}, "abcd", 4},
                      EditCase{"BackspaceDeletesOneCharacter", "abc", {{Keys({"bs"}), ""}}, "ab", 2},
                      EditCase{"BackspaceDeletesAWholeUtf8Character", "caf\xC3\xA9", {{Keys({"bs"}), ""}}, "caf", 3},
                      EditCase{"InsertAfterMovingLeft", "ac", {{Keys({"left"}), ""}, {{}, "b"}}, "abc", 2},
                      EditCase{"HomeThenDelete", "xabc", {{Keys({"home"}), ""}, {Keys({"del"}), ""}}, "abc", 0},
                      EditCase{"ShiftSelectThenType",
                               "hello",
                               {{Keys({"left", "shift"}), ""}, {Keys({"left", "shift"}), ""}, {{}, "p!"}},
                               "help!",
                               5},
                      EditCase{"SelectAllThenType", "old", {{Keys({"all"}), ""}, {{}, "new"}}, "new", 3},
                      EditCase{"CutAndPaste",
                               "abc",
                               {{Keys({"all"}), ""}, {Keys({"cut"}), ""}, {Keys({"paste"}), ""}, {Keys({"paste"}), ""}},
                               "abcabc",
                               6},
                      EditCase{"PastedSecondLineIsDropped", "", {{{}, "one\ntwo"}}, "one", 3},
                      EditCase{"SurrogatesAndCodePointsPastUnicodeAreDropped",
                               "",
                               {{{},
                                 "a\xED\xA0\x80"
                                 "b\xF7\xBF\xBF\xBF"
                                 "c"}},
                               "abc",
                               3},
                      EditCase{"LeftCollapsesASelectionToItsStart",
                               "abcd",
                               {{Keys({"all"}), ""}, {Keys({"left"}), ""}, {{}, "_"}},
                               "_abcd",
                               1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputFieldTest, CharacterLimitAndContentTypeFilterInput) {
  field->set_characterLimit(5);
  field->contentType = ContentType::IntegerNumber;
  Focus();
  // The letter is dropped, and so is the second minus, which is not at the start. That leaves
  // "-12345678", and the limit of 5 keeps "-1234".
  Frame({}, "-12a3-45678");
  EXPECT_EQ(field->text(), "-1234");
  // Lifts the digit filter first, or the letters set below would be judged by it as well as by the
  // limit.
  field->contentType = ContentType::Standard;
  field->set_characterLimit(4);
  EXPECT_EQ(field->text(), "-123") << "a lower limit cuts the text";
  field->set_text("\xD0\x96\xD0\x96\xD0\x96\xD0\x96\xD0\x96");  // five Cyrillic letters
  EXPECT_EQ(field->text(), "\xD0\x96\xD0\x96\xD0\x96\xD0\x96") << "counted in characters, not bytes";
}

TEST_F(InputFieldTest, SubmitEndsEditingAndEscapeRestores) {
  std::vector<std::string> submitted, ended;
  field->onSubmit.Add([&](const std::string& t) { submitted.push_back(t); });
  field->onEndEdit.Add([&](const std::string& t) { ended.push_back(t); });
  field->set_text("Bob");
  Focus();
  Frame({}, "by");
  TextInputFrame enter;
  enter.submit = true;
  Frame(enter);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(submitted, std::vector<std::string>{"Bobby"});
  EXPECT_EQ(ended, std::vector<std::string>{"Bobby"});
  // Focusing again makes "Bobby" the text to go back to. Escape drops the "!!!" and reports the
  // restored text as a change, which is why it is the last entry in changes.
  Focus();
  Frame({}, "!!!");
  TextInputFrame escape;
  escape.cancel = true;
  Frame(escape);
  EXPECT_EQ(field->text(), "Bobby");
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(changes.back(), "Bobby");
}

TEST_F(InputFieldTest, NotInteractableFieldDoesNotFocus) {
  field->set_interactable(false);
  // The same point that Focus clicks, so only the interactable flag can keep the field from taking
  // focus.
  Click(300, 125);
  EXPECT_FALSE(field->isFocused());
}

TEST_F(Widgets, DropdownOpensAListOnTopAndChoosesAnOption) {
  Dropdown* d = DefaultControls::CreateDropdown(root(), {"Red", "Green", "Blue"});
  // Covers y 1000 to 1060, so the clicks at y = 1030 hit it in the middle.
  Place(d, 100, 1000, 300, 60);
  d->itemHeight = 50;
  std::vector<int> chosen;
  d->onValueChanged.Add([&](int v) { chosen.push_back(v); });
  EXPECT_EQ(d->captionText()->text(), "Red");
  Click(200, 1030);
  ASSERT_TRUE(d->expanded());
  // The list has a canvas of its own, whose sorting order lifts it above the rest of the screen.
  EXPECT_EQ(d->list()->GetComponent<Canvas>()->sortingOrder(), Dropdown::kListSortingOrder);
  Step();  // the list lays out in the next pass
  // Items stack downward from the dropdown's bottom edge (y = 1000), 50 px each.
  Click(200, 1000 - 75);  // the second item
  EXPECT_FALSE(d->expanded());
  EXPECT_EQ(d->value(), 1);
  EXPECT_EQ(d->captionText()->text(), "Green");
  EXPECT_EQ(chosen, std::vector<int>{1});
  Click(200, 1030);
  ASSERT_TRUE(d->expanded());
  // A click outside the list closes it and leaves the value as it was.
  Click(900, 300);  // the blocker
  EXPECT_FALSE(d->expanded());
  EXPECT_EQ(d->value(), 1);
}

// Ten rows of 40 px make 400 px of content in a viewport 200 px high, from y = 100 to 300, so the
// content can scroll by at most 200 px.
class ScrollTest : public UITest::UIFixture {
 protected:
  ScrollRect* scroll = nullptr;
  std::vector<Button*> rows;
  int rowClicks = 0;
  void SetUp() override {
    UIFixture::SetUp();
    scroll = DefaultControls::CreateScrollView(root(), Vector2(300, 200));
    Place(scroll, 100, 100, 300, 200);
    // With clamping and without inertia the content stops where the input puts it, so positions
    // can be compared right after a step.
    scroll->movementType = MovementType::Clamped;
    scroll->inertia = false;
    for (int i = 0; i < 10; ++i) {
      Button* b = DefaultControls::CreateButton(scroll->content()->transform(), "Row " + std::to_string(i));
      b->gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = 40;
      b->onClick.Add([this] { ++rowClicks; });
      rows.push_back(b);
    }
    // Lays the rows out at once, so RowTop and the scroll range are valid before the first frame.
    LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform::Of(scroll->gameObject()));
  }
  // With y pointing up, the top is yMax. Unscrolled, row i has its top at 300 - 40 * i.
  float RowTop(int i) const {
    return RectTransform::Of(rows[static_cast<std::size_t>(i)]->gameObject())->worldRect().yMax();
  }
};

TEST_F(ScrollTest, StartsAtTheTopAndNormalisedPositionsMoveTheContent) {
  EXPECT_NEAR(scroll->content()->rect().height, 400.0f, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
  EXPECT_NEAR(RowTop(0), 300.0f, 1e-3f);
  // Position 1 is the top and 0 the bottom, so the content's y is (1 - position) * 200. At 200,
  // the top of row 9 is 300 - 360 + 200 = 140.
  scroll->set_verticalNormalizedPosition(0.0f);
  EXPECT_NEAR(scroll->content()->anchoredPosition().y, 200.0f, 1e-3f);
  EXPECT_NEAR(RowTop(9), 140.0f, 1e-3f) << "the last row sits at the bottom";
  scroll->set_verticalNormalizedPosition(0.5f);
  EXPECT_NEAR(scroll->content()->anchoredPosition().y, 100.0f, 1e-3f);
}

TEST_F(ScrollTest, WheelAndDragScrollClampedAndDragCancelsRowClicks) {
  scroll->scrollSensitivity = 30;
  pointer.MoveTo(Vector2(250, 200));
  pointer.sample.scroll = Vector2(0, -2);  // wheel down: show what is below
  Step();
  // Two notches at a sensitivity of 30 move the content by 60. The five notches back would take it
  // to -90, which is clamped to 0.
  EXPECT_NEAR(scroll->content()->anchoredPosition().y, 60.0f, 1e-3f);
  pointer.sample.scroll = Vector2(0, 5);
  Step();
  EXPECT_NEAR(scroll->content()->anchoredPosition().y, 0.0f, 1e-3f) << "clamped at the top";
  // The press lands on a row, but once it turns into a drag, the release must not click that row.
  // The plain click at the same point afterwards does count.
  Press(250, 150);
  MoveTo(250, 200);
  MoveTo(250, 450);  // far past the end
  Release();
  EXPECT_NEAR(scroll->content()->anchoredPosition().y, 200.0f, 1e-3f);
  EXPECT_EQ(rowClicks, 0);
  Click(250, 150);
  EXPECT_EQ(rowClicks, 1);
}

TEST_F(ScrollTest, RowsOutsideTheViewportAreClippedForThePointer) {
  // Row 6 lies below the viewport (y < 100) before scrolling; a press there hits nothing in it.
  const float y = RowTop(6) - 20;
  // Row 6 has its top at 60, so y is 40. The guard makes sure the click really falls below the
  // viewport.
  ASSERT_LT(y, 100.0f);
  Click(250, y);
  EXPECT_EQ(rowClicks, 0);
}

}  // namespace
