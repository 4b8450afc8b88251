#pragma once
// A page's JavaScript dialog as a native modal dialog, built in memory. Run it on a
// thread of its own: it holds that thread in its modal loop until the user answers.

#include <windows.h>

#include <string>

#include "cef/runtime/window/JsDialog.h"

class JsDialogBox {
 public:
  // Control identifiers besides IDOK and IDCANCEL, for whoever needs to find them.
  static constexpr int kMessageId = 1001;
  static constexpr int kPromptId = 1002;
  static constexpr int kStopId = 1003;  // the check box that stops the page's dialogs

  enum class Answer { Accepted, Declined, Gone };

  // Shows the dialog owned by owner (a top-level window, or null) and waits for the user.
  // Gone when the dialog could not be shown or its owner was destroyed meanwhile. With
  // offerStop the dialog has a check box to stop the page's dialogs; stopFurther tells
  // whether it was ticked when the dialog was answered.
  static Answer Run(HWND owner, JsDialogType type, const std::wstring& message,
                    const std::wstring& defaultPrompt, bool offerStop, std::wstring& promptText,
                    bool& stopFurther);

 private:
  JsDialogBox(HWND owner, JsDialogType type, const std::wstring& message,
              const std::wstring& defaultPrompt, bool offerStop);
  ~JsDialogBox();
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void BuildControls();
  // The message font at m_dpi (the dialog's monitor's), kept if it cannot be made.
  void MakeFont();
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  int Scaled(int length) const;
  void ReadStopChoice();
  HWND AddControl(const wchar_t* windowClass, const std::wstring& text, DWORD style,
                  DWORD exStyle, int id, const RECT& rect);

  HWND m_hDialog = nullptr;
  HWND m_hOwner;
  JsDialogType m_type;
  std::wstring m_strMessage;
  std::wstring m_strPrompt;
  bool m_bOfferStop;
  bool m_bStopFurther = false;
  HFONT m_hFont = nullptr;
  UINT m_dpi = USER_DEFAULT_SCREEN_DPI;
};
