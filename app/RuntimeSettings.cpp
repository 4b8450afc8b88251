#include "app/RuntimeSettings.h"

#include "app/CachePath.h"

void FillRuntimeSettings(CefSettings& settings) {
  settings.multi_threaded_message_loop = 1;
  settings.cache_path = GetCachePath();
  settings.locale = kRuntimeLocale;
}
