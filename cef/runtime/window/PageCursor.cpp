/*
 * Finds the system cursor for the page's CSS cursor and paces the questions about it. QueryScript
 * builds the script and SystemCursorFor maps a CSS value. OnMove and OnTimer say whether a query
 * may go now; OnQuerySent must follow each one sent and OnAnswer its end, since one outstanding
 * query blocks the next.
 */
#include "cef/runtime/window/PageCursor.h"

#include <cctype>

namespace {

struct CursorName {
  const char* css;
  LPCWSTR system;
};

// Names must be in lower case, as the keyword is lowered before it is compared.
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
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  std::string out = s.substr(b, e - b);
  // The cast matters: tolower is undefined for negative char values.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

LPCWSTR PageCursor::SystemCursorFor(const std::string& cssCursor) {
  // Images come first in the value and fall back to the keyword after the last comma;
  // commas inside url(...) come before it too, so the last piece is the keyword.
  size_t comma = cssCursor.rfind(',');
  // "url(a,b.png), Pointer" leaves " Pointer", which becomes "pointer" and gives the hand.
  std::string keyword = Trimmed(comma == std::string::npos ? cssCursor : cssCursor.substr(comma + 1));
  // Null means no cursor at all, unlike an unknown keyword, which gets the arrow.
  if (keyword == "none") return nullptr;
  for (const CursorName& c : kCursors)
    if (keyword == c.css) return c.system;
  return IDC_ARROW;
}

// Computed style can return a plain 'auto', so the script works out text or default itself. A
// caret offset is a gap between characters, so both neighbours are tested: offset 5 checks
// characters 4 and 5.
std::string PageCursor::QueryScript(int x, int y) {
  // Runs in a world of the window's own, so the page can neither see nor replace it.
  return "(function(x, y) {"
         " var e = document.elementFromPoint(x, y);"
         " if (!e) return 'default';"
         " var c = getComputedStyle(e).cursor;"
         " if (c !== 'auto') return c;"
         " if (e.isContentEditable || e.tagName === 'TEXTAREA') return 'text';"
         " if (e.tagName === 'INPUT') {"
         "  var t = (e.type || 'text').toLowerCase();"
         "  return ['text', 'search', 'email', 'url', 'tel', 'password', 'number'].indexOf(t) >= 0"
         "   ? 'text' : 'default'; }"
         " var r = document.caretRangeFromPoint ? document.caretRangeFromPoint(x, y) : null;"
         " if (r && r.startContainer.nodeType === 3) {"
         "  var n = r.startContainer, o = r.startOffset, q = document.createRange();"
         "  for (var i = Math.max(0, o - 1); i <= Math.min(n.length - 1, o); i++) {"
         "   q.setStart(n, i); q.setEnd(n, i + 1);"
         "   var b = q.getBoundingClientRect();"
         "   if (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) return 'text'; } }"
         " return 'default';"
         "})(" +
         std::to_string(x) + ", " + std::to_string(y) + ")";
}

bool PageCursor::CanAsk(DWORD nowMs) const {
  // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
  return !m_asking && (!m_askedOnce || nowMs - m_lastAskMs >= kQueryIntervalMs);
}

bool PageCursor::OnMove(int x, int y, DWORD nowMs) {
  m_x = x;
  m_y = y;
  // Set even when no query may go yet, so that OnTimer can ask for this position later.
  m_moved = true;
  return CanAsk(nowMs);
}

void PageCursor::OnQuerySent(DWORD nowMs) {
  m_asking = true;
  m_askedOnce = true;
  // Cleared on sending, so a move during the query sets it again and OnAnswer reports the answer
  // as outdated.
  m_moved = false;
  m_lastAskMs = nowMs;
}

bool PageCursor::OnAnswer() {
  m_asking = false;
  return m_moved;
}

bool PageCursor::OnTimer(DWORD nowMs) { return m_moved && CanAsk(nowMs); }
