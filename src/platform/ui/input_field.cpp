/*
 * Runs an editing session on a line or block of text. ActivateInputField opens it, Update feeds it
 * from either the screen keyboard or the typed keys, and EndEdit closes it. Changes go through
 * Assign, which applies the limit, refreshes the display through Show and raises onValueChanged.
 * The caret is a byte offset into the UTF-8 text, so moves and deletions go by whole characters,
 * while limits and password stars count characters.
 */
#include "platform/ui/input_field.h"

#include <cctype>

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/utf8.h"

namespace roost {

ROOST_COMPONENT_IMPL(InputField)

void InputField::Describe(TypeBuilder<InputField>& t) {
  t.Inherit<Selectable>()
      .Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("text", &InputField::text)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("contentType", &InputField::contentType)
      .Field("lineType", &InputField::lineType)
      .Field("readOnly", &InputField::readOnly)
      .Field("caretBlinkRate", &InputField::caretBlinkRate)
      .Field("onEndEdit", &InputField::onEndEditCalls)
      .Field("onSubmit", &InputField::onSubmitCalls)
      .Method("ActivateInputField", &InputField::ActivateInputField)
      .Method("DeactivateInputField", &InputField::DeactivateInputField);
}

// ---- text rules ------------------------------------------------------------

// Keeps what the content type allows of `s` when inserted at byte `at`.
std::string InputField::Filter(std::string_view s, size_t at) const {
  std::string out;
  bool multiline = lineType == LineType::MultiLineNewline;
  std::string sofar = text.substr(0, std::min(at, text.size()));
  // Steps by whole UTF-8 characters, so a multi-byte character is kept or dropped as one.
  for (size_t i = 0; i < s.size(); i += utf8::CharLength(s, i)) {
    std::string_view ch = s.substr(i, utf8::CharLength(s, i));
    unsigned char c = static_cast<unsigned char>(ch[0]);
    bool ascii = ch.size() == 1;
    bool ok = true;
    // A carriage return is dropped in all modes, so a pasted CR LF pair becomes a single newline
    // in a multi-line field.
    if (c == '\n' || c == '\r')
      ok = multiline && c == '\n';
    else if (ascii && c < 0x20)
      ok = false;
    switch (contentType) {
      case ContentType::IntegerNumber:
        // A minus is accepted just at the very front: at byte 0 and before anything else from this
        // insertion has been kept.
        ok = ok && ascii && (std::isdigit(c) || (c == '-' && sofar.empty() && out.empty() && at == 0));
        break;
      case ContentType::DecimalNumber:
        ok = ok && ascii &&
             (std::isdigit(c) || (c == '-' && sofar.empty() && out.empty() && at == 0) ||
              (c == '.' && text.find('.') == std::string::npos && out.find('.') == std::string::npos));
        break;
      case ContentType::Pin: ok = ok && ascii && std::isdigit(c); break;
      case ContentType::Alphanumeric: ok = ok && ascii && std::isalnum(c); break;
      case ContentType::Name: ok = ok && (!ascii || std::isalpha(c) || c == ' ' || c == '\'' || c == '-'); break;
      default: break;
    }
    if (ok) out += ch;
  }
  return out;
}

void InputField::Assign(std::string s, bool notify) {
  s = utf8::Sanitize(s);
  if (characterLimit > 0) s = std::string(utf8::Prefix(s, static_cast<size_t>(characterLimit)));
  // Bounds the caret by the new length. FollowKeyboard relies on this to turn npos into the end of
  // the text.
  caret_ = std::min(caret_, s.size());
  // Unchanged text refreshes the display but raises no event, so polling the keyboard each update
  // does not repeat the notification.
  if (s == text) {
    Show();
    return;
  }
  text = std::move(s);
  Show();
  if (notify) onValueChanged.Raise(text);
}

void InputField::SetText(std::string_view s) { Assign(Filter(s, 0), true); }
void InputField::SetTextWithoutNotify(std::string_view s) { Assign(Filter(s, 0), false); }

void InputField::SetCharacterLimit(int limit) {
  characterLimit = std::max(0, limit);
  Assign(text, true);
}

void InputField::Insert(std::string_view s) {
  std::string add = Filter(s, caret_);
  if (characterLimit > 0) {
    // The min stops the unsigned subtraction from wrapping when the text is already over the
    // limit. With a limit of 5 and 4 characters present, inserting "abc" adds just "a".
    size_t room =
        static_cast<size_t>(characterLimit) - std::min(utf8::CountChars(text), static_cast<size_t>(characterLimit));
    add = std::string(utf8::Prefix(add, room));
  }
  if (add.empty()) return;
  std::string next = text;
  next.insert(caret_, add);
  // Moved before Assign, so that handlers of onValueChanged already see the caret behind the
  // inserted text.
  caret_ += add.size();
  Assign(std::move(next), true);
}

// ---- editing ---------------------------------------------------------------

void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable() || readOnly) return;
  // Set before SetSelected below, so an OnSelect arriving during that call stops at the guard
  // above instead of starting a second session.
  focused_ = true;
  original_ = text;
  caret_ = text.size();
  focusTime_ = context().time().unscaledTime;
  UiSystem& ui = context().Get<UiSystem>();
  if (ui.selected() != &gameObject()) ui.SetSelected(&gameObject());
  ScreenKeyboard& kb = ui.keyboard();
  std::string hint;
  if (Text* p = dynamic_cast<Text*>(placeholder)) hint = p->text;
  // The result picks the input source for the whole session: true follows the screen keyboard,
  // false reads typed keys.
  viaKeyboard_ = kb.Open(text, hint, characterLimit, lineType != LineType::SingleLine,
                         contentType == ContentType::Password || contentType == ContentType::Pin);
  Show();
}

