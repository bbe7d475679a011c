#pragma once
// Interface texts in English and Russian, chosen once from the system
// language; labels take the text of their key when they start.

#include <map>
#include <string>
#include <string_view>

#include "core/identifiers.h"
#include "platform/engine/component.h"
#include "platform/web/system_language.h"

namespace roost {

class LocalizatioManager : public Component {
  ROOST_COMPONENT(LocalizatioManager)

 public:
  std::string EnFont = "DejaVuSans";
  std::string RuFont = "DejaVuSans";
  static void Describe(TypeBuilder<LocalizatioManager>& t);

  static LocalizatioManager* instance();
  static LanguageKey currentLangKey();
  static void SetLanguageKey(LanguageKey key);
  // The text of `key` in the current language, or "not found".
  static std::string GetStringByKey(std::string_view key);
  std::string GetLocalizedFont() const;

  static const std::map<std::string, std::string, std::less<>>& localizedStringsEnglish();
  static const std::map<std::string, std::string, std::less<>>& localizedStringsRussian();
  // English for English, Russian for Russian, English for everything else.
  static LanguageKey LanguageForSystem(SystemLanguage systemLanguage);
  // The language the interface speaks: the player's choice in the settings
  // (preference "Language"), else the system's.
  static SystemLanguage InterfaceLanguage();
  // Takes the language of the settings now: the current texts, and every
  // label of the loaded scenes (hidden ones too) written again.
  static void ApplyLanguage();

  void Awake() override;
  void OnDestroy() override;

 private:
  bool duplicate_ = false;
};

}  // namespace roost
