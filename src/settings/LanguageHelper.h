#pragma once
// The languages a room can be tagged with, by two-letter code ("EN", "DE", ... and "OTHER").
#include <string>

#include "engine/platform/SystemLanguage.h"

namespace SaveManagement {

class LanguageHelper {
 public:
  LanguageHelper() = delete;
  // False with an empty code for the two Chinese variants and any number outside the table.
  static bool TryGet2LetterISOCode(Engine::SystemLanguage language, std::string& code);
  // The name a picker shows: the enumeration's name, "Other" for Unknown.
  static std::string DisplayName(Engine::SystemLanguage language);
};

}  // namespace SaveManagement
