/*
 * Finds the game windows of other processes without a shared list: each is tagged with a window
 * property, and Tell() posts a registered message to the tagged top-level windows. The receiver
 * recognises it by Message() and reads wParam through CommandOf(). A window hears nothing from
 * Tell() before Join() or after Leave().
 */
#include "ui/game/BossKeyPeers.h"

#include <vector>

namespace {
constexpr const wchar_t* kPeerProperty = L"Varnholt.GameWindow";
constexpr const wchar_t* kMessageName = L"Varnholt.BossKey";

struct Collected {
  HWND hSelf;
  std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND hWnd, LPARAM lParam) {
  Collected* collected = reinterpret_cast<Collected*>(lParam);
  if (hWnd != collected->hSelf && GetPropW(hWnd, kPeerProperty)) collected->found.push_back(hWnd);
  return TRUE;
}
}  // namespace

void BossKeyPeers::Join(HWND hGameWnd) {
  // The value only has to be non-null, since GetPropW returns null for a window without the
  // property.
  SetPropW(hGameWnd, kPeerProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(1)));
}

void BossKeyPeers::Leave(HWND hGameWnd) { RemovePropW(hGameWnd, kPeerProperty); }

void BossKeyPeers::Tell(BossKeyCommand command, HWND hSelf) {
  const UINT uMsg = Message();
  if (uMsg == 0 || command == BossKeyCommand::None) return;
  Collected collected{hSelf, {}};
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&collected));
  for (HWND hPeer : collected.found) PostMessageW(hPeer, uMsg, static_cast<WPARAM>(command), 0);
}

UINT BossKeyPeers::Message() {
  // Registering the same string gives the same number in every process of the session.
  static const UINT uMsg = RegisterWindowMessageW(kMessageName);
  return uMsg;
}

BossKeyCommand BossKeyPeers::CommandOf(WPARAM wParam) {
  // Any program can post the message: only the commands themselves count.
  for (BossKeyCommand command :
       {BossKeyCommand::HideAll, BossKeyCommand::ShowAll, BossKeyCommand::LeaveFullScreen}) {
    if (wParam == static_cast<WPARAM>(command)) return command;
  }
  return BossKeyCommand::None;
}
