#pragma once
#include "cef/CefBase.h"
#include "cef/CefCommandLine.h"
#include "cef/CefOtherHandlers.h"
#include "cef/CefRefPtr.h"

// Browser-process callbacks; every default does nothing.
class CefBrowserProcessHandler : public virtual CefBase {
 public:
  // On the runtime's UI thread, once the runtime is up.
  virtual void OnContextInitialized() {}
  virtual void OnBeforeChildProcessLaunch(CefRefPtr<CefCommandLine> command_line) { (void)command_line; }
  virtual void OnRenderProcessThreadCreated(CefRefPtr<CefListValue> extra_info) { (void)extra_info; }
  virtual CefRefPtr<CefPrintHandler> GetPrintHandler() { return nullptr; }
};
