#pragma once
// A page's JavaScript dialog as a native modal dialog, built in memory. Run it on a
// thread of its own: it holds that thread in its modal loop until the user answers.

#include <windows.h>

#include <string>

#include "cef/runtime/JsDialog.h"

class JsDialogBox {
 public:
  // Control identifiers besides IDOK and IDCANCEL, for whoever needs to find them.
  static constexpr int kMessageId = 1001;
  static constexpr int kPromptId = 1002;

  enum class Answer { Accepted, Declined, Gone };

  // Shows the dialog owned by owner (a top-level window, or null) and waits for the user.
  // Gone when the dialog could not be shown or its owner was destroyed meanwhile.
  static Answer Run(HWND owner, JsDialogType type, const std::wstring& message,
                    const std::wstring& defaultPrompt, std::wstring& promptText);

 private:
  JsDialogBox(HWND owner, JsDialogType type, const std::wstring& message,
              const std::wstring& defaultPrompt);
  ~JsDialogBox();
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void BuildControls();
  HWND AddControl(const wchar_t* windowClass, const std::wstring& text, DWORD style,
                  DWORD exStyle, int id, const RECT& rect);

  HWND m_hDialog = nullptr;
  HWND m_hOwner;
  JsDialogType m_type;
  std::wstring m_strMessage;
  std::wstring m_strPrompt;
  HFONT m_hFont = nullptr;
};
