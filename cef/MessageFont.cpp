#include "cef/MessageFont.h"

namespace {

typedef BOOL(WINAPI* SystemParametersInfoForDpiFn)(UINT, UINT, PVOID, UINT, UINT);
typedef UINT(WINAPI* GetDpiForWindowFn)(HWND);
typedef UINT(WINAPI* GetDpiForSystemFn)();

// Windows before 10 1607, and some Wine builds, lack these: they are looked up, not linked.
template <typename Fn>
Fn User32Function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

bool SystemMetrics(NONCLIENTMETRICSW& metrics) {
  metrics = NONCLIENTMETRICSW{};
  metrics.cbSize = sizeof(metrics);
  return SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0) != FALSE;
}

LOGFONTW DefaultFont() {
  LOGFONTW font = {};
  font.lfHeight = -12;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(font.lfFaceName, L"MS Shell Dlg", LF_FACESIZE);
  return font;
}

}  // namespace

UINT MessageFont::SystemDpi() {
  static const GetDpiForSystemFn forSystem = User32Function<GetDpiForSystemFn>("GetDpiForSystem");
  if (forSystem) {
    const UINT dpi = forSystem();
    if (dpi > 0) return dpi;
  }
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

UINT MessageFont::DpiOf(HWND window) {
  if (!window) return USER_DEFAULT_SCREEN_DPI;
  static const GetDpiForWindowFn forWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
  const UINT dpi = forWindow ? forWindow(window) : 0;
  return dpi > 0 ? dpi : SystemDpi();
}

UINT MessageFont::DpiOfMessage(WPARAM wParam) {
  const UINT dpi = HIWORD(wParam);
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

int MessageFont::Scale(int length, UINT dpi) {
  return MulDiv(length, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

LOGFONTW MessageFont::Scaled(LOGFONTW font, UINT fromDpi, UINT toDpi) {
  if (fromDpi == 0 || fromDpi == toDpi) return font;
  font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(toDpi), static_cast<int>(fromDpi));
  font.lfWidth = MulDiv(font.lfWidth, static_cast<int>(toDpi), static_cast<int>(fromDpi));
  return font;
}

LOGFONTW MessageFont::At(UINT dpi) {
  if (dpi == 0) dpi = USER_DEFAULT_SCREEN_DPI;
  static const SystemParametersInfoForDpiFn forDpi =
      User32Function<SystemParametersInfoForDpiFn>("SystemParametersInfoForDpi");
  if (forDpi) {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    if (forDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi) && metrics.lfMessageFont.lfHeight != 0)
      return metrics.lfMessageFont;
  }
  // The system's metrics are at the system's dpi (the primary monitor's).
  NONCLIENTMETRICSW metrics;
  if (!SystemMetrics(metrics)) return Scaled(DefaultFont(), USER_DEFAULT_SCREEN_DPI, dpi);
  return Scaled(metrics.lfMessageFont, SystemDpi(), dpi);
}

LOGFONTW MessageFont::AtPoints(UINT dpi, int points) {
  LOGFONTW font = At(dpi);
  font.lfHeight = -MulDiv(points, static_cast<int>(dpi ? dpi : USER_DEFAULT_SCREEN_DPI), 72);
  font.lfWidth = 0;
  return font;
}
