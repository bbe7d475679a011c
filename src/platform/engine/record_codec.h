#pragma once
// Plain records inside authored fields (a map entry, a category): a record
// type lists its fields once and then reads from and writes to a JSON object
// like a component's fields do.
//
//   struct Map {
//     MapID mapID{};
//     std::string name;
//     static void Describe(RecordBuilder<Map>& r) { r.Field("mapID", &Map::mapID).Field("name", &Map::name); }
//   };
//
// Unknown keys are load errors; absent keys keep the record's defaults.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/field_codec.h"

namespace roost {

template <class R>
class RecordBuilder {
 public:
  struct Entry {
    std::string name;
    std::function<bool(R&, const nlohmann::json&, FieldLoad&, std::string&)> read;
    std::function<nlohmann::json(const R&)> write;
  };

  template <class F>
  RecordBuilder& Field(const char* name, F R::*member) {
    entries.push_back({name,
                       [member](R& r, const nlohmann::json& j, FieldLoad& l, std::string& e) {
                         return FieldCodec<F>::Read(j, r.*member, l, e);
                       },
                       [member](const R& r) { return FieldCodec<F>::Write(r.*member); }});
    return *this;
  }
  std::vector<Entry> entries;
};

template <class R>
const std::vector<typename RecordBuilder<R>::Entry>& RecordFields() {
  static const auto fields = [] {
    RecordBuilder<R> b;
    R::Describe(b);
    return b.entries;
  }();
  return fields;
}

template <class R>
    struct FieldCodec < R,
    std::enable_if_t < std::is_class_v<R>&& requires(RecordBuilder<R>& b) {
  R::Describe(b);
} >> {static const char * Name(){return "record";
}  // namespace roost
static bool Read(const nlohmann::json& j, R& out, FieldLoad& l, std::string& err) {
  if (!j.is_object()) return err = std::string("expected record (object), got ") + JsonKindName(j), false;
  const auto& fields = RecordFields<R>();
  for (auto& [k, v] : j.items()) {
    if (k == "comment") continue;
    const typename RecordBuilder<R>::Entry* f = nullptr;
    for (auto& e : fields)
      if (e.name == k) f = &e;
    if (!f) return err = "unknown record field '" + k + "'", false;
    if (!f->read(out, v, l, err)) return err = "'" + k + "': " + err, false;
  }
  return true;
}
static nlohmann::json Write(const R& r) {
  nlohmann::json o = nlohmann::json::object();
  for (auto& e : RecordFields<R>()) o[e.name] = e.write(r);
  return o;
}
}
;

}  // namespace roost
