// Bot scripts: every command read as written, every malformed line refused by number.
#include <gtest/gtest.h>

#include "src/bots/BotScript.h"

namespace {

using namespace Gameplay::Bots;

// The script has eleven lines but yields nine commands: the comment line and the blank line add
// nothing, so the indexes below count commands, not lines.
TEST(BotScript, ReadsEveryCommand) {
  BotScript script;
  std::string error;
  ASSERT_TRUE(
      ParseBotScript("# walk and use\n"
                     "goto Engine Room\n"
                     "  use  \r\n"
                     "\n"
                     "press Report\n"
                     "hold Use 1.5\n"
                     "wait 0.25\n"
                     "say at the engines\n"
                     "screenshot /tmp/a b.png\n"
                     "quit 3\n"
                     "quit",
                     script, error))
      << error;
  // Stops the test here on a wrong count, so the indexing below cannot run past the end of the
  // vector.
  ASSERT_EQ(script.commands.size(), 9u);
  EXPECT_EQ(script.commands[0].kind, BotCommandKind::Goto);
  EXPECT_EQ(script.commands[0].text, "Engine Room");  // names may hold spaces
  // "use" has no kind of its own: it reads as a Press whose text is "Use". The line also carries
  // leading blanks, trailing blanks and a carriage return, and none of them may reach the text.
  EXPECT_EQ(script.commands[1].kind, BotCommandKind::Press);
  EXPECT_EQ(script.commands[1].text, "Use");
  EXPECT_EQ(script.commands[2].text, "Report");
  EXPECT_EQ(script.commands[3].kind, BotCommandKind::Hold);
  // The last word of a hold line is the time and what comes before it is the button, so "hold Use
  // 1.5" gives 1.5 seconds.
  EXPECT_FLOAT_EQ(script.commands[3].seconds, 1.5f);
  EXPECT_FLOAT_EQ(script.commands[4].seconds, 0.25f);
  EXPECT_EQ(script.commands[5].text, "at the engines");
  EXPECT_EQ(script.commands[6].kind, BotCommandKind::Screenshot);
  EXPECT_EQ(script.commands[6].text, "/tmp/a b.png");
  EXPECT_EQ(script.commands[7].code, 3);
  // A bare "quit" means exit code 0. It is also the last line and has no newline after it, so this
  // shows that an unterminated line is still read.
  EXPECT_EQ(script.commands[8].code, 0);
}

// Only the first word picks the kind; whatever follows stays together as the command's text, to be
// told apart by whoever runs it.
TEST(BotScript, ReadsTheSabotageCommands) {
  BotScript script;
  std::string error;
  ASSERT_TRUE(ParseBotScript(
      "sabotage critical\nsabotage doors mess-hall\nrepair\nsabotage lights\nvent vent-admin\nsee Engine Room", script,
      error))
      << error;
  ASSERT_EQ(script.commands.size(), 6u);
  EXPECT_EQ(script.commands[4].kind, BotCommandKind::Vent);
  EXPECT_EQ(script.commands[4].text, "vent-admin");
  EXPECT_EQ(script.commands[5].kind, BotCommandKind::See);
  EXPECT_EQ(script.commands[5].text, "Engine Room");
  EXPECT_EQ(script.commands[0].kind, BotCommandKind::Sabotage);
  EXPECT_EQ(script.commands[0].text, "critical");
  // Target and room stay one string with the blank between them; they are not split into two
  // fields.
  EXPECT_EQ(script.commands[1].text, "doors mess-hall");
  EXPECT_EQ(script.commands[2].kind, BotCommandKind::Repair);
  EXPECT_EQ(script.commands[3].text, "lights");
}

TEST(BotScript, ReadsTheMatchCommands) {
  BotScript script;
  std::string error;
  ASSERT_TRUE(ParseBotScript("attack\nattack P2\nreport\nvote Ann Lee\nvote skip\nemergency\n", script, error))
      << error;
  ASSERT_EQ(script.commands.size(), 6u);
  EXPECT_EQ(script.commands[0].kind, BotCommandKind::Attack);
  // An attack without a nickname is accepted and keeps an empty text, unlike a bare "vote", which
  // is refused in the table further down.
  EXPECT_EQ(script.commands[0].text, "") << "the nearest";
  EXPECT_EQ(script.commands[1].text, "P2");
  EXPECT_EQ(script.commands[2].kind, BotCommandKind::Report);
  EXPECT_EQ(script.commands[3].kind, BotCommandKind::Vote);
  EXPECT_EQ(script.commands[3].text, "Ann Lee");
  EXPECT_EQ(script.commands[4].text, "skip");
  EXPECT_EQ(script.commands[5].kind, BotCommandKind::Emergency);
}

// Both readers add to the script they are given and do not clear it: three places from the list
// and one "use" line make four commands.
TEST(BotScript, GotoListsAppendInOrder) {
  BotScript script;
  std::string error;
  ASSERT_TRUE(AppendGotos("mess-data, Medbay,vent-reactor", script, error)) << error;
  ASSERT_TRUE(ParseBotScript("use", script, error)) << error;
  ASSERT_EQ(script.commands.size(), 4u);
  // The list has a blank after the first comma, so a match on plain "Medbay" shows that entries
  // are trimmed.
  EXPECT_EQ(script.commands[1].text, "Medbay");
  EXPECT_EQ(script.commands[3].kind, BotCommandKind::Press);
  // An empty entry between two commas refuses the list, and so does a list with nothing in it.
  EXPECT_FALSE(AppendGotos("a,,b", script, error));
  EXPECT_FALSE(AppendGotos("", script, error));
}

// One refused script together with a piece of the error it must give.
struct BadScript {
  const char* text;
  const char* message;
};

class BotScriptRefusal : public ::testing::TestWithParam<BadScript> {};

TEST_P(BotScriptRefusal, NamesTheLine) {
  BotScript script;
  std::string error;
  EXPECT_FALSE(ParseBotScript(GetParam().text, script, error)) << GetParam().text;
  // Looks for the message anywhere in the error, so a row may leave out the line number or the end
  // of the wording.
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << "got \"" << error << "\"";
  EXPECT_TRUE(script.commands.empty()) << "a refused script adds nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BotScriptRefusal,
    ::testing::Values(
        BadScript{"goto a\njump", "line 2: unknown command \"jump\""}, BadScript{"goto", "line 1: goto needs a place"},
        BadScript{"wait soon", "line 1: wait needs seconds"}, BadScript{"wait -1", "wait needs seconds"},
        BadScript{"wait 1e9", "wait needs seconds"}, BadScript{"wait nan", "wait needs seconds"},
        BadScript{"hold Use", "hold needs a button"}, BadScript{"use now", "use takes nothing"},
        BadScript{"quit 300", "quit takes an exit code"}, BadScript{"\n\npress", "line 3: press needs a button"},
        BadScript{"sabotage", "sabotage needs lights"}, BadScript{"sabotage oxygen", "sabotage needs"},
        BadScript{"sabotage doors", "sabotage needs"}, BadScript{"sabotage lights now", "sabotage needs"},
        BadScript{"repair reactor", "repair takes nothing"}, BadScript{"vent", "vent needs"},
        BadScript{"vent a b", "vent needs"}, BadScript{"see", "see needs a place"},
        BadScript{"vote", "line 1: vote needs a nickname or skip"}, BadScript{"report now", "report takes nothing"},
        BadScript{"emergency 2", "emergency takes nothing"},
        BadScript{"attack 0123456789012345678901234567890123456789012345678901234567890123456789",
                  "attack takes nothing or a nickname"},
        BadScript{"goto 0123456789012345678901234567890123456789012345678901234567890123456789",
                  "goto needs a place of 1 to 64"}));

TEST(BotScript, BoundsTheCommandCount) {
  std::string text;
  // The bound is inclusive, so the text holds kMaxBotCommands + 1 commands, one more than a script
  // may have.
  for (std::size_t i = 0; i <= kMaxBotCommands; ++i) text += "use\n";
  BotScript script;
  std::string error;
  EXPECT_FALSE(ParseBotScript(text, script, error));
  EXPECT_NE(error.find("more than"), std::string::npos) << error;
}

}  // namespace
