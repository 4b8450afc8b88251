// The names downloads are offered under: never a path, a device, a hidden or trailing-dot
// name, and never longer than Windows takes comfortably.
#include "cef/runtime/page/DownloadFileName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DownloadFileNameTest, SuggestedNamesBecomePlainWindowsFileNames) {
  struct Row {
    const char* what;
    std::wstring suggested;
    std::wstring expected;
  };
  // With its extension this name is 304 characters, which has to stay above kMaxLength or the last
  // row would no longer exercise the cut.
  const std::wstring longStem(300, L'a');
  // Each refused character turns into one underscore, so a tab and \x01 give two. The literal is
  // split after \x01 because the c of .txt's stem would otherwise be read as another hex digit. In
  // the last row the 4 is the length of ".zip": the stem gives way and the whole name comes out at
  // exactly kMaxLength.
  const Row rows[] = {
      {"a plain name is kept", L"report 2027.txt", L"report 2027.txt"},
      {"Chinese is kept", L"\x793C\x5305.zip", L"\x793C\x5305.zip"},
      {"a Unix path gives its last part", L"../../etc/passwd", L"passwd"},
      {"a Windows path gives its last part", L"C:\\Windows\\System32\\evil.dll", L"evil.dll"},
      {"characters Windows refuses", L"a<b>c:d\"e|f?g*h.txt", L"a_b_c_d_e_f_g_h.txt"},
      {"control characters", L"a\tb\x01" L"c.txt", L"a_b_c.txt"},
      {"trailing dots and spaces go", L"setup.exe. . ", L"setup.exe"},
      {"leading dots and spaces go", L" ..hidden", L"hidden"},
      {"a device name", L"CON", L"_CON"},
      {"a device name with an extension", L"nul.txt", L"_nul.txt"},
      {"a device name in any case, with a number", L"Com1.log", L"_Com1.log"},
      {"LPT9", L"lpt9", L"_lpt9"},
      {"COM0 is no device", L"com0.txt", L"com0.txt"},
      {"a name only like a device", L"console.txt", L"console.txt"},
      {"nothing left", L"...", L"download"},
      {"empty", L"", L"download"},
      {"a path ending in a slash", L"folder/", L"download"},
      {"too long: cut, extension kept", longStem + L".zip", std::wstring(DownloadFileName::kMaxLength - 4, L'a') + L".zip"},
  };
  for (const Row& row : rows) {
    // Names the row in a failure message; EXPECT_EQ lets the remaining rows run after one fails.
    SCOPED_TRACE(row.what);
    EXPECT_EQ(DownloadFileName::Sanitise(row.suggested), row.expected);
  }
}

}  // namespace
