/*
 * Passes address opening and the language query straight to SDL; a failure ends in a warning or in
 * "en".
 */
#include "engine/render/DeviceBridges.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace fw::render {

void SdlUrlOpener::OpenChecked(const std::string& url) {
  Trace::Emit("url", {{"url", url}});
  if (SDL_OpenURL(url.c_str()) != 0) Log::Warning(std::string("Open URL failed: ") + SDL_GetError());
}

std::string SdlLanguage::Preferred() const {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return "en";
  std::string code = locales[0].language ? locales[0].language : "en";
  // SDL allocated the list, and the language is copied out before it is freed.
  SDL_free(locales);
  return code;
}

}  // namespace fw::render
