/*
 * Looks up, for an engine language number, the short code that tags a room and the name shown to
 * players. Both are stateless table lookups. The code table is positional, so its entries must
 * stay in the enumeration's order.
 */
#include "src/settings/LanguageHelper.h"

#include <array>

namespace SaveManagement {

namespace {

// Indexed by language number; null where a language has no code of its own.
constexpr std::array<const char*, Engine::kSystemLanguageCount> kCodes = {
    "AF", "AR", "EU", "BY", "BG", "CA", "ZH", "CS", "DA", "NL", "EN",    "ET",    "FO",   "FI", "FR",
    "DE", "EL", "IW", "HU", "IS", "IN", "IT", "JA", "KO", "LV", "LT",    "NO",    "PL",   "PT", "RO",
    "RU", "SH", "SK", "SL", "ES", "SV", "TH", "TR", "UK", "VI", nullptr, nullptr, "OTHER"};

}  // namespace

bool LanguageHelper::TryGet2LetterISOCode(Engine::SystemLanguage language, std::string& code) {
  code.clear();
  const int index = static_cast<int>(language);
  // The range test comes first, so -1 is never cast to a huge index. `code` is already cleared, so
  // a failed lookup leaves no old text.
  if (index < 0 || index >= Engine::kSystemLanguageCount || kCodes[static_cast<std::size_t>(index)] == nullptr)
    return false;
  code = kCodes[static_cast<std::size_t>(index)];
  return true;
}

std::string LanguageHelper::DisplayName(Engine::SystemLanguage language) {
  if (language == Engine::SystemLanguage::Unknown) return "Other";
  const char* name = Engine::SystemLanguageName(language);
  return name != nullptr ? name : "Other";
}

}  // namespace SaveManagement
