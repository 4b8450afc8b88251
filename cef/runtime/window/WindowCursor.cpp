/*
 * Keeps the page's cursor value, its source and the pointer's place, and picks a cursor handle
 * from them. A new report, a pointer move while images are listed, and the callback given to
 * m_images all lead to Choose, which takes the first usable image or falls back to the keyword.
 */
#include "cef/runtime/window/WindowCursor.h"

WindowCursor::WindowCursor(IsolatedWorld& world)
    : m_images(world, [this] { Choose(); }), m_hCursor(LoadCursorW(nullptr, IDC_ARROW)) {
  m_value.keyword = "auto";
}

void WindowCursor::OnPageCursor(const PagePointer& pointer) {
  m_value = PageCursor::Parse(pointer.cssCursor);
  m_source = {pointer.sessionId, pointer.frameUrl};
  Choose();
}

void WindowCursor::OnMove(int x, int y) {
  m_pointer = {x, y};
  // Only a large image's place in the view depends on where the pointer is.
  if (!m_value.images.empty()) Choose();
}

double WindowCursor::Scale() const {
  const UINT dpi = m_hWnd ? GetDpiForWindow(m_hWnd) : 0;
  return dpi > 0 ? static_cast<double>(dpi) / USER_DEFAULT_SCREEN_DPI : 1.0;
}

void WindowCursor::Choose() {
  HCURSOR chosen = nullptr;
  bool found = false;
  const double scale = Scale();
  RECT client = {};
  if (m_hWnd) GetClientRect(m_hWnd, &client);
  for (const PageCursor::Image& image : m_value.images) {
    const CursorImages::Cursor* cursor = m_images.Find(image, scale, m_source);
    if (!cursor || !cursor->cursor) continue;
    // Pointer and client size are divided by the scale to match the image's units: at 1.5, x = 300
    // becomes 200.
    if (!PageCursor::Allowed(cursor->width, cursor->height, cursor->hotSpot, m_pointer.x / scale, m_pointer.y / scale,
                             client.right / scale, client.bottom / scale))
      continue;
    chosen = cursor->cursor;
    found = true;
    break;
  }
  if (!found) {
    LPCWSTR id = PageCursor::SystemCursorFor(m_value.keyword);
    chosen = id ? LoadCursorW(nullptr, id) : nullptr;
  }
  if (chosen == m_hCursor) return;
  m_hCursor = chosen;
  m_images.SetShown(chosen);
  if (!m_hWnd) return;
  POINT point;
  // WM_SETCURSOR comes with mouse input, so a change under a resting pointer is applied here, but
  // not while the pointer is over another window without capture.
  if (GetCapture() == m_hWnd || (GetCursorPos(&point) && WindowFromPoint(point) == m_hWnd)) SetCursor(m_hCursor);
}
