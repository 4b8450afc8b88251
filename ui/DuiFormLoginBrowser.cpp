#include "ui/DuiFormLoginBrowser.h"

#include "browser/SimpleHandler.h"
#include "ui/BrowserEmbedding.h"
#include "ui/LoginPageAddress.h"

namespace {
constexpr UINT kFollowFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
static_assert(kFollowFlags == 0x0015, "the pane moves without resizing, reordering or activating");
}  // namespace

CDuiFormLoginBrowser::CDuiFormLoginBrowser() : CXMLWnd(L"FormLoginBrowser.xml") {}

CDuiFormLoginBrowser::~CDuiFormLoginBrowser() {}

POINT CDuiFormLoginBrowser::PlaceFor(int x, int y) { return POINT{x + kOffsetX, y + kOffsetY}; }

void CDuiFormLoginBrowser::FollowParent(int x, int y) {
  const POINT place = PlaceFor(x, y);
  SetWindowPos(m_hWnd, nullptr, place.x, place.y, 0, 0, kFollowFlags);
}

// Inside the pane's Create: the browser is only requested here and announces itself to
// g_loginHandler later, on the runtime's thread; the pane keeps no hold on it.
void CDuiFormLoginBrowser::InitWindow() {
  BrowserEmbedding::CreateChildBrowser(m_hWnd, kBrowserBox, g_loginHandler, kLoginPageAddress);
}
