/*
 * Picks the registered method that fits a call's name and arguments, and spells out signatures and
 * argument types for messages.
 */
#include "platform/net/remote_method.h"

namespace roost::net {

const RemoteMethodDesc* FindRemoteMethod(const TypeDesc& type, std::string_view name, const wire::Array& args) {
  // Overloads are tried in registration order, so the first one that accepts the arguments wins.
  for (const auto& m : type.remoteMethods)
    if (m->name == name && m->accepts(args)) return m.get();
  return nullptr;
}

std::string RemoteSignatures(const TypeDesc& type, std::string_view name) {
  std::string out;
  for (const auto& m : type.remoteMethods) {
    if (m->name != name) continue;
    if (!out.empty()) out += ", ";
    out += m->name + "(" + m->signature + ")";
  }
  return out;
}

std::string ArgumentTypes(const wire::Array& args) {
  std::string out;
  for (const wire::Value& v : args) {
    if (!out.empty()) out += ", ";
    out += wire::ValueTypeName(v.type());
  }
  return out;
}

}  // namespace roost::net
