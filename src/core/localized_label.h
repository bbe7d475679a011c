#pragma once
// Labels that take their text from the language of the game: by key from the
// text table, or (the second kind) from texts of their own per language.

#include <string>

#include "platform/engine/component.h"

namespace roost {

class LocalizedLabel : public Component {
  ROOST_COMPONENT(LocalizedLabel)

 public:
  std::string localizationKey;
  bool saveMyFont = false;
  // The caption is set in capitals whatever the table's casing, so a row of
  // buttons reads alike in every language.
  bool upperCase = false;
  static void Describe(TypeBuilder<LocalizedLabel>& t);

  // Puts the text of `key` (and the language's font) into the label.
  void SetTextByKey(const std::string& key);
  // The font given to the label last (both languages draw with DejaVu Sans).
  const std::string& appliedFont() const { return appliedFont_; }
  // Writes the key's text again (the language has changed).
  void Refresh();

  void OnEnable() override;

 private:
  std::string Cased(const std::string& s) const;
  bool done_ = false;
  std::string appliedFont_;
};

class LocalizedLabel2 : public Component {
  ROOST_COMPONENT(LocalizedLabel2)

 public:
  std::string englishText, russianText, spanishText, portugueseText, frenchText, germanText;
  bool saveMyFont = false;
  bool upperCase = false;
  static void Describe(TypeBuilder<LocalizedLabel2>& t);

  // Writes the text of the interface language again.
  void Refresh();

  void OnEnable() override;

 private:
  bool done_ = false;
};

}  // namespace roost
