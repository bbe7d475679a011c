#pragma once
// An authored reference to an object template by name ("Players": ["Rooster",
// "Hen"]). The template's prototype is built on first use; a missing
// template reads as null.

#include <string>

#include "platform/engine/context.h"
#include "platform/engine/field_codec.h"
#include "platform/engine/template_library.h"

namespace roost {

struct TemplateRef {
  std::string name;

  bool empty() const { return name.empty(); }
  // The prototype in the current context, or null.
  GameObject* prototype() const { return name.empty() ? nullptr : Context::Current().templates().Prototype(name); }
  template <class T>
  T* Get() const {
    GameObject* p = prototype();
    return p ? p->GetComponent<T>() : nullptr;
  }
  bool operator==(const TemplateRef&) const = default;
};

template <>
struct FieldCodec<TemplateRef> {
  static const char* Name() { return "template"; }
  static bool Read(const nlohmann::json& j, TemplateRef& out, FieldLoad&, std::string& err) {
    if (j.is_null()) return out.name.clear(), true;
    if (!j.is_string()) return err = std::string("expected template name, got ") + JsonKindName(j), false;
    out.name = j.get<std::string>();
    return true;
  }
  static nlohmann::json Write(const TemplateRef& r) {
    return r.name.empty() ? nlohmann::json() : nlohmann::json(r.name);
  }
};

}  // namespace roost
