/*
 * Fills in the window description and settings of a child browser and passes them to the runtime
 * with the client and address. The two Make functions only build values, so they can be called
 * without starting a browser.
 */
#include "ui/BrowserEmbedding.h"

#include "cef/CefBrowserHost.h"
#include "cef/CefString.h"

namespace BrowserEmbedding {

CefWindowInfo MakeWindowInfo(HWND hParent, const WindowBox& box) {
  CefWindowInfo info;
  info.style = kChildStyle;
  info.x = box.x;
  info.y = box.y;
  info.width = box.width;
  info.height = box.height;
  // Needed by WS_CHILD in the style: Windows makes no child window without a parent.
  info.parent_window = hParent;
  return info;
}

CefBrowserSettings MakeSettings() {
  CefBrowserSettings settings;
  settings.file_access_from_file_urls = STATE_ENABLED;
  settings.local_storage = STATE_ENABLED;
  return settings;
}

void CreateChildBrowser(HWND hParent, const WindowBox& box, CefRefPtr<CefClient> client,
                        const std::wstring& url) {
  const CefWindowInfo info = MakeWindowInfo(hParent, box);
  const CefBrowserSettings settings = MakeSettings();
  // The global request context: no context of the program's own.
  CefBrowserHost::CreateBrowser(info, client, CefString(url), settings, nullptr);
}

}  // namespace BrowserEmbedding
