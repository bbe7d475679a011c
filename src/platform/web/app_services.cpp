/*
 * Answers the game's questions about its device, mostly through SDL, and keeps what was asked or
 * set. For() must be the way in, because it fills the context pointer that logging, quitting and
 * the data folder depend on. The language and the device identifier are found on first use and
 * then served from memory, while a memory override is checked on each call.
 */
#include "platform/web/app_services.h"

#include <cstdlib>
#include <fstream>
#include <random>

#include <SDL.h>

#include "platform/engine/context.h"

namespace roost {
namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Guards against a damaged or hand-edited identifier file: anything but exactly 32 hex digits is
// rejected, and the caller then makes a new one.
bool IsValidId(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

AppServices& AppServices::For(Context& ctx) {
  AppServices& a = ctx.Get<AppServices>();
  a.ctx_ = &ctx;
  return a;
}

bool AppServices::OpenURL(const std::string& url) {
  // Only addresses a browser or store should get; never local files or
  // programs named by data from outside.
  static const char* allowed[] = {"http://", "https://", "mailto:", "market://", "itms-apps://"};
  bool ok = false;
  for (const char* p : allowed) ok |= StartsWith(url, p);
  if (!ok || url.find_first_of("\n\r") != std::string::npos) {
    ctx_->log().Warning("Refused to open address '" + url + "'");
    return false;
  }
  // Recorded before the attempt, so an address SDL fails to open is listed as well, but a refused
  // one is not.
  opened_.push_back(url);
  if (ctx_->headless()) {
    ctx_->log().Info("Open URL: " + url);
    return true;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    ctx_->log().Warning("Cannot open " + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}

void AppServices::Quit() { ctx_->Quit(); }

std::string AppServices::platform() const { return SDL_GetPlatform(); }

SystemLanguage AppServices::systemLanguage() {
  if (languageKnown_) return language_;
  // Set before the search, so a search that finds nothing is not repeated either.
  languageKnown_ = true;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    // SDL ends the list with an entry whose language is null; the first locale that maps to a
    // known language wins.
    for (SDL_Locale* l = locales; l->language && language_ == SystemLanguage::Unknown; ++l)
      language_ = LanguageFromLocale(l->language);
    SDL_free(locales);
  }
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (language_ != SystemLanguage::Unknown) break;
    if (const char* v = std::getenv(var); v && *v) language_ = LanguageFromLocale(v);
  }
  return language_;
}

void AppServices::SetSystemLanguage(SystemLanguage l) {
  language_ = l;
  languageKnown_ = true;
}

std::string AppServices::applicationVersion() const { return ROOST_VERSION; }

std::string AppServices::deviceUniqueIdentifier() {
  if (!deviceId_.empty()) return deviceId_;
  // An empty path means there is no data folder, and both the read and the write are skipped.
  const std::string path = ctx_->dataDir().empty() ? "" : ctx_->dataDir() + "/device_id";
  if (!path.empty()) {
    std::ifstream in(path);
    std::string stored;
    if (in >> stored && IsValidId(stored)) return deviceId_ = stored;
  }
  // Not the game's random numbers: those are seeded and repeat by design.
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  // Each digit takes the low four bits of one draw, so 32 digits carry 128 bits.
  for (int i = 0; i < 32; ++i) deviceId_ += hex[rd() & 15u];
  if (!path.empty()) {
    std::ofstream out(path, std::ios::trunc);
    out << deviceId_ << "\n";
    if (!out) ctx_->log().Warning("Cannot store the device identifier in " + path);
  }
  return deviceId_;
}

int AppServices::systemMemorySize() const { return memoryOverride_ > 0 ? memoryOverride_ : SDL_GetSystemRAM(); }

void AppServices::SetKeepScreenAwake(bool on) {
  // Remembered even without a window, so keepScreenAwake() reports the request and not the state
  // of the screen saver.
  keepAwake_ = on;
  // Only a real window has a screen saver to hold off.
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    if (on)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }
}

}  // namespace roost
