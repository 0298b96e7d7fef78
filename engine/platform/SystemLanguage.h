#pragma once
#include <string_view>

namespace Engine {

// The engine's language enumeration; the numeric values are stable (rooms store them).
enum class SystemLanguage {
  Afrikaans = 0,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  ChineseSimplified,
  ChineseTraditional,
  Unknown
};
inline constexpr int kSystemLanguageCount = static_cast<int>(SystemLanguage::Unknown) + 1;

const char* SystemLanguageName(SystemLanguage language);

// "de_DE.UTF-8", "pt-BR", "zh_TW" ... -> the enumeration; "C" and "POSIX" read as English.
SystemLanguage LanguageFromLocale(std::string_view locale);

namespace Platform {
// From LANGUAGE, LC_ALL, LC_MESSAGES, LANG (first one set), unless overridden.
SystemLanguage systemLanguage();
void SetSystemLanguageOverride(SystemLanguage language);
void ClearSystemLanguageOverride();
}  // namespace Platform

}  // namespace Engine
