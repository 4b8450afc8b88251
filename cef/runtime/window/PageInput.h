#pragma once
// The user's input on a page's window sent to the page: the mouse, the wheel, keys and
// characters, with the editing shortcuts' clipboard steps and the edit menu's commands.
// Reads what the translators need of the system (keyboard state, metrics, the clipboard)
// and sends what they give. Used by its window's procedure, on the window's thread.

#include <windows.h>

#include <optional>
#include <vector>

#include "cef/runtime/base/LifeToken.h"
#include "cef/runtime/window/ClipboardShortcuts.h"
#include "cef/runtime/window/EditMenu.h"
#include "cef/runtime/window/InputTranslator.h"
#include "cef/runtime/window/IsolatedWorld.h"
#include "cef/runtime/window/PageChannel.h"

class PageInput {
 public:
  // world: where the selection is read. Answers that come once windowLife has ended are
  // dropped.
  PageInput(IsolatedWorld& world, const LifeToken& windowLife);

  // From WM_NCCREATE to WM_NCDESTROY; null outside.
  void SetWindow(HWND hwnd) { m_hWnd = hwnd; }
  // Null: nothing more is sent.
  void SetChannel(PageChannel* channel) {
    m_pChannel = channel;
    if (!channel) m_nHolds = 0, m_held.clear();
  }

  // WM_MOUSEMOVE and the button messages, as the window got them.
  void OnMouse(UINT message, WPARAM wParam, LPARAM lParam);
  void OnMouseLeave();
  // WM_MOUSEWHEEL, WM_MOUSEHWHEEL.
  void OnWheel(UINT message, WPARAM wParam);
  // WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP.
  void OnKey(UINT message, WPARAM wParam, LPARAM lParam);
  // WM_CHAR, WM_SYSCHAR.
  void OnChar(UINT message, WPARAM wParam);
  // An item the player chose from the edit menu.
  void RunEditCommand(EditMenu::Item item);

  static bool IsMouseButtonMessage(UINT message);

 private:
  void Run(const ClipboardShortcuts::Step& step);
  // Puts the page's selection on the clipboard; then sends then, if given.
  void CopySelection(const std::optional<InputTranslator::Command>& then);
  // Puts the clipboard's text in the page as the engine's paste (the page's paste event
  // gets it); key: the shortcut's key-down, or none from the edit menu.
  void Paste(const std::optional<InputTranslator::Command>& key);
  // Held while a paste waits for the engine's clipboard, so that the page's input keeps
  // its order.
  void Send(const InputTranslator::Command& command);
  void SendNow(const InputTranslator::Command& command);
  void EndHold();

  IsolatedWorld& m_world;
  const LifeToken& m_windowLife;
  HWND m_hWnd = nullptr;
  PageChannel* m_pChannel = nullptr;
  InputTranslator m_translator;
  bool m_bTrackingLeave = false;
  int m_nHolds = 0;  // pastes waiting
  std::vector<InputTranslator::Command> m_held;
};
