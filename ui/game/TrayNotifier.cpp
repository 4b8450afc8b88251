/*
 * Passes notification-area requests to the shell, or to a replacement function while one is set,
 * and returns its result.
 */
#include "ui/game/TrayNotifier.h"

namespace {
TrayNotifier::Function g_fnNotify = nullptr;
}  // namespace

BOOL TrayNotifier::Notify(DWORD dwMessage, NOTIFYICONDATAW* pData) {
  return g_fnNotify ? g_fnNotify(dwMessage, pData) : Shell_NotifyIconW(dwMessage, pData);
}

TrayNotifier::Function TrayNotifier::Replace(Function fn) {
  Function previous = g_fnNotify;
  g_fnNotify = fn;
  return previous;
}
