#include "cef/runtime/window/FileDialog.h"

#include <commdlg.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <thread>

namespace {
// Room for many names in a multiple choice.
constexpr size_t kBufferChars = 65536;

struct Answer {
  FileDialog::Reply reply;
  std::vector<std::wstring> paths;
};

// Runs the dialog ofn describes (its buffer and strings kept alive by the caller's
// lambda) on a thread of its own and posts the answer to window.
void Run(HWND window, std::function<std::vector<std::wstring>()> dialog, FileDialog::Reply reply) {
  std::thread([window, dialog, reply] {
    Answer* answer = new Answer{reply, dialog()};
    if (!PostMessageW(window, FileDialog::kAnsweredMessage, 0, reinterpret_cast<LPARAM>(answer))) delete answer;
  }).detach();
}
}  // namespace

void FileDialog::AskSave(HWND window, const std::wstring& path, Reply reply) {
  const HWND owner = GetAncestor(window, GA_ROOT);
  Run(window, [owner, path]() -> std::vector<std::wstring> {
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::wstring filter = SaveFilterFor(name);
    std::vector<wchar_t> file(kBufferChars, L'\0');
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
    ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (!GetSaveFileNameW(&ofn)) return {};
    return {std::wstring(file.data())};
  }, std::move(reply));
}

void FileDialog::AskOpen(HWND window, const std::wstring& filter, bool multiple, Reply reply) {
  const HWND owner = GetAncestor(window, GA_ROOT);
  Run(window, [owner, filter, multiple]() -> std::vector<std::wstring> {
    std::vector<wchar_t> file(kBufferChars, L'\0');
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY |
                (multiple ? OFN_ALLOWMULTISELECT : 0);
    if (!GetOpenFileNameW(&ofn)) return {};
    return ChosenFiles(file.data(), file.size());
  }, std::move(reply));
}

void FileDialog::Deliver(LPARAM lParam) {
  Answer* answer = reinterpret_cast<Answer*>(lParam);
  Reply reply = std::move(answer->reply);
  std::vector<std::wstring> paths = std::move(answer->paths);
  delete answer;
  reply(paths);
}

std::vector<std::wstring> FileDialog::ChosenFiles(const wchar_t* buffer, size_t size) {
  std::vector<std::wstring> parts;
  size_t at = 0;
  while (at < size && buffer[at] != L'\0') {
    const size_t length = wcsnlen(buffer + at, size - at);
    parts.emplace_back(buffer + at, length);
    at += length + 1;
  }
  if (parts.size() <= 1) return parts;
  std::vector<std::wstring> files;
  std::wstring folder = parts[0];
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  for (size_t i = 1; i < parts.size(); ++i) files.push_back(folder + parts[i]);
  return files;
}

std::wstring FileDialog::DownloadsFolder() {
  std::wstring folder;
  PWSTR known = nullptr;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Downloads, KF_FLAG_CREATE, nullptr, &known)) && known) folder = known;
  CoTaskMemFree(known);
  if (folder.empty()) {
    wchar_t profile[MAX_PATH] = L"";
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, profile))) folder = profile;
  }
  return folder;
}

std::wstring FileDialog::SaveFilterFor(const std::wstring& name) {
  std::wstring filter;
  const size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos && dot + 1 < name.size()) {
    const std::wstring extension = name.substr(dot + 1);
    filter += extension + L" \x6587\x4EF6";  // "<ext> 文件"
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
