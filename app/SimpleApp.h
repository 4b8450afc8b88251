#pragma once
#include "cef/CefApp.h"
#include "cef/CefBrowserProcessHandler.h"

// The application object of every process: its command-line hook adds the switches
// the operator's pages are built for; everything else keeps the runtime's defaults.
class SimpleApp : public CefApp, public CefBrowserProcessHandler {
 public:
  static constexpr const wchar_t* kDisableWebSecurity = L"--disable-web-security";
  static constexpr const wchar_t* kEnableSystemFlash = L"--enable-system-flash";
  static constexpr const wchar_t* kEnableNpapi = L"--enable-npapi";

  SimpleApp() {}

  // Any thread, in every process, before the runtime reads its command line.
  void OnBeforeCommandLineProcessing(const CefString& process_type,
                                     CefRefPtr<CefCommandLine> command_line) override;
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }

 private:
  IMPLEMENT_REFCOUNTING(SimpleApp);
};
