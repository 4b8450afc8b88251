// What SimpleHandler's load errors and refused pop-ups leave in the support log, through
// the same path as in the program: DebugOutput's sink feeding a SupportLog.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "browser/SimpleHandler.h"
#include "diagnostics/DebugOutput.h"
#include "diagnostics/SupportLog.h"
#include "tests/browser/BrowserReference.h"
#include "tests/browser/FakeFrame.h"
#include "tests/browser/OtherThread.h"
#include "TextFile.h"

namespace {

void ToLog(const wchar_t* line, void* log) { static_cast<SupportLog*>(log)->Write(line); }

}  // namespace

TEST(SimpleHandlerLogTest, LoadErrorsAndRefusedPopupsAreLoggedWithoutWhatTheirAddressesCarry) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring path = std::wstring(temp) + L"varnholt-handler-log-" +
                            std::to_wstring(GetCurrentProcessId()) + L".log";
  DeleteFileW(path.c_str());
  {
    SupportLog log(path);
    DebugOutput::SetSink(&ToLog, &log);
    CefRefPtr<SimpleHandler> handler(new SimpleHandler);
    CefRefPtr<FakeFrame> frame(new FakeFrame);
    CefRefPtr<CefBrowser> browser(new BrowserReference(1, nullptr, frame.get()));
    ASSERT_TRUE(RunOnOtherThread([&] {
      handler->OnLoadError(browser, frame.get(), static_cast<cef_errorcode_t>(-105),
                           L"net::ERR_NAME_NOT_RESOLVED",
                           L"https://player:pw@h.example/vrhd/game/?client=2&ticket=T0PSECRET#s");
      CefWindowInfo windowInfo;
      CefBrowserSettings settings;
      CefRefPtr<CefClient> client;
      bool noJavascriptAccess = false;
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
  EXPECT_NE(text.find("pop-up not opened, not a web address: javascript:\xE2\x80\xA6\r\n"), std::string::npos)
      << text;
  for (const char* secret : {"T0PSECRET", "client=2", "player", "pw@", "cookie"})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in\n" << text;
}
