/*
 * Runs the pane beside the login window: it requests the login page's browser when it is built and
 * hands focus and keys to it afterwards. It looks the browser up through g_loginHandler at each
 * use, so focus and keys simply go nowhere until the browser exists. A refused popup arrives as
 * UM_POPUP_REFUSED; its address is fetched from the handler and shown in m_popupNotice, and a
 * click there goes back to the handler through the callback set in the constructor.
 */
#include "ui/DuiFormLoginBrowser.h"

#include "browser/CustomMessages.h"
#include "browser/SimpleHandler.h"
#include "cef/CefBrowserHost.h"
#include "diagnostics/GuardedCall.h"
#include "ui/BrowserEmbedding.h"
#include "ui/BrowserKeyRelay.h"
#include "ui/LoginPageAddress.h"

namespace {
// SWP_NOSIZE and SWP_NOZORDER make SetWindowPos ignore the zero size and the null window that
// FollowParent passes.
constexpr UINT kFollowFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
static_assert(kFollowFlags == 0x0015, "the pane moves without resizing, reordering or activating");
}  // namespace

namespace {
// Null without a handler or before its first browser, so callers test the result.
CefRefPtr<CefBrowserHost> LoginBrowserHost() {
  CefRefPtr<CefBrowser> browser = g_loginHandler ? g_loginHandler->GetFirstBrowser() : nullptr;
  return browser ? browser->GetHost() : nullptr;
}
}  // namespace

CDuiFormLoginBrowser::CDuiFormLoginBrowser()
    : CXMLWnd(L"FormLoginBrowser.xml"), m_popupNotice([](const std::wstring& url) {
        // The handler is looked up when the notice is clicked, not captured when the pane is made.
        if (g_loginHandler) g_loginHandler->OpenRefusedPopup(url);
      }) {}

CDuiFormLoginBrowser::~CDuiFormLoginBrowser() {}

// Only the offset is scaled, since x and y are already screen pixels: at 200 % a login window at
// (100, 50) puts the pane at (100 + 920, 50 + 590) = (1020, 640).
POINT CDuiFormLoginBrowser::PlaceFor(int x, int y, const DuiLib::CDisplayScale& scale) {
  return POINT{x + scale.Scale(kOffsetX), y + scale.Scale(kOffsetY)};
}

void CDuiFormLoginBrowser::FollowParent(int x, int y) {
  const POINT place = PlaceFor(x, y, GetScale());
  SetWindowPos(m_hWnd, nullptr, place.x, place.y, 0, 0, kFollowFlags);
}

// Inside the pane's Create: the browser is only requested here and announces itself to
// g_loginHandler later, on the runtime's thread; the pane keeps no hold on it.
void CDuiFormLoginBrowser::InitWindow() {
  // The login window calls SetScale before Create, so the box is already at the right scale here.
  BrowserEmbedding::CreateChildBrowser(m_hWnd, ScaledBox(kBrowserBox, GetScale()), g_loginHandler,
                                       kLoginPageAddress);
}

// The pane's one child window is its browser, once the runtime has made it.
void CDuiFormLoginBrowser::OnScaleChanged() {
  RunGuarded(L"CDuiFormLoginBrowser::OnScaleChanged", [&] {
    if (const HWND hBrowser = GetWindow(m_hWnd, GW_CHILD)) {
      const WindowBox box = ScaledBox(kBrowserBox, GetScale());
      MoveWindow(hBrowser, box.x, box.y, box.width, box.height, TRUE);
    }
  });
}

HWND CDuiFormLoginBrowser::LoginBrowserWindow() {
  CefRefPtr<CefBrowserHost> host = LoginBrowserHost();
  return host ? host->GetWindowHandle() : nullptr;
}

void CDuiFormLoginBrowser::GiveFocusToPage() {
  if (CefRefPtr<CefBrowserHost> host = LoginBrowserHost()) host->SetFocus(true);
}

bool CDuiFormLoginBrowser::OnMessage(UINT uMsg, WPARAM, LPARAM, LRESULT& lRes) {
  lRes = 0;
  switch (uMsg) {
    case WM_SETFOCUS:
      // The pane was activated (shown, or a click on it): its default handling goes on,
      // and the keys go on to the page.
      RunGuarded(L"CDuiFormLoginBrowser WM_SETFOCUS", [&] { GiveFocusToPage(); });
      return false;
    case UM_POPUP_REFUSED:
      RunGuarded(L"CDuiFormLoginBrowser UM_POPUP_REFUSED", [&] { ShowRefusedPopup(); });
      return true;
    default:
      return false;
  }
}

LRESULT CDuiFormLoginBrowser::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // The notice sees the message before the window base does, so a press takes it down before the
  // press is handled.
  RunGuarded(L"CDuiFormLoginBrowser notice", [&] { m_popupNotice.OnOwnerMessage(uMsg, wParam, lParam); });
  const LRESULT lRes = WindowImplBase::HandleMessage(uMsg, wParam, lParam);
  if (BrowserKeyRelay::IsRelayed(uMsg))
    RunGuarded(L"CDuiFormLoginBrowser key relay", [&] { BrowserKeyRelay::Relay(LoginBrowserWindow(), uMsg, wParam, lParam); });
  return lRes;
}

void CDuiFormLoginBrowser::OnLoginWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  m_popupNotice.OnOtherWindowMessage(uMsg, wParam, lParam);
}

void CDuiFormLoginBrowser::ShowRefusedPopup() {
  // The message carries no address. It is fetched before the visibility test, so one that arrives
  // while the pane is hidden is dropped here.
  const std::wstring url = g_loginHandler ? g_loginHandler->TakeRefusedPopup() : std::wstring();
  if (url.empty() || !IsWindowVisible(m_hWnd)) return;
  const WindowBox box = ScaledBox(kBrowserBox, GetScale());
  m_popupNotice.Show(m_hWnd, RECT{box.x, box.y, box.x + box.width, box.y + box.height}, url);
}