void InputField::DeactivateInputField() { EndEdit(false); }

void InputField::EndEdit(bool restore) {
  if (!focused_) return;
  // Cleared first, so that an OnDeselect caused by the deselection below returns at once and the
  // end events are raised once per session.
  focused_ = false;
  if (viaKeyboard_) {
    context().Get<UiSystem>().keyboard().Close();
    viaKeyboard_ = false;
  }
  if (restore) Assign(original_, true);
  Show();
  UiSystem& ui = context().Get<UiSystem>();
  if (ui.selected() == &gameObject()) ui.SetSelected(nullptr);
  // A handler may destroy this object or change the text, hence the weak reference checked before
  // going on and the copied value.
  Weak<GameObject> self(&gameObject());
  std::string value = text;
  onEndEdit.Raise(value);
  if (self) InvokeCalls(onEndEditCalls, gameObject());
}

void InputField::Submit() {
  std::string value = text;
  Weak<GameObject> self(&gameObject());
  // Submit handlers run while the field is still focused; the session ends afterwards with the
  // text kept. If a handler has already ended it, EndEdit does nothing.
  onSubmit.Raise(value);
  if (self) InvokeCalls(onSubmitCalls, gameObject());
  if (self) EndEdit(false);
}

void InputField::Update() {
  if (!focused_) return;
  // A field that stops being interactable in mid-edit ends the session but keeps what was typed.
  if (!IsInteractable()) {
    EndEdit(false);
    return;
  }
  if (viaKeyboard_)
    FollowKeyboard();
  else
    TypeFromKeys();
}

void InputField::FollowKeyboard() {
  ScreenKeyboard& kb = context().Get<UiSystem>().keyboard();
  switch (kb.status()) {
    case KeyboardStatus::Visible:
      // Assign clamps this to the text's length, which puts the caret at the end.
      caret_ = std::string::npos;
      Assign(Filter(kb.text(), 0), true);
      break;
    case KeyboardStatus::Done:
      // Cleared before the session ends, so EndEdit does not call Close on a keyboard that has
      // already finished.
      viaKeyboard_ = false;
      Assign(Filter(kb.text(), 0), true);
      Submit();
      break;
    case KeyboardStatus::Canceled:
      viaKeyboard_ = false;
      EndEdit(true);
      break;
    case KeyboardStatus::LostFocus:
      viaKeyboard_ = false;
      EndEdit(false);
      break;
  }
}

