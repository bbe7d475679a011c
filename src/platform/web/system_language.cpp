/*
 * Reduces a locale name to its lower-case language code, looks that up in a fixed table, and
 * separately gives each language an English display name. The two functions keep no state and
 * share only the enum, so a new language needs both a table entry and a switch case.
 */
#include "platform/web/system_language.h"

#include <cctype>
#include <string>

namespace roost {

SystemLanguage LanguageFromLocale(std::string_view locale) {
  // The language is the part before the territory, encoding or modifier.
  std::string code;
  // "pt_BR" stops at the underscore with "pt". A name without a separator is taken whole, so
  // "POSIX" becomes "posix" and matches no entry.
  for (char c : locale) {
    if (c == '_' || c == '-' || c == '.' || c == '@' || c == ':') break;
    // The cast matters because std::tolower is undefined for negative values other than EOF, which
    // a plain char can hold.
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  struct Entry {
    const char* code;
    SystemLanguage lang;
  };
  static const Entry table[] = {
      {"en", SystemLanguage::English},    {"ru", SystemLanguage::Russian},   {"es", SystemLanguage::Spanish},
      {"pt", SystemLanguage::Portuguese}, {"fr", SystemLanguage::French},    {"de", SystemLanguage::German},
      {"it", SystemLanguage::Italian},    {"uk", SystemLanguage::Ukrainian}, {"tr", SystemLanguage::Turkish},
      {"zh", SystemLanguage::Chinese},    {"ja", SystemLanguage::Japanese},  {"ko", SystemLanguage::Korean},
  };
  for (const Entry& e : table)
    if (code == e.code) return e.lang;
  return SystemLanguage::Unknown;
}

const char* LanguageName(SystemLanguage l) {
  switch (l) {
    case SystemLanguage::English: return "English";
    case SystemLanguage::Russian: return "Russian";
    case SystemLanguage::Spanish: return "Spanish";
    case SystemLanguage::Portuguese: return "Portuguese";
    case SystemLanguage::French: return "French";
    case SystemLanguage::German: return "German";
    case SystemLanguage::Italian: return "Italian";
    case SystemLanguage::Ukrainian: return "Ukrainian";
    case SystemLanguage::Turkish: return "Turkish";
    case SystemLanguage::Chinese: return "Chinese";
    case SystemLanguage::Japanese: return "Japanese";
    case SystemLanguage::Korean: return "Korean";
    case SystemLanguage::Unknown: break;
  }
  return "Unknown";
}

}  // namespace roost
