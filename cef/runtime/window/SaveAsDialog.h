#pragma once
// The Save As dialog for a download: the system's own, in the user's Downloads folder
// with the suggested name, run on a thread of its own so that the runtime's UI thread
// goes on with the page (and the download goes on) while the player chooses.

#include <windows.h>

#include <functional>
#include <string>

class SaveAsDialog {
 public:
  // Posted to the window that asked, with the answer; handled by Deliver on its thread.
  static constexpr UINT kAnsweredMessage = WM_APP + 3;

  // path: where chosen; empty when the player cancelled.
  typedef std::function<void(const std::wstring& path)> Reply;

  // Shows the dialog owned by window's top-level window with path's folder and name
  // first shown; reply comes on window's thread through kAnsweredMessage, unless the
  // window is gone by then.
  static void Ask(HWND window, const std::wstring& path, Reply reply);
  // The kAnsweredMessage's lParam: calls its reply.
  static void Deliver(LPARAM answer);

  // The user's Downloads folder, or the profile's folder when it has none.
  static std::wstring DownloadsFolder();
  // The filter the dialog offers for a name: its own extension first, then every file.
  // Pure; the text holds its NUL separators.
  static std::wstring FilterFor(const std::wstring& name);
};
