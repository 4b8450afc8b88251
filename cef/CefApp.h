#pragma once
#include "cef/CefBase.h"
#include "cef/CefBrowserProcessHandler.h"
#include "cef/CefCommandLine.h"
#include "cef/CefOtherHandlers.h"
#include "cef/CefRefPtr.h"
#include "cef/CefString.h"

// The application object handed to the runtime in every process.
class CefApp : public virtual CefBase {
 public:
  // Before the runtime reads its command line, in every process; process_type is
  // empty in the main process.
  virtual void OnBeforeCommandLineProcessing(const CefString& process_type,
                                             CefRefPtr<CefCommandLine> command_line) {
    (void)process_type;
    (void)command_line;
  }
  virtual void OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> registrar) { (void)registrar; }
  virtual CefRefPtr<CefResourceBundleHandler> GetResourceBundleHandler() { return nullptr; }
  virtual CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() { return nullptr; }
  virtual CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() { return nullptr; }
};
