/*
 * Turns maps into JSON documents in the preference store and back, and keeps a joined list of
 * their titles. SaveMap cleans and checks the name, stores the document, adds the title and
 * flushes. LoadMap and DeleteMap pass the requested name through the same SanitizeName before
 * forming a key, so blanks around it do not matter. ParseJson either takes a document whole or
 * returns a map without blocks and a reason. The functions keep no state between calls; everything
 * lasting is in the store they are given.
 */
#include "editor/custom_map.h"

#include <cctype>

#include "platform/engine/context.h"
#include "platform/json/float_text.h"
#include "platform/json/json_get.h"
#include "platform/json/json_writer.h"
#include "platform/store/preference_store.h"
#include "platform/ui/utf8.h"

namespace roost {

CustomMapSession& CustomMapSession::For(Context& ctx) { return ctx.Get<CustomMapSession>(); }

namespace {

std::string MapKey(std::string_view sanitized) {
  return std::string(CustomMapSaveManager::MapKeyPrefix) + std::string(sanitized);
}

// Empty entries are skipped, so an empty list gives no titles. For "a|||b" the first round takes
// "a" and moves to 4, the second finds no separator, takes "b" up to the end at 5 and moves to 8,
// which ends the loop.
std::vector<std::string> SplitTitles(std::string_view list) {
  std::vector<std::string> out;
  const std::string_view sep = CustomMapSaveManager::Separator;
  size_t at = 0;
  while (at <= list.size()) {
    size_t next = list.find(sep, at);
    if (next == std::string_view::npos) next = list.size();
    if (next > at) out.emplace_back(list.substr(at, next - at));
    at = next + sep.size();
  }
  return out;
}

std::string JoinTitles(const std::vector<std::string>& titles) {
  std::string out;
  for (const std::string& t : titles) {
    if (!out.empty()) out += CustomMapSaveManager::Separator;
    out += t;
  }
  return out;
}

// A trailing comma before "]" is what a hand edit most often leaves; it is
// dropped outside string literals only, so a name holding ",]" stays intact.
std::string DropTrailingCommas(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  bool inString = false;
  for (size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (inString) {
      out += c;
      // An escaped character is copied together with its backslash, so the quote in \" does not
      // end the string.
      if (c == '\\' && i + 1 < json.size()) {
        out += json[++i];
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') inString = true;
    // Only the very next character is looked at: "[1,2,]" becomes "[1,2]".
    if (c == ',' && i + 1 < json.size() && json[i + 1] == ']') continue;
    out += c;
  }
  return out;
}

// Plain comparisons do not depend on the locale and accept bytes above 127, which std::isspace may
// not be given as negative chars.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

// Trimming comes before the cut, so leading blanks do not use up the 24 characters. A name made
// only of white space ends with b equal to e and becomes "Map".
std::string CustomMapSaveManager::SanitizeName(std::string_view name) {
  size_t b = 0, e = name.size();
  while (b < e && IsSpace(name[b])) ++b;
  while (e > b && IsSpace(name[e - 1])) --e;
  if (b == e) return "Map";
  return std::string(utf8::Prefix(name.substr(b, e - b), kMaxNameChars));
}

// Expects a name that has been through SanitizeName. The reserved case is "titles": behind the
// prefix it would give "custom_map_titles", the key of the list itself.
std::string CustomMapSaveManager::NameProblem(std::string_view sanitized) {
  if (sanitized.find(Separator) != std::string_view::npos) return "A map name cannot contain \"|||\".";
  if (MapKey(sanitized) == AllMapsKey)
    return "\"" + std::string(sanitized) + "\" is reserved; choose another map name.";
  if (utf8::Sanitize(sanitized) != sanitized) return "The map name is not valid text.";
  return {};
}

std::vector<std::string> CustomMapSaveManager::GetSavedMapNames(const PreferenceStore& store) {
  return SplitTitles(store.GetString(AllMapsKey));
}

// A title already listed keeps its place, so saving a map again does not reorder the list. Titles
// are compared whole, not searched for in the joined text, where "Map" would also be found inside
// "Map 2".
void CustomMapSaveManager::AddMapTitle(PreferenceStore& store, std::string_view title) {
  std::string list = store.GetString(AllMapsKey);
  if (list.empty()) {
    store.SetString(AllMapsKey, title);
    return;
  }
  for (const std::string& t : SplitTitles(list))
    if (t == title) return;
  store.SetString(AllMapsKey, list + Separator + std::string(title));
}

// All checks run before the first write, so a refused save leaves an earlier map of that name as
// it was. A save under an existing name replaces its document.
CustomMapSaveResult CustomMapSaveManager::SaveMap(PreferenceStore& store, std::string_view mapName,
                                                  const std::vector<CustomMapBlockData>& blocks) {
  CustomMapSaveResult r;
  if (mapName.empty()) {
    r.error = "The map has no name.";
    return r;
  }
  r.name = SanitizeName(mapName);
  r.error = NameProblem(r.name);
  if (!r.error.empty()) return r;
  if (blocks.size() > kMaxBlocks) {
    r.error = "A map holds at most " + std::to_string(kMaxBlocks) + " cubes.";
    return r;
  }
  CustomMapData data{r.name, blocks};
  // The document goes in before its title, so a title is not listed ahead of the map it names.
  store.SetString(MapKey(r.name), BuildJson(data));
  AddMapTitle(store, r.name);
  // A failed flush undoes nothing: the map and title stay in the store, but the result is not ok
  // and carries the message.
  if (!store.Flush()) {
    r.error = "The map is kept for now but could not be written to disk.";
    return r;
  }
  r.ok = true;
  return r;
}

CustomMapData CustomMapSaveManager::LoadMap(const PreferenceStore& store, std::string_view mapName,
                                            std::string* error) {
  CustomMapData result{std::string(mapName), {}};
  if (mapName.empty()) return result;
  const std::string doc = store.GetString(MapKey(SanitizeName(mapName)));
  // A map that was never saved is no error; the caller gets the requested name, no blocks and an
  // untouched `error`.
  if (doc.empty()) return result;
  return ParseJson(doc, mapName, error);
}

// The list is rebuilt from the titles that differ from the sanitised name, so a repeated entry
// goes too. Deleting an unknown name does no harm to the others.
void CustomMapSaveManager::DeleteMap(PreferenceStore& store, std::string_view mapName) {
  if (mapName.empty()) return;
  const std::string name = SanitizeName(mapName);
  std::vector<std::string> kept;
  for (std::string& t : SplitTitles(store.GetString(AllMapsKey)))
    if (t != name) kept.push_back(std::move(t));
  store.SetString(AllMapsKey, JoinTitles(kept));
  // The list's own key is never a map's key (NameProblem refuses such names).
  if (MapKey(name) != AllMapsKey) store.DeleteKey(MapKey(name));
  store.Flush();
}

std::string CustomMapSaveManager::F(float v) { return FloatText(v); }

// The member names must match those ParseJson looks up, since a misspelt one would be read as
// missing and silently get its default.
std::string CustomMapSaveManager::BuildJson(const CustomMapData& data) {
  JsonWriter w;
  w.BeginObject().Member("mapName", data.mapName).Key("blocks").BeginArray();
  for (const CustomMapBlockData& b : data.blocks) {
    w.BeginObject()
        .Member("px", b.px)
        .Member("py", b.py)
        .Member("pz", b.pz)
        .Member("rx", b.rx)
        .Member("ry", b.ry)
        .Member("rz", b.rz)
        .Member("sx", b.sx)
        .Member("sy", b.sy)
        .Member("sz", b.sz)
        .Member("colorIndex", b.colorIndex)
        .EndObject();
  }
  w.EndArray().EndObject();
  return w.Take();
}

std::optional<float> CustomMapSaveManager::ReadFloat(const Json* node, float defaultValue) {
  if (!node) return defaultValue;
  if (node->is_number()) return JsonAsFloat(node, defaultValue);
  if (node->is_string()) return ParseFloatText(node->get_ref<const std::string&>());
  return std::nullopt;
}

CustomMapData CustomMapSaveManager::ParseJson(std::string_view json, std::string_view fallbackName,
                                              std::string* error) {
  CustomMapData start{std::string(fallbackName), {}};
  // Builds a new empty map, so blocks read before the faulty one are not handed out.
  auto refuse = [&](std::string why) {
    if (error) *error = std::move(why);
    return CustomMapData{std::string(fallbackName), {}};
  };
  // Checked before the text is copied and parsed, so an oversized document costs neither.
  if (json.size() > kMaxDocumentBytes) return refuse("the document is larger than 16 MiB");
  // The qualified name is needed because the member function ParseJson hides the free one here.
  JsonParseResult parsed = ::roost::ParseJson(DropTrailingCommas(json));
  if (!parsed.ok) return refuse(parsed.error);
  const Json& root = parsed.value;
  if (!root.is_object()) return refuse("the document is no object");

  CustomMapData out = start;
  if (const Json* name = JsonFind(root, "mapName")) {
    if (!name->is_string()) return refuse("\"mapName\" is no string");
    // An empty stored name leaves the fallback in place.
    if (!name->get_ref<const std::string&>().empty()) out.mapName = name->get_ref<const std::string&>();
  }
  const Json* blocks = JsonFind(root, "blocks");
  if (!blocks || !blocks->is_array() || blocks->empty()) return out;
  if (blocks->size() > kMaxBlocks) return refuse("more than " + std::to_string(kMaxBlocks) + " blocks");
  out.blocks.reserve(blocks->size());
  static constexpr const char* kFloats[9] = {"px", "py", "pz", "rx", "ry", "rz", "sx", "sy", "sz"};
  for (size_t i = 0; i < blocks->size(); ++i) {
    const Json& e = (*blocks)[i];
    if (!e.is_object()) return refuse("block " + std::to_string(i) + " is no object");
    CustomMapBlockData b;
    // Same order as kFloats, so index k names a member and its slot. Positions and angles (k below
    // 6) default to 0, scales to 1: a block of just {"px":2} is a unit cube at (2, 0, 0).
    float* slots[9] = {&b.px, &b.py, &b.pz, &b.rx, &b.ry, &b.rz, &b.sx, &b.sy, &b.sz};
    for (int k = 0; k < 9; ++k) {
      std::optional<float> v = ReadFloat(JsonFind(e, kFloats[k]), k < 6 ? 0.0f : 1.0f);
      if (!v) return refuse("block " + std::to_string(i) + ": \"" + kFloats[k] + "\" is no number");
      *slots[k] = *v;
    }
    if (const Json* c = JsonFind(e, "colorIndex")) {
      // The kind is checked first because the int that JsonAsInt returns cannot tell a bad value
      // from a real 0. The range is not limited here; the block batcher clamps the index when it
      // picks a colour.
      if (!c->is_number() && !(c->is_string() && ParseFloatText(c->get_ref<const std::string&>())))
        return refuse("block " + std::to_string(i) + ": \"colorIndex\" is no number");
      b.colorIndex = JsonAsInt(c, 0);
    }
    out.blocks.push_back(b);
  }
  return out;
}

}  // namespace roost
