#pragma once
// Runtime interfaces that the program never implements: each keeps the runtime's
// default behaviour when a getter answers null.

#include "cef/CefBase.h"

class CefSchemeRegistrar : public virtual CefBase {};
class CefResourceBundleHandler : public virtual CefBase {};
class CefRenderProcessHandler : public virtual CefBase {};
class CefPrintHandler : public virtual CefBase {};
class CefListValue : public virtual CefBase {};
class CefProcessMessage : public virtual CefBase {};
class CefContextMenuHandler : public virtual CefBase {};
class CefDragHandler : public virtual CefBase {};
class CefFindHandler : public virtual CefBase {};
class CefFocusHandler : public virtual CefBase {};
class CefGeolocationHandler : public virtual CefBase {};
class CefJSDialogHandler : public virtual CefBase {};
class CefRequestContext : public virtual CefBase {};

enum CefProcessId { PID_BROWSER, PID_RENDERER };
