/*
 * Turns a saved game into JSON text and back. Write emits the members in a fixed order, and Read
 * expects the same names. Read first checks the size, then drops trailing commas, parses, and
 * checks the shape member by member through the small Read helpers. Each helper returns false with
 * a reason at the first problem, and Read answers that with an empty game, so a caller never gets
 * half a list.
 */
#include "sandbox/saved_game_document.h"

#include "platform/engine/type_registry.h"
#include "platform/json/float_text.h"
#include "platform/json/json_parse.h"
#include "platform/json/json_writer.h"

namespace roost {

std::string SavedGameDocument::Write(const SavedGameInfo& game) {
  JsonWriter w;
  w.BeginObject().Member("scene_name", game.sceneName).Member("custom_game_title", game.gameTitle);
  w.Key("objects").BeginArray();
  for (const SavedObjectData& o : game.items) {
    // The byte ids are widened to int so that they are written as whole numbers, the form ReadByte
    // accepts.
    w.BeginObject()
        .Member("catId", static_cast<int>(o.categoryId))
        .Member("id", static_cast<int>(o.id))
        .Member("prefab", o.templateName)
        .Member("px", o.position.x)
        .Member("py", o.position.y)
        .Member("pz", o.position.z)
        .Member("rx", o.eulerAngles.x)
        .Member("ry", o.eulerAngles.y)
        .Member("rz", o.eulerAngles.z)
        .EndObject();
  }
  w.EndArray().EndObject();
  return w.Take();
}

// Copies the text one character at a time while tracking whether it is inside a string. For
// example [1,2,] becomes [1,2], while the string "a,]" keeps its comma. Only the very next
// character is looked at, so a comma followed by a space and then a bracket stays and is left to
// the parser.
std::string SavedGameDocument::DropTrailingCommas(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is passed over, so an escaped quote does not end the
      // string.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == ',' && i + 1 < text.size() && (text[i + 1] == ']' || text[i + 1] == '}')) {
      continue;
    }
    out.push_back(c);
  }
  return out;
}

std::string SavedGameDocument::CleanPrefabName(std::string_view name) {
  std::string s(name);
  static const std::string clone = "(Clone)";
  // Searching again from the start after each removal also catches a marker that forms when the
  // text around an erased one closes up.
  for (size_t at = s.find(clone); at != std::string::npos; at = s.find(clone)) s.erase(at, clone.size());
  std::string out;
  for (char c : s)
    if (c != ' ') out.push_back(c);
  // Spaces are already gone here, so this trim matters for tabs and line breaks at the ends; those
  // in the middle stay. A name with nothing left gives an empty string.
  const auto first = out.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = out.find_last_not_of(" \t\r\n");
  return out.substr(first, last - first + 1);
}

namespace {

// Always returns false, so a caller can record the reason and fail in one statement; a null error
// just drops the reason.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// A number, or a string holding a number in the invariant culture.
bool ReadFloat(const Json& obj, const char* key, float& out, std::string* error) {
  auto it = obj.find(key);
  if (it == obj.end()) return Fail(error, std::string("missing \"") + key + "\"");
  if (it->is_number()) {
    const double d = it->get<double>();
    // Written as a negated range test so that a NaN, which fails every comparison, is refused too.
    if (!(d > -3.5e38 && d < 3.5e38)) return Fail(error, std::string("\"") + key + "\" is out of range");
    out = static_cast<float>(d);
    return true;
  }
  if (it->is_string()) {
    if (auto v = ParseFloatText(it->get_ref<const std::string&>())) {
      out = *v;
      return true;
    }
  }
  return Fail(error, std::string("\"") + key + "\" is not a number");
}

// Accepts whole numbers from 0 to 255 only: 7 passes, while 7.5, 256 and the text "7" are refused.
// The range is checked at 64 bits before narrowing, otherwise 256 would turn into 0.
bool ReadByte(const Json& obj, const char* key, uint8_t& out, std::string* error) {
  auto it = obj.find(key);
  if (it == obj.end()) return Fail(error, std::string("missing \"") + key + "\"");
  if (!it->is_number_integer()) return Fail(error, std::string("\"") + key + "\" is not a whole number");
  const int64_t v = it->get<int64_t>();
  if (v < 0 || v > 255) return Fail(error, std::string("\"") + key + "\" is outside 0..255");
  out = static_cast<uint8_t>(v);
  return true;
}

bool ReadString(const Json& obj, const char* key, std::string& out, std::string* error) {
  auto it = obj.find(key);
  if (it == obj.end()) return Fail(error, std::string("missing \"") + key + "\"");
  if (!it->is_string()) return Fail(error, std::string("\"") + key + "\" is not a text");
  out = it->get<std::string>();
  return true;
}

}  // namespace

SavedGameInfo SavedGameDocument::Read(std::string_view text, std::string* error) {
  if (error) error->clear();
  if (text.empty()) {
    Fail(error, "the saved game is empty");
    return {};
  }
  // Checked before the text is copied and parsed, so an oversized document costs neither.
  if (text.size() > kMaxBytes) {
    Fail(error, "the saved game is too large");
    return {};
  }
  JsonParseResult parsed = ParseJson(DropTrailingCommas(text));
  if (!parsed.ok) {
    Fail(error, "the saved game is not readable: " + parsed.error);
    return {};
  }
  const Json& doc = parsed.value;
  if (!doc.is_object()) {
    Fail(error, "the saved game is not an object");
    return {};
  }
  SavedGameInfo info;
  if (!ReadString(doc, "scene_name", info.sceneName, error) ||
      !ReadString(doc, "custom_game_title", info.gameTitle, error))
    return {};
  auto objects = doc.find("objects");
  if (objects == doc.end() || !objects->is_array()) {
    Fail(error, "\"objects\" is missing or not a list");
    return {};
  }
  // Comes before the reserve below, so the document cannot ask for more room than the limit.
  if (objects->size() > kMaxObjects) {
    Fail(error, "the saved game lists too many objects");
    return {};
  }
  info.items.reserve(objects->size());
  for (size_t i = 0; i < objects->size(); ++i) {
    const Json& e = (*objects)[i];
    SavedObjectData o;
    std::string prefab;
    std::string why;
    // The chain stops at the first member that fails, so the reason names that one, as in: object
    // 3: missing "px".
    const bool ok = e.is_object() && ReadByte(e, "catId", o.categoryId, &why) && ReadByte(e, "id", o.id, &why) &&
                    ReadString(e, "prefab", prefab, &why) && ReadFloat(e, "px", o.position.x, &why) &&
                    ReadFloat(e, "py", o.position.y, &why) && ReadFloat(e, "pz", o.position.z, &why) &&
                    ReadFloat(e, "rx", o.eulerAngles.x, &why) && ReadFloat(e, "ry", o.eulerAngles.y, &why) &&
                    ReadFloat(e, "rz", o.eulerAngles.z, &why);
    if (!ok) {
      Fail(error, "object " + std::to_string(i) + ": " + (e.is_object() ? why : std::string("not an object")));
      return {};
    }
    // Names are cleaned on reading, not in Write, so a document holding "Wood Box(Clone)" yields
    // "WoodBox".
    o.templateName = CleanPrefabName(prefab);
    info.items.push_back(std::move(o));
  }
  return info;
}

}  // namespace roost
