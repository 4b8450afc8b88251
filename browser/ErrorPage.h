#pragma once
// The one-line page that replaces a frame whose load failed.

#include <string>

// The text with & < > " ' written as character references.
std::wstring EscapeHtml(const std::wstring& text);

// The page for failedUrl and the runtime's errorText, both shown as literal text, and
// the code as a signed decimal.
std::wstring BuildErrorPage(const std::wstring& failedUrl, const std::wstring& errorText,
                            int errorCode);
