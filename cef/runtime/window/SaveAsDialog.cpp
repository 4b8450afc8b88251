/*
 * Runs the system's save dialog on a detached thread and brings the result back to the asking
 * window's thread. Ask copies its arguments into the thread, which posts a heap-allocated Answer
 * to the window; the window's procedure must pass that message's lParam to Deliver, once, to free
 * it and call the reply.
 */
#include "cef/runtime/window/SaveAsDialog.h"

#include <commdlg.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <thread>
#include <vector>

namespace {
struct Answer {
  SaveAsDialog::Reply reply;
  std::wstring path;
};
}  // namespace

void SaveAsDialog::Ask(HWND window, const std::wstring& path, Reply reply) {
  const HWND owner = GetAncestor(window, GA_ROOT);
  std::thread([window, owner, path, reply] {
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::wstring filter = FilterFor(name);
    // Zero-filled, and the copy below stops one short of the end, so the name stays terminated
    // however long it is.
    std::vector<wchar_t> file(32768, L'\0');
    name.copy(file.data(), std::min(name.size(), file.size() - 1));
    const size_t dot = name.rfind(L'.');
    const std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    // The dialog appends this when the typed name has no extension: for "report.pdf" it is "pdf".
    ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    // The current directory belongs to the whole process, so OFN_NOCHANGEDIR keeps the player's
    // browsing from changing it for other threads.
    ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    Answer* answer = new Answer{reply, GetSaveFileNameW(&ofn) ? std::wstring(file.data()) : std::wstring()};
    // A successful post hands the answer to Deliver; a failed one leaves it with this thread.
    if (!PostMessageW(window, kAnsweredMessage, 0, reinterpret_cast<LPARAM>(answer))) delete answer;
  }).detach();
}

void SaveAsDialog::Deliver(LPARAM lParam) {
  Answer* answer = reinterpret_cast<Answer*>(lParam);
  // Moved out and freed before the call, so the answer is released whatever the reply does.
  Reply reply = std::move(answer->reply);
  std::wstring path = std::move(answer->path);
  delete answer;
  reply(path);
}

std::wstring SaveAsDialog::DownloadsFolder() {
  std::wstring folder;
  PWSTR known = nullptr;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Downloads, KF_FLAG_CREATE, nullptr, &known)) && known) folder = known;
  // The shell wants this freed even when the call failed; null is accepted.
  CoTaskMemFree(known);
  if (folder.empty()) {
    wchar_t profile[MAX_PATH] = L"";
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, profile))) folder = profile;
  }
  return folder;
}

std::wstring SaveAsDialog::FilterFor(const std::wstring& name) {
  std::wstring filter;
  const size_t dot = name.rfind(L'.');
  // A name ending in a dot has no extension to offer and gets the last entry only.
  if (dot != std::wstring::npos && dot + 1 < name.size()) {
    const std::wstring extension = name.substr(dot + 1);
    filter += extension + L" \x6587\x4EF6";  // "<ext> 文件"
    // Added as a single character, since appending a literal would stop at its NUL. "a.tar.gz"
    // yields the pattern "*.gz".
    filter += L'\0';
    filter += L"*." + extension;
    filter += L'\0';
  }
  filter += L"\x6240\x6709\x6587\x4EF6";  // 所有文件
  filter += L'\0';
  filter += L"*.*";
  filter += L'\0';
  return filter;  // the string's own NUL ends the list
}
