/*
 * Turns script text into a list of BotCommand values and checks every argument before anything
 * runs. ParseBotScript cuts the text into lines and hands each to ParseLine, which takes the verb
 * with Word and validates what is left. A refusal travels back as a reason, to which the line
 * number is added. AppendGotos builds the same kind of list from a comma-separated string, without
 * going through ParseLine.
 */
#include "src/bots/BotScript.h"

#include <charconv>
#include <cmath>

#include "src/bots/BotSabotage.h"

namespace Gameplay::Bots {
namespace {

constexpr std::size_t kMaxName = 64;

// Also strips '\r', so scripts with Windows line ends parse the same. The result is a view into
// the caller's text.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits off the first word.
std::string_view Word(std::string_view& rest) {
  // `rest` ends up trimmed on both sides. "hold  Use  2" yields "hold" and leaves "Use  2", so the
  // callers can test `rest` for emptiness directly.
  rest = Trim(rest);
  std::size_t end = 0;
  while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
  std::string_view word = rest.substr(0, end);
  rest = Trim(rest.substr(end));
  return word;
}

bool Seconds(std::string_view text, float& out) {
  // strtod needs a terminated string, which a view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // The end check demands that the whole text is a number, so "2s" is refused while "1e3" passes
  // as 1000. Infinity and NaN parse as numbers and are stopped by isfinite.
  if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value) || value < 0.0 || value > 3600.0)
    return false;
  out = static_cast<float>(value);
  return true;
}

// Length is counted in bytes, so a name in UTF-8 may reach the limit with fewer than 64 visible
// characters.
bool Name(std::string_view text) {
  if (text.empty() || text.size() > kMaxName) return false;
  // The cast keeps bytes from 0x80 up out of the control range where char is signed; without it
  // accented letters would be refused there.
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

// Always false, so a caller can set the reason and leave in one return statement.
bool Refuse(std::string& why, std::string message) {
  why = std::move(message);
  return false;
}

// `command` may be partly filled when this returns false, as hold, wait and quit assign it before
// checking their numbers. ParseBotScript drops it in that case.
bool ParseLine(std::string_view line, BotCommand& command, std::string& why) {
  std::string_view rest = line;
  const std::string_view verb = Word(rest);
  if (verb == "goto") {
    // A place name may hold spaces ("Engine Room").
    if (!Name(rest)) return Refuse(why, "goto needs a place of 1 to 64 characters");
    command = {BotCommandKind::Goto, std::string(rest)};
  } else if (verb == "use") {
    if (!rest.empty()) return Refuse(why, "use takes nothing");
    // "use" is shorthand for "press Use" and gives the identical command, so no separate kind
    // exists for it.
    command = {BotCommandKind::Press, "Use"};
  } else if (verb == "press") {
    if (!Name(rest)) return Refuse(why, "press needs a button name");
    command = {BotCommandKind::Press, std::string(rest)};
  } else if (verb == "hold") {
    const std::string_view button = Word(rest);
    command = {BotCommandKind::Hold, std::string(button)};
    if (!Name(button) || !Seconds(rest, command.seconds))
      return Refuse(why, "hold needs a button name and seconds (0 to 3600)");
  } else if (verb == "wait") {
    command = {BotCommandKind::Wait};
    if (!Seconds(rest, command.seconds)) return Refuse(why, "wait needs seconds (0 to 3600)");
  } else if (verb == "solve") {
    if (!rest.empty()) return Refuse(why, "solve takes nothing");
    command = {BotCommandKind::Solve};
  } else if (verb == "tasks") {
    if (!rest.empty()) return Refuse(why, "tasks takes nothing");
    command = {BotCommandKind::Tasks};
  } else if (verb == "sabotage") {
    if (!ValidSabotageTarget(rest))
      return Refuse(why, "sabotage needs lights, communications, critical or doors GROUP");
    command = {BotCommandKind::Sabotage, std::string(rest)};
  } else if (verb == "repair") {
    if (!rest.empty()) return Refuse(why, "repair takes nothing");
    command = {BotCommandKind::Repair};
  } else if (verb == "vent") {
    // Tabs need no test of their own here, since Name already refuses control characters.
    if (!Name(rest) || rest.find(' ') != std::string_view::npos) return Refuse(why, "vent needs a vent's station id");
    command = {BotCommandKind::Vent, std::string(rest)};
  } else if (verb == "see") {
    if (!Name(rest)) return Refuse(why, "see needs a place of 1 to 64 characters");
    command = {BotCommandKind::See, std::string(rest)};
  } else if (verb == "attack") {
    if (!rest.empty() && !Name(rest)) return Refuse(why, "attack takes nothing or a nickname");
    command = {BotCommandKind::Attack, std::string(rest)};
  } else if (verb == "report") {
    if (!rest.empty()) return Refuse(why, "report takes nothing");
    command = {BotCommandKind::Report};
  } else if (verb == "vote") {
    if (!Name(rest)) return Refuse(why, "vote needs a nickname or skip");
    command = {BotCommandKind::Vote, std::string(rest)};
  } else if (verb == "emergency") {
    if (!rest.empty()) return Refuse(why, "emergency takes nothing");
    command = {BotCommandKind::Emergency};
  } else if (verb == "say") {
    if (rest.empty() || rest.size() > 256) return Refuse(why, "say needs 1 to 256 characters");
    command = {BotCommandKind::Say, std::string(rest)};
  } else if (verb == "screenshot") {
    if (rest.empty() || rest.size() > 512) return Refuse(why, "screenshot needs a file of 1 to 512 characters");
    command = {BotCommandKind::Screenshot, std::string(rest)};
  } else if (verb == "quit") {
    command = {BotCommandKind::Quit};
    if (!rest.empty()) {
      const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), command.code);
      // The whole argument must be digits in range: "12x" stops early at 'x', and "300" parses but
      // is over 255. A bare "quit" skips this and keeps the default code 0.
      if (ec != std::errc() || end != rest.data() + rest.size() || command.code < 0 || command.code > 255)
        return Refuse(why, "quit takes an exit code from 0 to 255");
    }
  } else {
    // The verb is cut so that a long line without spaces cannot flood the message.
    return Refuse(why, "unknown command \"" + std::string(verb.substr(0, kMaxName)) + "\"");
  }
  return true;
}

}  // namespace

