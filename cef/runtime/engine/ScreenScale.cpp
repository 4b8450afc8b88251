/*
 * Collects the effective dots per inch of the monitors and divides the highest by the unscaled
 * default of 96.
 */
#include "cef/runtime/engine/ScreenScale.h"

#include <shellscalingapi.h>

#include <algorithm>

namespace ScreenScale {

namespace {

BOOL CALLBACK OnMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  UINT dpiX = 0, dpiY = 0;
  if (SUCCEEDED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)))
    reinterpret_cast<std::vector<UINT>*>(data)->push_back(dpiX);
  return TRUE;
}

}  // namespace

double Highest() {
  std::vector<UINT> dpis;
  EnumDisplayMonitors(nullptr, nullptr, OnMonitor, reinterpret_cast<LPARAM>(&dpis));
  // No monitor gave a value: the system's own is used.
  if (dpis.empty()) dpis.push_back(GetDpiForSystem());
  return HighestOf(dpis);
}

double HighestOf(const std::vector<UINT>& dpis) {
  // Starting from the default keeps the result from going below 1: 120 and 192 give 192 / 96 = 2.
  UINT highest = USER_DEFAULT_SCREEN_DPI;
  for (UINT dpi : dpis) highest = std::max(highest, dpi);
  return static_cast<double>(highest) / USER_DEFAULT_SCREEN_DPI;
}

}  // namespace ScreenScale
