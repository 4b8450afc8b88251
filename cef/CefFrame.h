#pragma once
// windows.h first, always: it renames LoadString, and every user must see one name.
#include <windows.h>

#include <cstdint>

#include "cef/CefBase.h"
#include "cef/CefRefPtr.h"
#include "cef/CefString.h"

class CefBrowser;

// A frame of a browser's page. Calls from any thread hand the work to the runtime's
// UI thread and return at once.
class CefFrame : public virtual CefBase {
 public:
  virtual bool IsValid() = 0;
  virtual void LoadURL(const CefString& url) = 0;
  // Shows the given document standing at url, without any request to url and
  // without asking the navigation watch.
  virtual void LoadString(const CefString& string_val, const CefString& url) = 0;
  virtual void ExecuteJavaScript(const CefString& code, const CefString& script_url,
                                 int start_line) = 0;
  virtual bool IsMain() = 0;
  virtual bool IsFocused() = 0;
  virtual CefString GetName() = 0;
  virtual int64_t GetIdentifier() = 0;
  virtual CefRefPtr<CefFrame> GetParent() = 0;
  virtual CefString GetURL() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
};