void InputField::TypeFromKeys() {
  Input& in = context().Get<Input>();
  // Checked before the typed characters, so those arriving together with Escape are discarded.
  if (in.GetKeyDown(Key::Escape)) {
    EndEdit(true);
    return;
  }
  if (in.GetKeyDown(Key::LeftArrow)) caret_ = utf8::PrevChar(text, caret_);
  if (in.GetKeyDown(Key::RightArrow)) caret_ = utf8::NextChar(text, caret_);
  if (in.GetKeyDown(Key::Home)) caret_ = 0;
  if (in.GetKeyDown(Key::End)) caret_ = text.size();
  if (in.GetKeyDown(Key::Delete) && caret_ < text.size()) {
    std::string next = text;
    next.erase(caret_, utf8::CharLength(text, caret_));
    Assign(std::move(next), true);
  }
  // Plain bytes are gathered and inserted together, which keeps multi-byte characters whole.
  // Flushing before each control character preserves the order: "ab", backspace, "c" leaves "ac".
  std::string chunk;
  auto flush = [&] {
    if (!chunk.empty()) Insert(chunk);
    chunk.clear();
  };
  for (char c : in.inputString()) {
    if (c == '\b') {
      flush();
      if (caret_ > 0) {
        size_t from = utf8::PrevChar(text, caret_);
        std::string next = text;
        next.erase(from, caret_ - from);
        caret_ = from;
        Assign(std::move(next), true);
      }
    } else if (c == '\n' || c == '\r') {
      flush();
      if (lineType == LineType::MultiLineNewline) {
        Insert("\n");
      } else {
        Submit();
        // Anything typed after the submitting Return is dropped, since the session is over.
        return;
      }
    } else {
      chunk += c;
    }
  }
  flush();
}

void InputField::Show() {
  if (textComponent) {
    // Typed markup must appear as written, not be interpreted.
    textComponent->richText = false;
    bool secret = contentType == ContentType::Password || contentType == ContentType::Pin;
    textComponent->text = secret ? std::string(utf8::CountChars(text), '*') : text;
  }
  if (placeholder) placeholder->SetEnabled(text.empty());
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  if (!textComponent) return;
  if (!focused_ || viaKeyboard_) {
    textComponent->caretIndex = -1;
    return;
  }
  double t = context().time().unscaledTime - focusTime_;
  // At a rate of 0.85 the caret shows for about 0.59 seconds and hides for as long, counted from
  // activation. A rate of zero or less keeps it on.
  bool on = caretBlinkRate <= 0.0f || std::fmod(t * caretBlinkRate, 1.0) < 0.5;
  size_t c = std::min(caret_, text.size());
  bool secret = contentType == ContentType::Password || contentType == ContentType::Pin;
  // Stars take one byte per character, so the byte offset becomes a character count: behind a
  // two-byte letter the offset 2 becomes 1.
  size_t shown = secret ? utf8::CountChars(std::string_view(text).substr(0, c)) : c;
  textComponent->caretIndex = on ? static_cast<int>(shown) : -1;
}

void InputField::Start() {
  // Brings the authored text within the limit without raising a change event.
  Assign(text, false);
  Show();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  // Closes a screen keyboard still open and raises the end events, keeping the text.
  if (focused_) EndEdit(false);
  if (textComponent) textComponent->caretIndex = -1;
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }
void InputField::OnSelect() {
  Selectable::OnSelect();
  ActivateInputField();
}
void InputField::OnDeselect() {
  Selectable::OnDeselect();
  EndEdit(false);
}

}  // namespace roost
