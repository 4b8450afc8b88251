#include "ui/DuiFormLoginBrowser.h"

#include "browser/SimpleHandler.h"
#include "diagnostics/GuardedCall.h"
#include "ui/BrowserEmbedding.h"
#include "ui/LoginPageAddress.h"

namespace {
constexpr UINT kFollowFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
static_assert(kFollowFlags == 0x0015, "the pane moves without resizing, reordering or activating");
}  // namespace

CDuiFormLoginBrowser::CDuiFormLoginBrowser() : CXMLWnd(L"FormLoginBrowser.xml") {}

CDuiFormLoginBrowser::~CDuiFormLoginBrowser() {}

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
