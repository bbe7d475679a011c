#pragma once
// A text box. Pressing it starts editing: on a touch screen through the
// on-screen keyboard, elsewhere from the keys and text typed. It keeps to its
// character limit (in characters, not bytes) and content type, shows a
// placeholder while empty, and reports each change, the end of editing
// (Return, pressing elsewhere, Escape which restores the text) and submits
// (Return on a single line, or Done on the keyboard).

#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_call.h"

namespace roost {

class Text;

enum class ContentType {
  Standard = 0,
  IntegerNumber = 1,
  DecimalNumber = 2,
  Alphanumeric = 3,
  Name = 4,
  EmailAddress = 5,
  Password = 6,
  Pin = 7
};
enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };

class InputField : public Selectable, public IPointerClickHandler {
  ROOST_COMPONENT(InputField)

 public:
  Text* textComponent = nullptr;
  Graphic* placeholder = nullptr;
  std::string text;
  int characterLimit = 0;  // 0: none
  ContentType contentType = ContentType::Standard;
  LineType lineType = LineType::SingleLine;
  bool readOnly = false;
  float caretBlinkRate = 0.85f;
  std::vector<UiCall> onEndEditCalls;  // authored as "onEndEdit"
  std::vector<UiCall> onSubmitCalls;   // authored as "onSubmit"
  static void Describe(TypeBuilder<InputField>& t);

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  Event<const std::string&> onSubmit;

  // Keeps to the limit and content type.
  void SetText(std::string_view s);
  void SetTextWithoutNotify(std::string_view s);
  void SetCharacterLimit(int limit);
  bool isFocused() const { return focused_; }
  bool usesScreenKeyboard() const { return viaKeyboard_; }
  size_t caretPosition() const { return caret_; }
  void ActivateInputField();
  void DeactivateInputField();

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;

 private:
  std::string Filter(std::string_view s, size_t at) const;
  void Insert(std::string_view s);
  void Assign(std::string s, bool notify);
  void TypeFromKeys();
  void FollowKeyboard();
  void Submit();
  void EndEdit(bool restore);
  void Show();

  bool focused_ = false;
  bool viaKeyboard_ = false;
  size_t caret_ = 0;
  std::string original_;
  double focusTime_ = 0.0;
};

}  // namespace roost
