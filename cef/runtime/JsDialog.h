#pragma once
// A page's JavaScript dialog shown as a native modal dialog.

#include <windows.h>

#include <functional>
#include <string>

enum class JsDialogType { Alert, Confirm, Prompt, BeforeUnload };

// Shows the dialog owned by owner's top-level window, without blocking the calling
// thread's other work, and calls done(accepted, promptText) on the calling thread
// once the user has answered. The calling thread must run a message loop.
void ShowJsDialog(HWND owner, JsDialogType type, const std::wstring& message,
                  const std::wstring& defaultPrompt,
                  std::function<void(bool accepted, const std::wstring& promptText)> done);
