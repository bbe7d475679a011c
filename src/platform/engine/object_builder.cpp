/*
 * Turns scene and template JSON into staged objects, then connects the references between them.
 * Building recurses through BuildObject, BuildTemplateInto and ApplyKeys, and new objects are
 * recorded in built_. References to other objects are queued as fixups while fields load and bound
 * in Finish, so a field may point to an object that is built later. A failure leaves its message
 * in error_ and unwinds as false or null, after which Discard removes what was built.
 */
#include "platform/engine/object_builder.h"

#include "platform/engine/context.h"
#include "platform/engine/template_library.h"
#include "platform/engine/type_registry.h"
#include "platform/json/json_get.h"

namespace roost {

using nlohmann::json;

namespace {
// A depth of 16 is still accepted and 17 fails. Without the cap, a template that includes itself
// would recurse without end.
constexpr int kMaxTemplateDepth = 16;

bool IsObjectKey(const std::string& k) {
  static const char* keys[] = {"name",  "tag",      "layer",      "active",   "position", "rotation",
                               "scale", "template", "components", "children", "set",      "comment"};
  for (const char* s : keys)
    if (k == s) return true;
  return false;
}

std::string ObjectLabel(GameObject* g) { return g ? g->transform().Path() : std::string("?"); }
}  // namespace

ObjectBuilder::ObjectBuilder(Context& ctx, std::string fileLabel) : ctx_(ctx), fileLabel_(std::move(fileLabel)) {}

// Returns false in both cases, so a caller can report and leave in one statement.
bool ObjectBuilder::Fail(const Unit& unit, GameObject* g, const std::string& rest) {
  if (!error_.empty()) return false;  // keep the first error
  error_ = unit.file + ": object '" + ObjectLabel(g) + "': " + rest;
  return false;
}

bool ObjectBuilder::BuildScene(const json& doc, std::vector<GameObject*>& roots) {
  // The unit keeps the address of the caller's vector, and queued fixups copy that pointer. The
  // vector must therefore stay alive until Finish has resolved them.
  Unit unit{fileLabel_, nullptr, &roots};
  // The comma operator stores the message first and then yields false as the return value.
  if (!doc.is_object()) return error_ = fileLabel_ + ": a scene is a JSON object", false;
  for (auto& [k, v] : doc.items()) {
    if (k != "objects" && k != "settings" && k != "comment")
      return error_ = fileLabel_ + ": unknown scene key '" + k + "'", false;
  }
  const json* objs = JsonFind(doc, "objects");
  // A scene without "objects" is valid and simply has no roots.
  if (!objs) return true;
  if (!objs->is_array()) return error_ = fileLabel_ + ": \"objects\" must be an array", false;
  for (auto& o : *objs) {
    GameObject* g = BuildObject(o, nullptr, unit, 0, 0);
    if (!g) return false;
    roots.push_back(g);
  }
  return true;
}

GameObject* ObjectBuilder::BuildTemplate(std::string_view templateName, const std::string& rootName) {
  GameObject* g = BuildTemplateInto(templateName, nullptr, 0, 0);
  if (g) g->name = rootName;
  return g;
}

GameObject* ObjectBuilder::BuildTemplateInto(std::string_view name, Transform* parent, int depth, int level) {
  if (depth > kMaxTemplateDepth) {
    error_ = "template '" + std::string(name) + "': templates nest too deep (a template includes itself?)";
    return nullptr;
  }
  std::string file;
  std::string whyNot;
  const json* doc = ctx_.templates().Get(name, &file, &whyNot);
  if (!doc) {
    if (error_.empty()) error_ = whyNot;
    return nullptr;
  }
  GameObject* g = nullptr;
  if (const json* base = JsonFind(*doc, "template")) {
    // A template made from another: build the base, then apply this file's
    // keys over it.
    if (!base->is_string()) {
      error_ = file + ": \"template\" must be a template name";
      return nullptr;
    }
    const std::string& baseName = base->get_ref<const std::string&>();
    // The level is passed on unchanged because the base yields this same object, not one nested
    // inside it; only the template depth grows.
    g = BuildTemplateInto(baseName, parent, depth + 1, level);
    if (!g) {
      // Each template on the way out puts its own file in front, so the message reads from the
      // outermost file to the actual cause.
      error_ = file + ": template '" + baseName + "': " + error_;
      return nullptr;
    }
  } else {
    g = ctx_.CreateStaged(std::string(name));
    // Recorded before any keys are applied, so Discard still finds the object if a later step
    // fails.
    built_.push_back(g);
    if (parent) g->transform().SetParent(parent, false);
  }
  // References in this document resolve from the template's root, wherever the instance is placed.
  Unit unit{file, &g->transform(), nullptr};
  if (!ApplyKeys(g, *doc, unit, depth, level)) return nullptr;
  // Runs after ApplyKeys, so it replaces a name set by the base or by this document's own "name"
  // key. An entry that uses the template can still rename the object, since its keys are applied
  // later.
  g->name = std::string(name);  // a template's root is named after the template
  return g;
}

GameObject* ObjectBuilder::BuildObject(const json& j, Transform* parent, const Unit& unit, int depth, int level) {
  // Errors found before the new object exists are reported against its parent; for a root entry
  // the label is "?".
  GameObject* parentObject = parent ? &parent->gameObject() : nullptr;
  if (!j.is_object()) {
    Fail(unit, parentObject, "an object entry must be a JSON object");
    return nullptr;
  }
  if (level > kMaxObjectNesting) {
    Fail(unit, parentObject,
         "\"children\" and \"set\" nest deeper than " + std::to_string(kMaxObjectNesting) + " levels");
    return nullptr;
  }
  GameObject* g = nullptr;
  if (const json* base = JsonFind(j, "template")) {
    if (!base->is_string()) {
      Fail(unit, parentObject, "\"template\" must be a template name");
      return nullptr;
    }
    const std::string& baseName = base->get_ref<const std::string&>();
    g = BuildTemplateInto(baseName, parent, depth + 1, level);
    if (!g) {
      // Name the entry that uses the template, then what is wrong with it.
      const json* name = JsonFind(j, "name");
      std::string entry = name && name->is_string() ? name->get<std::string>() : baseName;
      if (parent) entry = parent->Path() + "/" + entry;
      // Written directly because error_ is already set, and Fail would keep the old text and drop
      // this prefix.
      error_ = unit.file + ": object '" + entry + "': template '" + baseName + "': " + error_;
      return nullptr;
    }
  } else {
    g = ctx_.CreateStaged("GameObject");
    built_.push_back(g);
    if (parent) g->transform().SetParent(parent, false);
  }
  if (!ApplyKeys(g, j, unit, depth, level)) return nullptr;
  return g;
}

// Applies keys in a fixed order, not the document's order. Absent keys leave the current value
// alone, which is what lets an entry be laid over a template instance. Children come before "set"
// because its paths may name children built just above. Unknown keys are rejected first, before
// the object is changed.
bool ObjectBuilder::ApplyKeys(GameObject* g, const json& j, const Unit& unit, int depth, int level) {
  std::string err;
  FieldLoad dummy;
  for (auto& [k, v] : j.items()) {
    if (!IsObjectKey(k) && k != "path") return Fail(unit, g, "unknown key '" + k + "'");
  }
  if (const json* name = JsonFind(j, "name")) {
    if (!name->is_string()) return Fail(unit, g, "\"name\" must be a string");
    g->name = name->get<std::string>();
  }
  if (const json* tag = JsonFind(j, "tag")) {
    if (!tag->is_string()) return Fail(unit, g, "\"tag\" must be a string");
    g->tag = tag->get<std::string>();
  }
  if (const json* l = JsonFind(j, "layer")) {
    // Stays -1 when the value is of another type or the number is unusable: 40 fails the range
    // test, leaves -1 here and is reported below.
    int layer = -1;
    if (l->is_string()) {
      layer = ctx_.layers().FromName(l->get_ref<const std::string&>());
    } else if (l->is_number()) {
      // Range-checked as a number first: 4294967297 must not wrap to 1.
      int64_t n = -1;
      if (ReadInteger(*l, n, err) && n >= 0 && n <= 31) layer = static_cast<int>(n);
    }
    if (layer < 0 || layer > 31) return Fail(unit, g, "\"layer\" must be 0..31 or a layer name, got " + l->dump());
    g->SetLayer(layer);
  }
  if (const json* active = JsonFind(j, "active")) {
    if (!active->is_boolean()) return Fail(unit, g, "\"active\" must be true or false");
    g->SetActive(active->get<bool>());
  }
  if (const json* position = JsonFind(j, "position")) {
    vec3 p;
    if (!FieldCodec<vec3>::Read(*position, p, dummy, err)) return Fail(unit, g, "position: " + err);
    g->transform().SetLocalPosition(p);
  }
  if (const json* rotation = JsonFind(j, "rotation")) {
    quat r;
    if (!FieldCodec<quat>::Read(*rotation, r, dummy, err)) return Fail(unit, g, "rotation: " + err);
    g->transform().SetLocalRotation(r);
  }
  if (const json* scale = JsonFind(j, "scale")) {
    vec3 s;
    // A single number scales evenly: 2 becomes (2, 2, 2).
    if (scale->is_number()) {
      float f = 1.0f;
      if (!ReadReal(*scale, f, err)) return Fail(unit, g, "scale: " + err);
      s = vec3(f);
    } else if (!FieldCodec<vec3>::Read(*scale, s, dummy, err)) {
      return Fail(unit, g, "scale: " + err);
    }
    g->transform().SetLocalScale(s);
  }
  if (const json* comps = JsonFind(j, "components")) {
    if (!comps->is_array()) return Fail(unit, g, "\"components\" must be an array");
    for (auto& cj : *comps)
      if (!ApplyComponent(g, cj, unit)) return false;
  }
  if (const json* kids = JsonFind(j, "children")) {
    if (!kids->is_array()) return Fail(unit, g, "\"children\" must be an array");
    for (auto& c : *kids)
      if (!BuildObject(c, &g->transform(), unit, depth, level + 1)) return false;
  }
  if (const json* sets = JsonFind(j, "set")) {
    if (!sets->is_array()) return Fail(unit, g, "\"set\" must be an array of {\"path\": ..., ...}");
    // ApplyKeys has no level check of its own on entry, unlike BuildObject, so it is made here. At
    // level 64 an empty "set" passes and a non-empty one fails.
    if (!sets->empty() && level + 1 > kMaxObjectNesting)
      return Fail(unit, g,
                  "\"children\" and \"set\" nest deeper than " + std::to_string(kMaxObjectNesting) + " levels");
    for (auto& s : *sets) {
      const json* path = JsonFind(s, "path");
      if (!path || !path->is_string()) return Fail(unit, g, "each \"set\" entry needs a \"path\"");
      // The target already exists and ApplyKeys does not read "template", so without this test the
      // key would be silently ignored.
      if (JsonFind(s, "template")) return Fail(unit, g, "a \"set\" entry cannot change a template");
      const std::string& where = path->get_ref<const std::string&>();
      Transform* t = g->transform().Find(where);
      if (!t) return Fail(unit, g, "set: no child '" + where + "'");
      // The unit is passed on unchanged, so references inside the entry resolve from the unit's
      // root or scene roots, not from the object being changed.
      if (!ApplyKeys(&t->gameObject(), s, unit, depth, level + 1)) return false;
    }
  }
  return true;
}

bool ObjectBuilder::ApplyComponent(GameObject* g, const json& cj, const Unit& unit) {
  const json* type = JsonFind(cj, "type");
  if (!type || !type->is_string()) return Fail(unit, g, "a component entry needs a \"type\"");
  const std::string& typeName = type->get_ref<const std::string&>();
  const TypeDesc* d = Types().Find(typeName);
  if (!d) return Fail(unit, g, "unknown component type '" + typeName + "'");
  // On a template instance, an entry of a type the object already has
  // overrides that component's fields; "add": true adds another one.
  const json* addKey = JsonFind(cj, "add");
  bool add = addKey && addKey->is_boolean() && addKey->get<bool>();
  // Finds the first live component of that type, so if there are several, an entry without "add"
  // changes the first one. This also holds for two such entries in the same list: the second
  // changes what the first created.
  Component* c = add ? nullptr : g->GetComponentByTypeName(typeName);
  if (!c) {
    if (!d->create) return Fail(unit, g, "component type '" + typeName + "' cannot be created from data");
    auto owned = d->create();
    c = owned.get();
    // Attached before its fields are loaded. The object is still staged, so Awake does not run on
    // half-filled data.
    g->Attach(std::move(owned));
  }
  FieldLoad load;
  std::string where = unit.file + ": object '" + ObjectLabel(g) + "': component '" + typeName + "'";
  std::string currentField;
  // The lambda refers to locals of this call, so it may be used only while the fields are being
  // loaded. The fixup itself holds copies and can outlive the call.
  load.defer = [this, &unit, &where, &currentField](std::string path,
                                                    std::function<bool(GameObject*, std::string&)> bind) {
    fixups_.push_back({std::move(path), unit, where + ": field '" + currentField + "'", std::move(bind)});
  };
  // nlohmann::json keeps object keys sorted by default, so fields are set in key order rather than
  // in the order written in the file.
  for (auto& [k, v] : cj.items()) {
    if (k == "type" || k == "add" || k == "comment") continue;
    if (k == "enabled") {
      if (!v.is_boolean()) return Fail(unit, g, "component '" + typeName + "': \"enabled\" must be true or false");
      c->SetEnabled(v.get<bool>());
      continue;
    }
    const FieldDesc* f = d->FindField(k);
    if (!f) return Fail(unit, g, "component '" + typeName + "': unknown field '" + k + "'");
    // Must be set before the call below, since a reference queued during it takes the field name
    // from here.
    currentField = k;
    std::string err;
    if (!f->set(*c, v, load, err)) return Fail(unit, g, "component '" + typeName + "': field '" + k + "': " + err);
  }
  return true;
}

// Looks up a path in the unit it was written in. A template's path is searched from the template's
// root and does not fall back to the scene's roots; a scene's path starts with a root's name.
GameObject* ObjectBuilder::Resolve(const Fixup& f) {
  std::string_view path = f.path;
  if (f.unit.base) {
    if (path.empty() || path == ".") return &f.unit.base->gameObject();
    if (Transform* t = f.unit.base->Find(path)) return &t->gameObject();
    // Also accept the root's own name as the first segment.
    const std::string& rootName = f.unit.base->gameObject().name;
    // The next character must be a slash or the end of the path: with a root named "Ship",
    // "Ship/Gun" matches but "Shipyard/Gun" does not.
    if (path.substr(0, rootName.size()) == rootName &&
        (path.size() == rootName.size() || path[rootName.size()] == '/')) {
      Transform* t = f.unit.base->Find(path.substr(rootName.size()));
      if (t) return &t->gameObject();
    }
    return nullptr;
  }
  if (!f.unit.roots) return nullptr;
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  // Roots may share a name. With two called "Door", "Door/Handle" goes on to the second if the
  // first has no such child.
  for (GameObject* r : *f.unit.roots) {
    if (r->name != first) continue;
    if (slash == std::string_view::npos) return r;
    if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

bool ObjectBuilder::Finish() {
  if (!error_.empty()) return false;
  // Stops at the first failure, when earlier references are already bound.
  for (auto& f : fixups_) {
    GameObject* target = Resolve(f);
    if (!target) {
      error_ = f.where + ": no object at path '" + f.path + "'";
      return false;
    }
    std::string err;
    if (!f.bind(target, err)) {
      error_ = f.where + ": " + err;
      return false;
    }
  }
  fixups_.clear();
  return true;
}

void ObjectBuilder::Discard() {
  // Staged objects never entered the world: no life-cycle calls happen.
  for (auto it = built_.rbegin(); it != built_.rend(); ++it) {
    GameObject* g = *it;
    if (!g->transform().parent()) ctx_.DestroyNow(g);
  }
  built_.clear();
}

}  // namespace roost
