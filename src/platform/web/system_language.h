#pragma once
// The languages the game tells apart, and reading one from a locale name.

#include <string_view>

namespace roost {

enum class SystemLanguage {
  Unknown = 0,
  English,
  Russian,
  Spanish,
  Portuguese,
  French,
  German,
  Italian,
  Ukrainian,
  Turkish,
  Chinese,
  Japanese,
  Korean
};

// "ru_RU.UTF-8", "ru-RU", "pt_BR", "en" -> the language; "C", "POSIX" and
// anything unrecognised -> Unknown.
SystemLanguage LanguageFromLocale(std::string_view locale);
const char* LanguageName(SystemLanguage language);

}  // namespace roost
