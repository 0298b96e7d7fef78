// Typed and pasted room codes: cleaned into a code, or refused with the sentence the menu shows.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "src/menu/RoomCodeText.h"

namespace UI::Menu {
namespace {

// Runs a table of typed and pasted strings through Clean and checks either the resulting code or a
// fragment of the refusal message. Each row fills exactly one of code and error, and a null code
// sends the test body down the refusal branch. Two plain tests cover what the table leaves out:
// input longer than kMaxInputBytes, and FromClipboard, which answers with a bool and hands the
// code back through a string that a refusal must leave alone.
struct CleanCase {
  const char* input;
  const char* code;   // expected code, or null when refused
  const char* error;  // a part of the expected message when refused
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// CleanCase; it makes a failing row show its input.
void PrintTo(const CleanCase& c, std::ostream* out) {
  *out << '"' << c.input << '"';
}

class RoomCodeCleanTest : public ::testing::TestWithParam<CleanCase> {};

TEST_P(RoomCodeCleanTest, CleansOrRefusesWithAMessage) {
  const CleanCase& c = GetParam();
  const RoomCodeResult result = RoomCodeText::Clean(c.input);
  if (c.code != nullptr) {
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.code, c.code);
  } else {
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.code.empty());
    // Matching a fragment lets the wording around it change, but the counts and symbols quoted in
    // the table must stay in the message.
    EXPECT_NE(result.error.find(c.error), std::string::npos) << "message: " << result.error;
  }
}

// Links are cut down to their code first, so the bare "/join/" row expects a count of 4, the
// length of "join".
INSTANTIATE_TEST_SUITE_P(
    Table, RoomCodeCleanTest,
    ::testing::Values(CleanCase{"QWERTY", "QWERTY", nullptr}, CleanCase{"qwerty", "QWERTY", nullptr},
                      CleanCase{"  qw er ty  ", "QWERTY", nullptr}, CleanCase{"\tAB\nCD 23\r\n", "ABCD23", nullptr},
                      CleanCase{"https://stowaway.example/join/ab cd23", "ABCD23", nullptr},
                      CleanCase{"https://stowaway.example/join/ABCD23/", "ABCD23", nullptr},
                      CleanCase{"stowaway://room?code=zx23vb&from=chat", "ZX23VB", nullptr},
                      CleanCase{"https://x.example/?room=MN45PQ#top", "MN45PQ", nullptr},
                      CleanCase{"", nullptr, "Type the room code"}, CleanCase{"   ", nullptr, "Type the room code"},
                      CleanCase{"QWERT", nullptr, "6 characters, not 5"},
                      CleanCase{"QWERTYU", nullptr, "6 characters, not 7"}, CleanCase{"QWERT1", nullptr, "no 1"},
                      CleanCase{"QWERT0", nullptr, "no 0"}, CleanCase{"QWERTO", nullptr, "no O"},
                      CleanCase{"qwerti", nullptr, "no I"}, CleanCase{"QW-RTY", nullptr, "only letters and digits"},
                      CleanCase{"QWÉRTY", nullptr, "only letters and digits"},
                      CleanCase{"QW\x01RTY", nullptr, "only letters and digits"},
                      CleanCase{"https://stowaway.example/join/", nullptr, "6 characters, not 4"},
                      CleanCase{"https://stowaway.example/join/ABC", nullptr, "not 3"}));

TEST(RoomCodeTextTest, AnOverlongPasteIsRefusedBeforeParsing) {
  const std::string paste(RoomCodeText::kMaxInputBytes + 1, 'A');
  EXPECT_FALSE(RoomCodeText::Clean(paste).ok());
  std::string code;
  EXPECT_FALSE(RoomCodeText::FromClipboard(paste, code));
}

TEST(RoomCodeTextTest, TheClipboardGivesACodeOnlyWhenItIsExactlySixSymbols) {
  struct Case {
    const char* clipboard;
    const char* code;  // null: the field stays as it is
  };
  // Stricter than Clean about links: spaces are dropped, but a link ending in a valid code is
  // refused.
  for (const Case& c : {Case{" ab c d23 ", "ABCD23"}, Case{"ABCD23", "ABCD23"}, Case{"ABCD21", nullptr},
                        Case{"ABCD234", nullptr}, Case{"https://x/ABCD23", nullptr}, Case{"", nullptr}}) {
    // The starting text reveals a stray write: for "ABCD21" taken must be false and code must
    // still read "unchanged".
    std::string code = "unchanged";
    const bool taken = RoomCodeText::FromClipboard(c.clipboard, code);
    EXPECT_EQ(taken, c.code != nullptr) << c.clipboard;
    EXPECT_EQ(code, c.code != nullptr ? c.code : "unchanged") << c.clipboard;
  }
}

}  // namespace
}  // namespace UI::Menu
