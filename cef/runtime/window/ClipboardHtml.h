#pragma once
// The clipboard's "HTML Format": a fragment of HTML (UTF-8) wrapped in the header whose
// byte offsets tell readers where the document and the fragment are. Pure.

#include <string>

class ClipboardHtml {
 public:
  static constexpr const wchar_t* kFormatName = L"HTML Format";

  // The clipboard's data for fragment (without its terminating NUL).
  static std::string Document(const std::string& fragment);
};
