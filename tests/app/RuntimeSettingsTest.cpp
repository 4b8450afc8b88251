/*
 * Passes one CefSettings through FillRuntimeSettings and compares it field by field with an
 * untouched one, so that an unintended change to a runtime option fails on the line of that field.
 * The three values the program sets are checked against what they must be, and the rest against
 * the defaults.
 */
#include <gtest/gtest.h>

#include "app/CachePath.h"
#include "app/RuntimeSettings.h"

// Every field but the program's three must stay at the runtime's default; a field
// added to the record must be added here too.
TEST(RuntimeSettings, HoldExactlyTheThreeNonDefaultValues) {
  CefSettings filled;
  FillRuntimeSettings(filled);
  const CefSettings d;

  EXPECT_EQ(filled.multi_threaded_message_loop, 1);
  EXPECT_EQ(filled.cache_path.ToWString(), GetCachePath());
  // The comparison above would also pass if both paths were empty, so emptiness is ruled out
  // separately.
  EXPECT_FALSE(filled.cache_path.empty());
  EXPECT_EQ(filled.locale.ToWString(), L"zh-CN");

  // The runtime reads size to learn which layout of the record it was given, so filling must leave
  // it intact.
  EXPECT_EQ(filled.size, sizeof(CefSettings));
  EXPECT_EQ(filled.single_process, d.single_process);
  EXPECT_EQ(filled.no_sandbox, d.no_sandbox);
  EXPECT_EQ(filled.browser_subprocess_path, d.browser_subprocess_path);
  EXPECT_EQ(filled.windowless_rendering_enabled, d.windowless_rendering_enabled);
  EXPECT_EQ(filled.command_line_args_disabled, d.command_line_args_disabled);
  EXPECT_EQ(filled.user_data_path, d.user_data_path);
  EXPECT_EQ(filled.persist_session_cookies, d.persist_session_cookies);
  EXPECT_EQ(filled.persist_user_preferences, d.persist_user_preferences);
  EXPECT_EQ(filled.user_agent, d.user_agent);
  EXPECT_EQ(filled.product_version, d.product_version);
  EXPECT_EQ(filled.log_file, d.log_file);
  EXPECT_EQ(filled.log_severity, d.log_severity);
  EXPECT_EQ(filled.javascript_flags, d.javascript_flags);
  EXPECT_EQ(filled.resources_dir_path, d.resources_dir_path);
  EXPECT_EQ(filled.locales_dir_path, d.locales_dir_path);
  EXPECT_EQ(filled.pack_loading_disabled, d.pack_loading_disabled);
  EXPECT_EQ(filled.remote_debugging_port, d.remote_debugging_port);
  EXPECT_EQ(filled.uncaught_exception_stack_size, d.uncaught_exception_stack_size);
  EXPECT_EQ(filled.context_safety_implementation, d.context_safety_implementation);
  EXPECT_EQ(filled.ignore_certificate_errors, d.ignore_certificate_errors);
  EXPECT_EQ(filled.background_color, d.background_color);
  EXPECT_EQ(filled.accept_language_list, d.accept_language_list);

  // Shows that the three expected values differ from the defaults; otherwise the checks at the top
  // would pass even if FillRuntimeSettings set nothing.
  EXPECT_EQ(d.multi_threaded_message_loop, 0);
  EXPECT_TRUE(d.cache_path.empty());
  EXPECT_TRUE(d.locale.empty());
}
