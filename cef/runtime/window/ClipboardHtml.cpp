#include "cef/runtime/window/ClipboardHtml.h"

#include <cstdio>

namespace {
// Offsets are written with a fixed width, so the header's length is known before them.
const char kHeader[] = "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\nStartFragment:%010zu\r\nEndFragment:%010zu\r\n";
constexpr size_t kHeaderLength = 13 + 22 + 20 + 26 + 24;
const char kBefore[] = "<html><body>\r\n<!--StartFragment-->";
const char kAfter[] = "<!--EndFragment-->\r\n</body></html>";
}  // namespace

std::string ClipboardHtml::Document(const std::string& fragment) {
  const size_t startHtml = kHeaderLength;
  const size_t startFragment = startHtml + sizeof(kBefore) - 1;
  const size_t endFragment = startFragment + fragment.size();
  const size_t endHtml = endFragment + sizeof(kAfter) - 1;
  char header[kHeaderLength + 1];
  std::snprintf(header, sizeof(header), kHeader, startHtml, endHtml, startFragment, endFragment);
  std::string document(header);
  document += kBefore;
  document += fragment;
  document += kAfter;
  return document;
}
