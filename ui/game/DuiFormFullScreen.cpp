/*
 * Keeps a small bar at the top of the screen, sliding it up by timer and down by mouse. Slide()
 * makes these moves and records the offset, so that OnScaleChanged() can repeat the last one at
 * the new scale. A click or Escape only posts to the parent window, so SetParentWnd() has to come
 * first.
 */
#include "ui/game/DuiFormFullScreen.h"

#include "diagnostics/GuardedCall.h"
#include "ui/ControlNames.h"
#include "ui/UiMessages.h"

static_assert(CDuiFormFullScreen::kWindowStyle == 0x96CF0000, "the overlay's style");
static_assert(CDuiFormFullScreen::kWindowExStyle == 0x00000180, "the overlay's extended style");
static_assert(CDuiFormFullScreen::kHiddenOffset == -33, "only the bottom row stays on the screen");

namespace {
// Over everything, shown, and never taking activation from the game.
constexpr UINT kSlideFlags = SWP_SHOWWINDOW | SWP_NOACTIVATE;
}  // namespace

CDuiFormFullScreen::CDuiFormFullScreen() : CXMLWnd(L"FormFullScreen.xml") {}

CDuiFormFullScreen::~CDuiFormFullScreen() {}

// Hides the overlay three seconds after it was made.
void CDuiFormFullScreen::InitWindow() { SetTimer(m_hWnd, kHideTimerId, kHideDelayMs, nullptr); }

POINT CDuiFormFullScreen::FirstPosition(int screenWidth, const DuiLib::CDisplayScale& scale) {
  return POINT{screenWidth / 2 - scale.Scale(kWidth / 2), 0};
}

WindowBox CDuiFormFullScreen::SlideBox(const RECT& rcWork, int dy, const DuiLib::CDisplayScale& scale) {
  RECT rc{0, 0, scale.Scale(kWidth), scale.Scale(kHeight)};
  if (rc.right > rcWork.right) {
    const LONG shift = rc.right - rcWork.right;
    rc.left -= shift;
    rc.right -= shift;
  }
  // With a work area ending at 1920 and a scale of 100 %, dx is (1920 - 210) / 2 = 855, the x that
  // FirstPosition() gives too. A dy of -33 then leaves one of the 34 rows below y = 0.
  const int dx = (rcWork.right - (rc.right - rc.left)) / 2;
  return WindowBox{rc.left + dx, rc.top + scale.Scale(dy), rc.right - rc.left, rc.bottom - rc.top};
}

void CDuiFormFullScreen::Slide(int dy) {
  m_bSlid = true;
  m_nOffset = dy;
  RECT rcWork{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
  const WindowBox box = SlideBox(rcWork, dy, GetScale());
  SetWindowPos(m_hWnd, HWND_TOPMOST, box.x, box.y, box.width, box.height, kSlideFlags);
  // Never activated: the game's page keeps the keys.
  ShowWindow(true, false);
  UpdateWindow(m_hWnd);
}

void CDuiFormFullScreen::OnScaleChanged() {
  RunGuarded(L"CDuiFormFullScreen::OnScaleChanged", [&] {
    if (m_bSlid) {
      Slide(m_nOffset);
    } else {
      const POINT first = FirstPosition(GetSystemMetrics(SM_CXSCREEN), GetScale());
      // Not slid yet, so only the position changes; the size stays as it is.
      SetWindowPos(m_hWnd, nullptr, first.x, first.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  });
}

void CDuiFormFullScreen::OnKeyDown(UINT vk) {
  if (vk == VK_ESCAPE) ::PostMessageW(m_hParentWnd, UM_EXIT_FULLSCREEN, 0, 0);
}

bool CDuiFormFullScreen::OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  (void)wParam, (void)lParam;
  if (uMsg != WM_MOUSEACTIVATE) return false;
  // The click still reaches the button; only the activation is refused.
  lRes = MA_NOACTIVATE;
  return true;
}

void CDuiFormFullScreen::OnTimer(UINT_PTR) {
  RunGuarded(L"CDuiFormFullScreen::OnTimer", [&] {
    // Each start runs once: the mouse starts it again when it reveals the overlay.
    KillTimer(m_hWnd, kHideTimerId);
    Slide(kHiddenOffset);
    m_bShown = false;
  });
}

// Moves over a revealed overlay do not extend its three seconds.
void CDuiFormFullScreen::OnMouseMove(POINT) {
  // The flag starts false, so a move during the first three seconds also slides the overlay, to
  // -1, and restarts the running timer under the same id.
  if (m_bShown) return;
  RunGuarded(L"CDuiFormFullScreen::OnMouseMove", [&] {
    Slide(kRevealedOffset);
    m_bShown = true;
    SetTimer(m_hWnd, kHideTimerId, kHideDelayMs, nullptr);
  });
}

void CDuiFormFullScreen::OnClick(DuiLib::TNotifyUI& msg) {
  RunGuarded(L"CDuiFormFullScreen::OnClick", [&] {
    // Posted, not sent: the parent destroys this overlay on leaving full screen, which must not
    // happen while this handler is still running.
    if (msg.pSender && msg.pSender->GetName() == ControlNames::kFullScreenButton) {
      ::PostMessageW(m_hParentWnd, UM_EXIT_FULLSCREEN, 0, 0);
    }
  });
  WindowImplBase::OnClick(msg);
}
