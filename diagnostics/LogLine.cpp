#include "diagnostics/LogLine.h"

#include "diagnostics/AddressRedactor.h"
#include "diagnostics/UserPathRedactor.h"

std::wstring LogLine::Clean(const std::wstring& text, bool wasCut) {
  std::wstring line = text.substr(0, kMaxRawChars);
  if (text.size() > kMaxRawChars) wasCut = true;
  for (wchar_t& c : line) {
    // C0, DEL, C1 and the Unicode line and paragraph separators: each breaks a line
    // in some reader of the file.
    if (c < L' ' || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) c = L'?';
  }
  line = AddressRedactor::Cap(UserPathRedactor::Hide(AddressRedactor::RedactLine(line)), kMaxChars);
  const std::wstring mark = AddressRedactor::kElided;
  const bool marked = line.size() >= mark.size() && line.compare(line.size() - mark.size(), mark.size(), mark) == 0;
  if (wasCut && !marked) line = AddressRedactor::Cap(line + mark, kMaxChars);
  return line;
}
