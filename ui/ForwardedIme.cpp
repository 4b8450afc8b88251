#include "ui/ForwardedIme.h"

#include <imm.h>

#include <string>
#include <vector>

namespace {

std::wstring CompositionString(HIMC hContext, DWORD dwWhich) {
  LONG bytes = ImmGetCompositionStringW(hContext, dwWhich, nullptr, 0);
  if (bytes <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(bytes) / sizeof(wchar_t), L'\0');
  bytes = ImmGetCompositionStringW(hContext, dwWhich, &text[0], static_cast<DWORD>(bytes));
  text.resize(bytes > 0 ? static_cast<size_t>(bytes) / sizeof(wchar_t) : 0);
  return text;
}

}  // namespace

bool ForwardedIme::OnMessage(HWND hWnd, CefRefPtr<CefBrowserHost> host, UINT uMsg, WPARAM wParam, LPARAM lParam,
                             LRESULT& lRes) {
  if (!host) return false;
  lRes = 0;
  switch (uMsg) {
    case WM_IME_SETCONTEXT:
      // The page shows the composition; the input method still shows its candidates.
      lRes = DefWindowProcW(hWnd, uMsg, wParam, lParam & ~static_cast<LPARAM>(ISC_SHOWUICOMPOSITIONWINDOW));
      return true;
    case WM_IME_STARTCOMPOSITION:
      return true;
    case WM_IME_COMPOSITION: {
      HIMC hContext = ImmGetContext(hWnd);
      if (!hContext) return true;
      // The result first: a message may end one composition and start the next. An
      // emptied composition waits for the result or the end that follows it.
      if (lParam & GCS_RESULTSTR) {
        host->ImeCommitText(CompositionString(hContext, GCS_RESULTSTR), CefRange(UINT32_MAX, UINT32_MAX), 0);
        m_bComposing = false;
      }
      if (lParam & GCS_COMPSTR) {
        const std::wstring text = CompositionString(hContext, GCS_COMPSTR);
        if (!text.empty()) {
          LONG cursor = (lParam & GCS_CURSORPOS) ? ImmGetCompositionStringW(hContext, GCS_CURSORPOS, nullptr, 0)
                                                  : static_cast<LONG>(text.size());
          if (cursor < 0 || cursor > static_cast<LONG>(text.size())) cursor = static_cast<LONG>(text.size());
          host->ImeSetComposition(text, std::vector<CefCompositionUnderline>(), CefRange(UINT32_MAX, UINT32_MAX),
                                  CefRange(static_cast<uint32_t>(cursor), static_cast<uint32_t>(cursor)));
          m_bComposing = true;
        }
      }
      ImmReleaseContext(hWnd, hContext);
      return true;
    }
    case WM_IME_ENDCOMPOSITION:
      if (m_bComposing) host->ImeCancelComposition();
      m_bComposing = false;
      return true;
    case WM_IME_CHAR:
      // Results came with WM_IME_COMPOSITION; the characters would type them again.
      return true;
    default:
      return false;
  }
}

void ForwardedIme::OnFocusLost(HWND hWnd, CefRefPtr<CefBrowserHost> host) {
  if (!m_bComposing) return;
  m_bComposing = false;
  if (HIMC hContext = ImmGetContext(hWnd)) {
    ImmNotifyIME(hContext, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    ImmReleaseContext(hWnd, hContext);
  }
  if (host) host->ImeCancelComposition();
}

void ForwardedIme::PlaceAt(HWND hWnd, HWND hBrowser, const RECT& caret) {
  // From the browser's pixels to the composing window's: both are on the screen.
  POINT corners[2] = {{caret.left, caret.top}, {caret.right, caret.bottom}};
  MapWindowPoints(hBrowser, hWnd, corners, 2);
  HIMC hContext = ImmGetContext(hWnd);
  if (!hContext) return;
  COMPOSITIONFORM composition = {};
  composition.dwStyle = CFS_POINT;
  composition.ptCurrentPos = corners[0];
  CANDIDATEFORM candidates = {};
  candidates.dwIndex = 0;
  candidates.dwStyle = CFS_CANDIDATEPOS;
  candidates.ptCurrentPos = {corners[0].x, corners[1].y};  // below the caret, as in the page's own window
  ImmSetCompositionWindow(hContext, &composition);
  ImmSetCandidateWindow(hContext, &candidates);
  ImmReleaseContext(hWnd, hContext);
}
