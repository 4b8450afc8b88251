#pragma once
// The system's file dialogs for a page: Save As for a download (in the user's Downloads
// folder with the suggested name) and Open for a file chooser (the input's types, one
// file or several). Each runs on a thread of its own, so that the runtime's UI thread
// goes on with the page (and a download goes on) while the player chooses.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class FileDialog {
 public:
  // Posted to the window that asked, with the answer; handled by Deliver on its thread.
  static constexpr UINT kAnsweredMessage = WM_APP + 3;

  // The files chosen (one for Save As); empty when the player cancelled.
  typedef std::function<void(const std::vector<std::wstring>& paths)> Reply;

  // Save As, owned by window's top-level window, with path's folder and name first
  // shown; reply comes on window's thread through kAnsweredMessage, unless the window
  // is gone by then.
  static void AskSave(HWND window, const std::wstring& path, Reply reply);
  // Open, with filter (AcceptFilter::DialogFilter), several files when multiple.
  static void AskOpen(HWND window, const std::wstring& filter, bool multiple, Reply reply);
  // The kAnsweredMessage's lParam: calls its reply.
  static void Deliver(LPARAM answer);

  // The user's Downloads folder, or the user's own folder when there is none.
  static std::wstring DownloadsFolder();
  // The Save As filter for a name: its own extension first, then every file. Pure; the
  // text holds its NUL separators.
  static std::wstring SaveFilterFor(const std::wstring& name);
  // The files an Open dialog's buffer names: one full path, or a folder then names. Pure.
  static std::vector<std::wstring> ChosenFiles(const wchar_t* buffer, size_t size);
};