bool ParseBotScript(std::string_view text, BotScript& out, std::string& error) {
  if (text.size() > kMaxBotScriptBytes) {
    error = "the bot script is larger than " + std::to_string(kMaxBotScriptBytes) + " bytes";
    return false;
  }
  // Commands gather in a local script and reach `out` only after the last line has passed, so an
  // error leaves `out` as it was. On success they are added behind what `out` already holds.
  BotScript script;
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    // Without a newline `end` is npos: the line above took the whole rest, and the text is emptied
    // here to end the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before blank lines and comments are skipped, so the number in an error is the one an
    // editor shows.
    ++number;
    if (line.empty() || line.front() == '#') continue;
    BotCommand command;
    std::string why;
    if (!ParseLine(line, command, why)) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    if (script.commands.size() >= kMaxBotCommands) {
      error = "line " + std::to_string(number) + ": more than " + std::to_string(kMaxBotCommands) + " commands";
      return false;
    }
    script.commands.push_back(std::move(command));
  }
  out.commands.insert(out.commands.end(), script.commands.begin(), script.commands.end());
  return true;
}

// Writes straight into `out`, so places before a bad one stay there when it returns false. An
// empty string or a trailing comma fails, since both leave an empty place: "A," adds A and then
// refuses.
bool AppendGotos(std::string_view places, BotScript& out, std::string& error) {
  while (true) {
    const std::size_t comma = places.find(',');
    const std::string_view place = Trim(places.substr(0, comma));
    if (!Name(place)) {
      error = "every place needs 1 to 64 characters";
      return false;
    }
    // The limit includes commands already in `out`, such as those of a parsed script.
    if (out.commands.size() >= kMaxBotCommands) {
      error = "more than " + std::to_string(kMaxBotCommands) + " commands";
      return false;
    }
    out.commands.push_back({BotCommandKind::Goto, std::string(place)});
    if (comma == std::string_view::npos) return true;
    places = places.substr(comma + 1);
  }
}

}  // namespace Gameplay::Bots
