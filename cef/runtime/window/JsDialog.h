#pragma once
// A page's JavaScript dialog shown as a native modal dialog.

#include <windows.h>

#include <functional>
#include <string>

enum class JsDialogType { Alert, Confirm, Prompt, BeforeUnload };

struct JsDialogAnswer {
  bool accepted = false;
  std::wstring promptText;  // empty unless a prompt was accepted
  bool stopFurther = false;  // the user asked that the page show no more dialogs
};

// Shows the dialog owned by owner's top-level window, without blocking the calling
// thread's other work, and calls done on the calling thread once the user has answered.
// offerStop adds the choice to stop further dialogs of the page. The calling thread
// must run a message loop.
void ShowJsDialog(HWND owner, JsDialogType type, const std::wstring& message,
                  const std::wstring& defaultPrompt, bool offerStop,
                  std::function<void(const JsDialogAnswer& answer)> done);
