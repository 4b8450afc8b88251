#pragma once
#include "cef/CefBase.h"
#include "cef/CefString.h"

// A request about to be sent, as the navigation watch sees it.
class CefRequest : public virtual CefBase {
 public:
  virtual CefString GetURL() = 0;
  virtual CefString GetMethod() = 0;
};
