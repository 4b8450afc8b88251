/*
 * Holds the options a browser is made with: a caller fills one in for
 * CefBrowserHost::CreateBrowser, and OnBeforePopup gets one by reference, so a client can alter it
 * there. Switchable options have three states instead of a bool, which keeps "not chosen" apart
 * from "off". A caller sets just the fields that should differ from the default.
 */
#pragma once
#include <cstddef>
#include <cstdint>

#include "cef/CefString.h"

enum cef_state_t { STATE_DEFAULT = 0, STATE_ENABLED, STATE_DISABLED };

// Per-browser settings; every field starts at the runtime's default.
struct CefBrowserSettings {
  CefBrowserSettings() : size(sizeof(CefBrowserSettings)) {}

  // Set from sizeof in the constructor, so it follows the struct when fields are added or removed.
  size_t size;
  int windowless_frame_rate = 0;
  CefString standard_font_family;
  CefString fixed_font_family;
  int default_font_size = 0;
  int minimum_font_size = 0;
  CefString default_encoding;
  cef_state_t remote_fonts = STATE_DEFAULT;
  cef_state_t javascript = STATE_DEFAULT;
  cef_state_t javascript_open_windows = STATE_DEFAULT;
  cef_state_t javascript_close_windows = STATE_DEFAULT;
  cef_state_t javascript_access_clipboard = STATE_DEFAULT;
  cef_state_t javascript_dom_paste = STATE_DEFAULT;
  cef_state_t caret_browsing = STATE_DEFAULT;
  cef_state_t plugins = STATE_DEFAULT;
  cef_state_t universal_access_from_file_urls = STATE_DEFAULT;
  cef_state_t file_access_from_file_urls = STATE_DEFAULT;
  cef_state_t web_security = STATE_DEFAULT;
  cef_state_t image_loading = STATE_DEFAULT;
  cef_state_t image_shrink_standalone_to_fit = STATE_DEFAULT;
  cef_state_t text_area_resize = STATE_DEFAULT;
  cef_state_t tab_to_links = STATE_DEFAULT;
  cef_state_t local_storage = STATE_DEFAULT;
  cef_state_t databases = STATE_DEFAULT;
  cef_state_t application_cache = STATE_DEFAULT;
  cef_state_t webgl = STATE_DEFAULT;
  uint32_t background_color = 0;
  CefString accept_language_list;
};
