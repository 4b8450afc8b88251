/*
 * Sets three runtime settings; GetSlotCachePath also creates the slot's folder.
 */
#include "app/RuntimeSettings.h"

#include "app/CachePath.h"

void FillRuntimeSettings(CefSettings& settings, int slot) {
  settings.multi_threaded_message_loop = 1;
  settings.cache_path = GetSlotCachePath(slot);
  settings.locale = kRuntimeLocale;
}
