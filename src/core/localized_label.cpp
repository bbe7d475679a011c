/*
 * Writes captions into the Text component on the same object, in the interface language. One kind
 * looks its key up through LocalizatioManager, the other picks among strings stored on the
 * component itself. Each does this by itself on its first enable only; after a language change
 * Refresh has to be called to write the text again.
 */
#include "core/localized_label.h"

#include "core/localization.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/text.h"
#include "platform/ui/utf8.h"

namespace roost {

ROOST_COMPONENT_IMPL(LocalizedLabel)
ROOST_COMPONENT_IMPL(LocalizedLabel2)

std::string LocalizedLabel::Cased(const std::string& s) const { return upperCase ? utf8::ToUpper(s) : s; }

void LocalizedLabel::Describe(TypeBuilder<LocalizedLabel>& t) {
  t.Field("localizationKey", &LocalizedLabel::localizationKey)
      .Field("saveMyFont", &LocalizedLabel::saveMyFont)
      .Field("upperCase", &LocalizedLabel::upperCase);
}

void LocalizedLabel::SetTextByKey(const std::string& key) {
  // An object without a Text is passed over. localizationKey keeps its value, so a later Refresh
  // writes that key's text over this one unless the field is empty.
  if (Text* label = gameObject().GetComponent<Text>()) label->text = Cased(LocalizatioManager::GetStringByKey(key));
  if (LocalizatioManager* m = LocalizatioManager::instance()) appliedFont_ = m->GetLocalizedFont();
}

void LocalizedLabel::OnEnable() {
  if (done_) return;  // when first enabled only
  done_ = true;
  Refresh();
}

void LocalizedLabel::Refresh() {
  Text* label = gameObject().GetComponent<Text>();
  // An empty key leaves the caption that is already in the label.
  if (label && !localizationKey.empty()) label->text = Cased(LocalizatioManager::GetStringByKey(localizationKey));
  if (!saveMyFont)
    if (LocalizatioManager* m = LocalizatioManager::instance()) appliedFont_ = m->GetLocalizedFont();
}

void LocalizedLabel2::Describe(TypeBuilder<LocalizedLabel2>& t) {
  t.Field("englishText", &LocalizedLabel2::englishText)
      .Field("russianText", &LocalizedLabel2::russianText)
      .Field("spanishText", &LocalizedLabel2::spanishText)
      .Field("portugueseText", &LocalizedLabel2::portugueseText)
      .Field("frenchText", &LocalizedLabel2::frenchText)
      .Field("germanText", &LocalizedLabel2::germanText)
      .Field("saveMyFont", &LocalizedLabel2::saveMyFont)
      .Field("upperCase", &LocalizedLabel2::upperCase);
}

void LocalizedLabel2::OnEnable() {
  if (done_) return;
  done_ = true;
  Refresh();
}

void LocalizedLabel2::Refresh() {
  Text* label = gameObject().GetComponent<Text>();
  if (!label) return;
  const SystemLanguage lang = LocalizatioManager::InterfaceLanguage();
  // Stays null for English and for languages without a field here, which then get englishText. A
  // language whose own text is empty ends there too: German with no germanText shows the English
  // one.
  const std::string* own = nullptr;
  switch (lang) {
    case SystemLanguage::Russian: own = &russianText; break;
    case SystemLanguage::Spanish: own = &spanishText; break;
    case SystemLanguage::Portuguese: own = &portugueseText; break;
    case SystemLanguage::French: own = &frenchText; break;
    case SystemLanguage::German: own = &germanText; break;
    default: break;
  }
  if (lang == SystemLanguage::English && !englishText.empty())
    label->text = englishText;
  else if (own && !own->empty())
    label->text = *own;
  else
    label->text = englishText;
  // Works on the label's copy, so the stored texts keep their casing.
  if (upperCase) label->text = utf8::ToUpper(label->text);
}

}  // namespace roost
