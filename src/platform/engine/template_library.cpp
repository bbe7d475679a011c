/*
 * Serves templates by name as JSON documents or as built prototype objects. Get looks in cache_
 * first and reads a file under templates/ only for a name it has not met, then stores the outcome,
 * failures included, so later changes on disk are not seen. Register and RegisterText write into
 * the same cache and so win over files. Prototype keeps its own map of built objects, which
 * registering a template again does not touch.
 */
#include "platform/engine/template_library.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/context.h"
#include "platform/engine/field_codec.h"
#include "platform/engine/object_builder.h"
#include "platform/json/json_parse.h"

namespace roost {

namespace {
bool ValidPart(std::string_view n) {
  if (n.empty() || n.size() > 128) return false;
  for (char c : n)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return n != "." && n != "..";
}

// Template names come from data and the network: keep them inside the
// templates folder, at most one folder deep ("Costumes/Pirate").
bool ValidName(std::string_view n) {
  const size_t slash = n.find('/');
  if (slash == std::string_view::npos) return ValidPart(n);
  // A second slash ends up in the second part, where ValidPart refuses it: "a/b" passes, "a/b/c"
  // and "/a" do not.
  return ValidPart(n.substr(0, slash)) && ValidPart(n.substr(slash + 1));
}
}  // namespace

TemplateLibrary::Entry TemplateLibrary::Read(std::string file, std::string_view text) const {
  // The document stays null unless the text parses to an object; a non-empty error is what marks a
  // failed entry.
  Entry e{nullptr, std::move(file), ""};
  JsonParseResult parsed = ParseJson(text);
  if (!parsed.ok)
    e.error = e.file + ": " + parsed.error;
  else if (!parsed.value.is_object())
    e.error = e.file + ": a template is a JSON object, not " + JsonKindName(parsed.value);
  else
    e.doc = std::move(parsed.value);
  return e;
}

const nlohmann::json* TemplateLibrary::Get(std::string_view name, std::string* fileLabel, std::string* error) {
  auto it = cache_.find(name);
  if (it == cache_.end()) {
    // Begins as a failure: a refused name or a file that does not open keeps this error and is not
    // logged here, while a file that opens replaces the whole entry through Read.
    Entry e{nullptr, "", "no template '" + std::string(name) + "'"};
    if (ValidName(name)) {
      std::filesystem::path path =
          std::filesystem::path(ctx_.contentDir()) / "templates" / (std::string(name) + ".json");
      std::ifstream in(path, std::ios::binary);
      if (in) {
        std::stringstream ss;
        ss << in.rdbuf();
        e = Read("templates/" + std::string(name) + ".json", ss.str());
        if (!e.error.empty()) ctx_.log().Error(e.error);
      }
    }
    it = cache_.emplace(std::string(name), std::move(e)).first;
  }
  if (!it->second.error.empty()) {
    if (error) *error = it->second.error;
    return nullptr;
  }
  if (fileLabel) *fileLabel = it->second.file;
  // Points into the cache, so registering the same name again changes the document the caller
  // sees.
  return &it->second.doc;
}

void TemplateLibrary::Register(std::string name, nlohmann::json doc) {
  std::string file = "template '" + name + "'";
  // Worked out before doc is moved into the entry below. A document of the wrong kind is still
  // stored, and Get then returns null with this error.
  std::string error = doc.is_object() ? "" : file + ": a template is a JSON object, not " + JsonKindName(doc);
  cache_[std::move(name)] = Entry{std::move(doc), std::move(file), std::move(error)};
}

void TemplateLibrary::RegisterText(std::string name, std::string_view text) {
  Entry e = Read("template '" + name + "'", text);
  cache_[std::move(name)] = std::move(e);
}

bool TemplateLibrary::Exists(std::string_view name) { return Get(name) != nullptr; }

std::vector<std::string> TemplateLibrary::Folder(std::string_view folder) {
  std::vector<std::string> names;
  if (!ValidPart(folder)) return names;
  const std::string prefix = std::string(folder) + "/";
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::path(ctx_.contentDir()) / "templates" / std::string(folder);
  // With an error code, a missing folder gives an empty range instead of an exception, and names
  // known only to the cache can still be listed.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == ".json")
      names.push_back(prefix + entry.path().stem().string());
  // Adds templates registered in code, which may have no file. Names that were also found on disk
  // now appear twice.
  for (const auto& [name, e] : cache_)
    if (e.error.empty() && name.rfind(prefix, 0) == 0) names.push_back(name);
  // Sorting comes first because unique drops only neighbouring duplicates; it also makes the order
  // independent of the file system.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

GameObject* TemplateLibrary::Prototype(std::string_view name) {
  // The stored pointer may be null, which means an earlier build failed; it is not tried again.
  if (auto it = prototypes_.find(name); it != prototypes_.end()) return it->second;
  ObjectBuilder b(ctx_, "");
  GameObject* g = b.BuildTemplate(name, std::string(name));
  if (!g || !b.Finish()) {
    ctx_.log().Error(b.error().empty() ? "no template '" + std::string(name) + "'" : b.error());
    b.Discard();
    g = nullptr;
  }
  prototypes_.emplace(std::string(name), g);  // failures are remembered too: one log line
  return g;
}

}  // namespace roost
