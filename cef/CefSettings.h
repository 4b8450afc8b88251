/*
 * Plain data that the caller fills in and CefInitialize passes on to the runtime by const
 * reference.
 */
#pragma once
// The runtime's settings: every field starts zero or empty, with size set to the
// record's own size. Its strings are freed with it.

#include <cstddef>
#include <cstdint>

#include "cef/CefString.h"

typedef uint32_t cef_color_t;

// Values count up from 0, so VERBOSE is 1 and ERROR is 4; DISABLE stands apart at 99 and compares
// greater than each of them.
enum cef_log_severity_t {
  LOGSEVERITY_DEFAULT = 0,
  LOGSEVERITY_VERBOSE,
  LOGSEVERITY_INFO,
  LOGSEVERITY_WARNING,
  LOGSEVERITY_ERROR,
  LOGSEVERITY_DISABLE = 99
};

// The strings own their text, so a copied record shares nothing with the one it came from.
struct CefSettings {
  // sizeof follows the field list, so size can change when a field is added or removed.
  CefSettings() : size(sizeof(CefSettings)) {}

  size_t size;
  int single_process = 0;
  int no_sandbox = 0;
  CefString browser_subprocess_path;
  int multi_threaded_message_loop = 0;
  int windowless_rendering_enabled = 0;
  int command_line_args_disabled = 0;
  CefString cache_path;
  CefString user_data_path;
  int persist_session_cookies = 0;
  int persist_user_preferences = 0;
  CefString user_agent;
  CefString product_version;
  CefString locale;
  CefString log_file;
  cef_log_severity_t log_severity = LOGSEVERITY_DEFAULT;
  CefString javascript_flags;
  CefString resources_dir_path;
  CefString locales_dir_path;
  int pack_loading_disabled = 0;
  int remote_debugging_port = 0;
  int uncaught_exception_stack_size = 0;
  int context_safety_implementation = 0;
  int ignore_certificate_errors = 0;
  cef_color_t background_color = 0;
  CefString accept_language_list;
};
