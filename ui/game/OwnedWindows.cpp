/*
 * Hides the visible windows that a given window owns and later shows the remembered ones,
 * gathering the handles before it changes any of them.
 */
#include "ui/game/OwnedWindows.h"

#include <commctrl.h>

#include <cwchar>

namespace {

struct TSearch {
  HWND hOwner;
  std::vector<HWND>* pFound;
};

bool IsToolTip(HWND hWnd) {
  wchar_t name[64] = {};
  GetClassNameW(hWnd, name, 64);
  return _wcsicmp(name, TOOLTIPS_CLASSW) == 0;
}

BOOL CALLBACK Collect(HWND hWnd, LPARAM lParam) {
  auto* search = reinterpret_cast<TSearch*>(lParam);
  // Windows already hidden are skipped, so ShowAll does not reveal them later. Returning TRUE
  // keeps the enumeration going.
  if (GetWindow(hWnd, GW_OWNER) == search->hOwner && IsWindowVisible(hWnd)) search->pFound->push_back(hWnd);
  return TRUE;
}

}  // namespace

void OwnedWindows::HideAll(HWND hOwner) {
  std::vector<HWND> found;
  TSearch search{hOwner, &found};
  EnumWindows(&Collect, reinterpret_cast<LPARAM>(&search));
  for (HWND hWnd : found) {
    // A dialog's thread may be waiting on this one: never wait for it.
    ShowWindowAsync(hWnd, SW_HIDE);
    // Repeated calls add to the list until ShowAll empties it.
    if (!IsToolTip(hWnd)) m_hidden.push_back(hWnd);
  }
}

void OwnedWindows::ShowAll() {
  for (HWND hWnd : m_hidden) {
    if (IsWindow(hWnd)) ShowWindowAsync(hWnd, SW_SHOWNA);
  }
  m_hidden.clear();
}
