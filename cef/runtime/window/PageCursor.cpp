/*
 * Turns a CSS cursor value into what a window can show, and judges where an image may be the
 * cursor. Entries cuts the value at its top-level commas, ParseUrl reads an entry's address, and
 * Parse gathers the images and the closing keyword. SystemCursorFor goes through the same Parse,
 * so a bare keyword and a whole value both work. HotSpot and Allowed take an image size that the
 * caller already knows. Nothing here keeps state between calls.
 */
#include "cef/runtime/window/PageCursor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

struct CursorName {
  const char* css;
  LPCWSTR system;
};

// "none" has no row: SystemCursorFor answers it before the search, and a name without a row gets
// the arrow.
const CursorName kCursors[] = {
    {"auto", IDC_ARROW},          {"default", IDC_ARROW},     {"pointer", IDC_HAND},
    {"text", IDC_IBEAM},          {"vertical-text", IDC_IBEAM}, {"wait", IDC_WAIT},
    {"progress", IDC_APPSTARTING}, {"crosshair", IDC_CROSS},  {"cell", IDC_CROSS},
    {"move", IDC_SIZEALL},        {"all-scroll", IDC_SIZEALL}, {"grab", IDC_SIZEALL},
    {"grabbing", IDC_SIZEALL},    {"e-resize", IDC_SIZEWE},   {"w-resize", IDC_SIZEWE},
    {"ew-resize", IDC_SIZEWE},    {"col-resize", IDC_SIZEWE}, {"n-resize", IDC_SIZENS},
    {"s-resize", IDC_SIZENS},     {"ns-resize", IDC_SIZENS},  {"row-resize", IDC_SIZENS},
    {"ne-resize", IDC_SIZENESW},  {"sw-resize", IDC_SIZENESW}, {"nesw-resize", IDC_SIZENESW},
    {"nw-resize", IDC_SIZENWSE},  {"se-resize", IDC_SIZENWSE}, {"nwse-resize", IDC_SIZENWSE},
    {"not-allowed", IDC_NO},      {"no-drop", IDC_NO},        {"help", IDC_HELP},
    {"context-menu", IDC_ARROW},  {"alias", IDC_ARROW},       {"copy", IDC_ARROW},
    {"zoom-in", IDC_ARROW},       {"zoom-out", IDC_ARROW},
};

std::string Trimmed(const std::string& s) {
  // The casts to unsigned char matter: std::isspace is undefined for a negative char, which a
  // UTF-8 byte can be.
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The value's entries, split at the commas outside brackets and quotes.
std::vector<std::string> Entries(const std::string& value) {
  std::vector<std::string> out;
  std::string current;
  int depth = 0;
  char quote = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (quote) {
      current += c;
      // A backslash takes the next character along, so an escaped quote does not end the string.
      if (c == '\\' && i + 1 < value.size()) current += value[++i];
      else if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') quote = c;
    else if (c == '(') ++depth;
    else if (c == ')' && depth > 0) --depth;
    else if (c == ',' && depth == 0) {
      out.push_back(Trimmed(current));
      current.clear();
      continue;
    }
    current += c;
  }
  // No comma follows the last entry. An empty value still gives one empty entry, which Parse needs
  // for back().
  out.push_back(Trimmed(current));
  return out;
}

// url("...") or url(...) at the start of entry: its address and where it ends.
bool ParseUrl(const std::string& entry, std::string* url, size_t* end) {
  if (Lower(entry.substr(0, 4)) != "url(") return false;
  // For url("a.png") 4 6 the closing bracket is at index 11, so end becomes 12 and Parse reads the
  // numbers from there.
  size_t i = 4;
  while (i < entry.size() && std::isspace(static_cast<unsigned char>(entry[i]))) ++i;
  std::string out;
  if (i < entry.size() && (entry[i] == '"' || entry[i] == '\'')) {
    const char quote = entry[i++];
    for (; i < entry.size() && entry[i] != quote; ++i) {
      if (entry[i] == '\\' && i + 1 < entry.size()) ++i;
      out += entry[i];
    }
    // The closing quote is missing. The outputs are written at the very end, so a failure leaves
    // them as they were.
    if (i >= entry.size()) return false;
    ++i;
    while (i < entry.size() && std::isspace(static_cast<unsigned char>(entry[i]))) ++i;
    if (i >= entry.size() || entry[i] != ')') return false;
  } else {
    for (; i < entry.size() && entry[i] != ')'; ++i) out += entry[i];
    if (i >= entry.size()) return false;
    out = Trimmed(out);
  }
  if (out.empty()) return false;
  *url = out;
  *end = i + 1;
  return true;
}

}  // namespace

