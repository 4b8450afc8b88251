#pragma once
// The name a download is offered under, from what the server or the page suggests: a
// plain file name that Windows takes as it is, never a path, a device or a name the
// shell would read otherwise. Pure.

#include <string>

class DownloadFileName {
 public:
  static constexpr const wchar_t* kFallback = L"download";
  // Longer names are cut, their extension kept.
  static constexpr size_t kMaxLength = 180;

  static std::wstring Sanitise(const std::wstring& suggested);
};
