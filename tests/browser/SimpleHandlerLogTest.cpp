// What SimpleHandler's load errors and refused pop-ups leave in the support log, through
// the same path as in the program: DebugOutput's sink feeding a SupportLog.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "browser/PopupOpener.h"
#include "browser/SimpleHandler.h"
#include "diagnostics/DebugOutput.h"
#include "diagnostics/SupportLog.h"
#include "tests/browser/BrowserReference.h"
#include "tests/browser/FakeFrame.h"
#include "tests/browser/OtherThread.h"
#include "TextFile.h"

namespace {

// The sink is a plain function with a context pointer, so the log travels as void* and is cast
// back to the type given to SetSink.
void ToLog(const wchar_t* line, void* log) { static_cast<SupportLog*>(log)->Write(line); }

// A missing file counts as 0 bytes, so a log that was never rotated and an empty one look alike to
// the caller.
uint64_t SizeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  // Widened before the shift; shifting a 32-bit value by 32 is undefined.
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

TEST(SimpleHandlerLogTest, LoadErrorsAndRefusedPopupsAreLoggedWithoutWhatTheirAddressesCarry) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // The process id keeps test processes running side by side out of each other's file.
  const std::wstring path = std::wstring(temp) + L"varnholt-handler-log-" +
                            std::to_wstring(GetCurrentProcessId()) + L".log";
  // A file left by an earlier process with the same id could satisfy or break the searches below.
  DeleteFileW(path.c_str());
  {
    SupportLog log(path);
    // The sink holds a bare pointer to log, so it is cleared before the scope ends and log is
    // destroyed.
    DebugOutput::SetSink(&ToLog, &log);
    CefRefPtr<SimpleHandler> handler(new SimpleHandler);
    CefRefPtr<FakeFrame> frame(new FakeFrame);
    CefRefPtr<CefBrowser> browser(new BrowserReference(1, nullptr, frame.get()));
    ASSERT_TRUE(RunOnOtherThread([&] {
      // The address carries a user name, password, query and fragment; only scheme, host and path
      // may come out in the log.
      handler->OnLoadError(browser, frame.get(), static_cast<cef_errorcode_t>(-105),
                           L"net::ERR_NAME_NOT_RESOLVED",
                           L"https://player:pw@h.example/vrhd/game/?client=2&ticket=T0PSECRET#s");
      CefWindowInfo windowInfo;
      CefBrowserSettings settings;
      CefRefPtr<CefClient> client;
      bool noJavascriptAccess = false;
      // Passed as a user's gesture, so the refusal can only be for the kind of address.
      handler->OnBeforePopup(browser, frame.get(), L"javascript:fetch('/?c='+document.cookie)", L"_blank",
                             WOD_NEW_POPUP, true, CefPopupFeatures(), windowInfo, client, settings,
                             &noJavascriptAccess);
    }));
    DebugOutput::SetSink(nullptr, nullptr);
  }
  const std::string text = TextFile::ReadAll(path);
  EXPECT_NE(text.find("Varnholt: load error -105 net::ERR_NAME_NOT_RESOLVED: https://h.example/vrhd/game/\r\n"),
            std::string::npos)
      << text;
  // The bytes are the UTF-8 ellipsis: past the scheme, nothing of a script address is kept.
  EXPECT_NE(text.find("pop-up not opened, not a web address: javascript:\xE2\x80\xA6\r\n"), std::string::npos)
      << text;
  // Together these cover the query, the user name and password, and the script's own text.
  for (const char* secret : {"T0PSECRET", "client=2", "player", "pw@", "cookie"})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in\n" << text;
}

TEST(SimpleHandlerLogTest, FortyRefusedPopupsWithHundredKilobyteAddressesCostTheLogAFewKilobytes) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring path = std::wstring(temp) + L"varnholt-handler-flood-" +
                            std::to_wstring(GetCurrentProcessId()) + L".log";
  DeleteFileW(path.c_str());
  // The size of the rotated file is checked below, so an old one must not be there.
  DeleteFileW(SupportLog::PreviousPath(path).c_str());
  std::wstring url = L"https://h.example/vrhd/login/?client=2";
  while (url.size() < 100 * 1024) url += L"&pad=0123456789";
  // The secrets come last, so a line that merely kept the tail of a long address would show them.
  url += L"&ticket=SECRET&pw=SECRET";
  {
    SupportLog log(path);
    // Written before the flood, so a rotation would carry it off into the previous file.
    log.Write(L"the player's history");
    DebugOutput::SetSink(&ToLog, &log);
    CefRefPtr<SimpleHandler> handler(new SimpleHandler);
    CefRefPtr<FakeFrame> frame(new FakeFrame);
    CefRefPtr<CefBrowser> browser(new BrowserReference(1, nullptr, frame.get()));
    // Without a click, as a login page may at load; and with the click it claims,
    // refused for the address's length.
    ASSERT_TRUE(RunOnOtherThread([&] {
      // Forty addresses of 100 KB would be about 4 MB if logged whole, against the 8 KB allowed
      // below. Even numbers come without a gesture, odd ones with it.
      for (int i = 0; i < 40; ++i) {
        CefWindowInfo windowInfo;
        CefBrowserSettings settings;
        CefRefPtr<CefClient> client;
        bool noJavascriptAccess = false;
        handler->OnBeforePopup(browser, frame.get(), url + std::to_wstring(i), L"_blank", WOD_NEW_POPUP, i % 2 == 1,
                               CefPopupFeatures(), windowInfo, client, settings, &noJavascriptAccess);
      }
    }));
    DebugOutput::SetSink(nullptr, nullptr);
  }
  const std::string text = TextFile::ReadAll(path);
  EXPECT_LT(SizeOf(path), 8u * 1024) << "the log grew by " << SizeOf(path) << " bytes";
  EXPECT_FALSE(SizeOf(SupportLog::PreviousPath(path)) > 0) << "the player's history was rotated away";
  EXPECT_NE(text.find("the player's history"), std::string::npos);
  // The scheme is a web one, but the address is over the length the opener accepts, which gets the
  // same reason.
  EXPECT_NE(text.find("pop-up not opened, not a web address: https://h.example/vrhd/login/\r\n"), std::string::npos)
      << text.substr(0, 2000);
  // One line each for the refusals at a reading pace, the rest counted.
  size_t lines = 0;
  // Searching on from at + 1 finds the next refusal instead of the same one again.
  for (size_t at = text.find("pop-up not opened"); at != std::string::npos; at = text.find("pop-up not opened", at + 1))
    ++lines;
  // Refusals with and without a gesture share one allowance of lines.
  EXPECT_EQ(lines, static_cast<size_t>(PopupOpener::kRefusalLineBurst));
  EXPECT_EQ(text.find("SECRET"), std::string::npos);
}