PageCursor::Value PageCursor::Parse(const std::string& cssCursor) {
  Value value;
  std::vector<std::string> entries = Entries(cssCursor);
  value.keyword = Lower(entries.back());
  if (value.keyword.empty()) value.keyword = "auto";
  entries.pop_back();
  for (const std::string& entry : entries) {
    Image image;
    size_t end = 0;
    if (!ParseUrl(entry, &image.url, &end)) continue;
    // Two numbers after the address, or none.
    const std::string rest = Trimmed(entry.substr(end));
    if (!rest.empty()) {
      char* after = nullptr;
      const double x = std::strtod(rest.c_str(), &after);
      if (after == rest.c_str()) continue;
      char* last = nullptr;
      const double y = std::strtod(after, &last);
      // A lone number, text after the second one or an infinity drops the whole image, not just
      // its hot spot: "4 6" passes, "4" does not.
      if (last == after || !Trimmed(last).empty() || !std::isfinite(x) || !std::isfinite(y)) continue;
      image.hasHotSpot = true;
      image.hotX = x;
      image.hotY = y;
    }
    value.images.push_back(image);
  }
  return value;
}

LPCWSTR PageCursor::SystemCursorFor(const std::string& cssCursor) {
  const std::string keyword = Parse(cssCursor).keyword;
  // Tested first, since the search below would end in the arrow.
  if (keyword == "none") return nullptr;
  for (const CursorName& c : kCursors)
    if (keyword == c.css) return c.system;
  return IDC_ARROW;
}

POINT PageCursor::HotSpot(const Image& image, std::optional<POINT> fileHotSpot, int width, int height) {
  const auto inside = [&](double x, double y) {
    return x >= 0 && y >= 0 && x < width && y < height;
  };
  if (image.hasHotSpot) {
    // A hot spot outside the image is moved to its edge.
    const double x = std::clamp(std::floor(image.hotX), 0.0, std::max(0, width - 1) * 1.0);
    // With a height of 32, 40.7 becomes 40 and then 31, and -3 becomes 0. The max keeps the upper
    // bound from falling below the lower one when the size is 0.
    const double y = std::clamp(std::floor(image.hotY), 0.0, std::max(0, height - 1) * 1.0);
    return {static_cast<LONG>(x), static_cast<LONG>(y)};
  }
  // Unlike the page's, a file's hot spot outside the image is not moved to the edge but given up
  // for the corner.
  if (fileHotSpot && inside(fileHotSpot->x, fileHotSpot->y)) return *fileHotSpot;
  return {0, 0};
}

bool PageCursor::Allowed(int width, int height, POINT hotSpot, double x, double y, double viewWidth,
                         double viewHeight) {
  if (width <= 0 || height <= 0 || width > kMaxImageCss || height > kMaxImageCss) return false;
  if (width <= kMaxImageAnywhereCss && height <= kMaxImageAnywhereCss) return true;
  // A larger image may not reach past the view: the page must not cover what is not its own.
  const double left = x - hotSpot.x, top = y - hotSpot.y;
  // A 64 x 64 image with hot spot (10, 10) and the pointer at (5, 40) has its left edge at -5 and
  // is refused; at (20, 40) it spans 10 to 74 and 30 to 94, which fits a view of 800 x 600.
  return left >= 0 && top >= 0 && left + width <= viewWidth && top + height <= viewHeight;
}
