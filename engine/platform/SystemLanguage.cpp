/*
 * Works out the user's language from environment variables and converts between locale strings,
 * enumeration values and English names. systemLanguage returns the override if one is set;
 * otherwise it hands the first non-empty variable to LanguageFromLocale, which splits it into
 * language and region and searches a code table. The override lives in two file-level variables
 * that stay in force until cleared.
 */
#include "engine/platform/SystemLanguage.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace Engine {
namespace {

// Indexed by the enumeration's numeric value, so the order here must match SystemLanguage exactly.
// A missing entry would still compile, but it would shift later names and leave a null pointer at
// the end.
constexpr const char* kNames[kSystemLanguageCount] = {
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Unknown"};

struct CodeEntry {
  const char* code;
  SystemLanguage language;
};
// Codes are lower case because the parsed language is lowered before the comparison. Several codes
// may share a language, as "no", "nb" and "nn" do. "zh" is absent because LanguageFromLocale
// settles it before the search.
constexpr CodeEntry kCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},        {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian},    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},     {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"sh", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},
};

// A separate flag lets Unknown itself be used as an override.
bool g_overridden = false;
SystemLanguage g_override = SystemLanguage::Unknown;

}  // namespace

const char* SystemLanguageName(SystemLanguage language) {
  const int i = static_cast<int>(language);
  // An integer cast to the enumeration can lie outside the table, so both ends are checked before
  // indexing.
  if (i < 0 || i >= kSystemLanguageCount) return "Unknown";
  return kNames[i];
}

SystemLanguage LanguageFromLocale(std::string_view locale) {
  // The language list of LANGUAGE is colon-separated; the first entry wins.
  const std::size_t colon = locale.find(':');
  // "de_DE:en" is cut to "de_DE"; a leading colon leaves an empty string and so gives Unknown.
  if (colon != std::string_view::npos) locale = locale.substr(0, colon);
  if (locale.empty()) return SystemLanguage::Unknown;
  // This must come before the parsing: "C.UTF-8" would otherwise yield the language "c", which is
  // not in the table.
  if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return SystemLanguage::English;
  std::string lang, region;
  std::size_t i = 0;
  // The cast to unsigned char is needed because isalpha and tolower are undefined for negative
  // char values.
  for (; i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])); ++i)
    lang.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i]))));
  // The region also ends at the first non-letter: "de_DE.UTF-8" gives "de" and "DE", and
  // "zh-Hant-HK" gives "zh" and "HANT".
  if (i < locale.size() && (locale[i] == '_' || locale[i] == '-')) {
    for (++i; i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])); ++i)
      region.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(locale[i]))));
  }
  // The region picks the script, and a bare "zh" falls to Simplified. The plain Chinese value is
  // not returned from here.
  if (lang == "zh") {
    if (region == "TW" || region == "HK" || region == "MO" || region == "HANT")
      return SystemLanguage::ChineseTraditional;
    return SystemLanguage::ChineseSimplified;
  }
  // The whole language part must match, so the three-letter "eng" does not find "en" and ends as
  // Unknown.
  for (const auto& e : kCodes)
    if (lang == e.code) return e.language;
  return SystemLanguage::Unknown;
}

namespace Platform {

SystemLanguage systemLanguage() {
  if (g_overridden) return g_override;
  // The order is the priority. The first non-empty variable settles the result even when it is not
  // recognised: LANGUAGE=xx with LANG=de_DE gives Unknown, not German.
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (value != nullptr && *value != 0) return LanguageFromLocale(value);
  }
  return SystemLanguage::English;
}

void SetSystemLanguageOverride(SystemLanguage language) {
  g_overridden = true;
  g_override = language;
}
void ClearSystemLanguageOverride() {
  g_overridden = false;
}

}  // namespace Platform
}  // namespace Engine
