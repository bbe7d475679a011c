/*
 * Reads a scene's look from JSON, all or nothing. Values go into a copy that replaces the settings
 * only after every key has been accepted, so the first bad key leaves them as they were. Keys that
 * are absent keep their current value, and an empty object succeeds without changing anything.
 */
#include "platform/render/render_settings.h"

#include "platform/engine/field_codec.h"

namespace roost {

bool RenderSettings::Read(const nlohmann::json& j, std::string& error) {
  if (!j.is_object()) return error = "render settings must be an object", false;
  RenderSettings s = *this;
  FieldLoad load;
  // Colours, numbers and flags refer to no game object, so deferred work is dropped.
  load.defer = [](std::string, std::function<bool(GameObject*, std::string&)>) {};
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const nlohmann::json& v = it.value();
    std::string e;
    bool ok = true;
    if (k == "ambient")
      ok = FieldCodec<Color>::Read(v, s.ambientLight, load, e);
    else if (k == "fog")
      ok = FieldCodec<bool>::Read(v, s.fog, load, e);
    else if (k == "fogColor")
      ok = FieldCodec<Color>::Read(v, s.fogColor, load, e);
    else if (k == "fogStart")
      ok = FieldCodec<float>::Read(v, s.fogStart, load, e);
    else if (k == "fogEnd")
      ok = FieldCodec<float>::Read(v, s.fogEnd, load, e);
    else if (k == "fogDensity")
      ok = FieldCodec<float>::Read(v, s.fogDensity, load, e);
    else if (k == "shadowDistance")
      ok = FieldCodec<float>::Read(v, s.shadowDistance, load, e);
    else if (k == "toonBands")
      ok = FieldCodec<int>::Read(v, s.toonBands, load, e);
    else if (k == "fogMode") {
      // get<std::string>() throws on other types, so the type is tested first.
      std::string m = v.is_string() ? v.get<std::string>() : "";
      if (m == "Linear")
        s.fogMode = FogMode::Linear;
      else if (m == "Exponential")
        s.fogMode = FogMode::Exponential;
      else if (m == "ExponentialSquared")
        s.fogMode = FogMode::ExponentialSquared;
      else
        ok = false, e = "expected \"Linear\", \"Exponential\" or \"ExponentialSquared\"";
    } else {
      ok = false;
      e = "unknown setting";
    }
    // The key goes into the message, as in "render.fogMode: expected ...".
    if (!ok) return error = "render." + k + ": " + e, false;
  }
  *this = s;
  return true;
}

}  // namespace roost
