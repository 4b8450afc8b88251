/*
 * Carries an input method's composition into the page and keeps the input method's own windows at
 * the page's caret. Composition messages are read from the window's input context, turned into
 * commands by m_translator and passed to the channel by Send. The caret's place takes a second
 * path: FollowCaret puts a question to the page, and the answer comes back later through a
 * callback that ends in Place. Input methods that give plain characters go through OnChar instead.
 */
#include "cef/runtime/window/PageIme.h"

#include <imm.h>

#include <cmath>
#include <string>

#include "cef/CefString.h"

// Each frame adds its own offset: a frame at left 100 with a 2 pixel border and a caret at 30
// inside it gives 132. A field does not tell where its caret is, so the text before selectionEnd
// is measured on a canvas in the field's font, with bullets in place of a password. A line height
// that is not a number, such as "normal", becomes 1.2 times the font size: 16 gives 19.2.
const char PageIme::kCaretScript[] = R"JS((function () {
  function caret(d, ox, oy) {
    var e = d.activeElement;
    if (e && (e.tagName === 'IFRAME' || e.tagName === 'FRAME')) {
      try {
        if (e.contentDocument) {
          var f = e.getBoundingClientRect();
          return caret(e.contentDocument, ox + f.left + e.clientLeft, oy + f.top + e.clientTop);
        }
      } catch (x) {}
      return null;
    }
    if (e && (e.tagName === 'INPUT' || e.tagName === 'TEXTAREA') && typeof e.selectionEnd === 'number') {
      var cs = d.defaultView.getComputedStyle(e), box = e.getBoundingClientRect();
      var g = d.createElement('canvas').getContext('2d');
      g.font = cs.font || cs.fontSize + ' ' + cs.fontFamily;
      var before = e.value.substring(0, e.selectionEnd);
      if (e.type === 'password') before = before.replace(/[\s\S]/g, '\u2022');
      var lines = e.tagName === 'TEXTAREA' ? before.split('\n') : [before];
      var size = parseFloat(cs.fontSize) || 16, line = parseFloat(cs.lineHeight);
      if (!(line > 0)) line = size * 1.2;
      var left = box.left + e.clientLeft + (parseFloat(cs.paddingLeft) || 0) +
                 g.measureText(lines[lines.length - 1]).width - e.scrollLeft;
      left = Math.min(Math.max(left, box.left), box.right);
      var top = e.tagName === 'TEXTAREA'
          ? box.top + e.clientTop + (parseFloat(cs.paddingTop) || 0) + (lines.length - 1) * line - e.scrollTop
          : box.top + (box.height - line) / 2;
      return [ox + left, oy + top, 1, line];
    }
    var s = d.getSelection();
    if (s && s.rangeCount) {
      var r = s.getRangeAt(0).cloneRange();
      r.collapse(false);
      var rects = r.getClientRects(), b = rects.length ? rects[rects.length - 1] : r.getBoundingClientRect();
      if (b && (b.height > 0 || b.left > 0 || b.top > 0)) return [ox + b.left, oy + b.top, Math.max(1, b.width), b.height];
    }
    if (e && e !== d.body && e !== d.documentElement) {
      var eb = e.getBoundingClientRect();
      return [ox + eb.left, oy + eb.top, 1, eb.height];
    }
    return null;
  }
  return caret(document, 0, 0);
})())JS";

namespace {

// The first call asks for the size alone, in bytes, so 6 bytes make 3 characters. Errors come back
// negative and give an empty string, as no text does.
std::wstring CompositionString(HIMC context, DWORD which) {
  LONG bytes = ImmGetCompositionStringW(context, which, nullptr, 0);
  if (bytes <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(bytes) / sizeof(wchar_t), L'\0');
  bytes = ImmGetCompositionStringW(context, which, &text[0], static_cast<DWORD>(bytes));
  // The second call's count decides the length, so an error there leaves no row of null characters
  // behind.
  text.resize(bytes > 0 ? static_cast<size_t>(bytes) / sizeof(wchar_t) : 0);
  return text;
}

}  // namespace

// world and windowLife are kept by reference and must outlive this object. The zeros stand where
// PageInput gives its double-click time and distances; m_chars is only ever given characters.
PageIme::PageIme(IsolatedWorld& world, const LifeToken& windowLife, ToWindow toWindow)
    : m_world(world), m_windowLife(windowLife), m_toWindow(std::move(toWindow)), m_chars({0, 0, 0}) {}

LPARAM PageIme::ContextFlags(LPARAM lParam) { return lParam & ~static_cast<LPARAM>(ISC_SHOWUICOMPOSITIONWINDOW); }

void PageIme::OnStartComposition() { FollowCaret(); }

void PageIme::OnComposition(LPARAM lParam) {
  HIMC context = ImmGetContext(m_hWnd);
  if (!context) return;
  ImeTranslator::Update update;
  // One message can bring a finished result and a new composition together. A part without its
  // flag stays unset, which differs from a part that came empty.
  if (lParam & GCS_RESULTSTR) update.result = CompositionString(context, GCS_RESULTSTR);
  if (lParam & GCS_COMPSTR) {
    update.composition = CompositionString(context, GCS_COMPSTR);
    // For the cursor the return value is itself the position, so no buffer is passed.
    if (lParam & GCS_CURSORPOS) update.cursor = ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0);
  }
  ImmReleaseContext(m_hWnd, context);
  // Never cleared: after the first result that comes this way, OnChar ignores its characters, or
  // the text would go in twice.
  if (update.result) m_bResultsFromComposition = true;
  for (const InputTranslator::Command& command : m_translator.OnComposition(update)) Send(command);
  // The flag keeps one such message in the queue at a time. If posting fails it stays false, and
  // the next unsettled composition tries again.
  if (m_translator.IsUnsettled() && !m_bSettlePosted)
    m_bSettlePosted = PostMessageW(m_hWnd, kSettledMessage, 0, 0) != FALSE;
  // The text grew or the page moved the field: the candidates follow the caret.
  if (update.composition && m_translator.IsComposing()) FollowCaret();
}

void PageIme::OnEndComposition() {
  if (auto cancel = m_translator.OnEnd()) Send(*cancel);
}

void PageIme::OnSettled() {
  // Cleared first, so that a later composition can post again.
  m_bSettlePosted = false;
  if (auto cancel = m_translator.Settled()) Send(*cancel);
}

void PageIme::OnChar(WPARAM wParam) {
  if (m_bResultsFromComposition) return;
  // The character is passed off as WM_CHAR to let m_chars join surrogate pairs. Only the text of
  // the resulting command is used, sent as inserted text and not as a key.
  if (auto command = m_chars.Char(WM_CHAR, wParam, 0)) {
    if (auto text = InputTranslator::InsertText(
            CefString::Utf8ToWide(command->params.value("text", std::string()))))
      Send(*text);
  }
}

void PageIme::OnFocus(bool focused) {
  if (focused) {
    FollowCaret();
    return;
  }
  if (!m_translator.IsComposing()) return;
  // The input method drops what it was composing; the page drops it too.
  if (HIMC context = ImmGetContext(m_hWnd)) {
    ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    ImmReleaseContext(m_hWnd, context);
  }
  // Done even when the window has no input context, so the page is not left with an open
  // composition.
  if (auto cancel = m_translator.OnEnd()) Send(*cancel);
}

// Accepts exactly four finite numbers. x and y may be negative, as for a field scrolled partly out
// of view; a negative width or height is refused.
std::optional<PageRect> PageIme::CaretFrom(bool ok, const nlohmann::json& value) {
  if (!ok || !value.is_array() || value.size() != 4) return std::nullopt;
  double v[4];
  for (size_t i = 0; i < 4; ++i) {
    // Checked before get, which throws on a value of another type.
    if (!value[i].is_number()) return std::nullopt;
    v[i] = value[i].get<double>();
    if (!std::isfinite(v[i])) return std::nullopt;
  }
  if (v[2] < 0 || v[3] < 0) return std::nullopt;
  return PageRect{v[0], v[1], v[2], v[3]};
}

// For a caret with left 100, top 50 and bottom 70, the composition goes to (100, 50) and
// CandidateFormFor gives (100, 70).
COMPOSITIONFORM PageIme::CompositionFormFor(const RECT& caret) {
  COMPOSITIONFORM form = {};
  form.dwStyle = CFS_POINT;
  form.ptCurrentPos = {caret.left, caret.top};
  return form;
}

CANDIDATEFORM PageIme::CandidateFormFor(const RECT& caret) {
  // Below the caret, clear of the line being typed: where a browser puts the candidates.
  CANDIDATEFORM form = {};
  form.dwIndex = 0;
  form.dwStyle = CFS_CANDIDATEPOS;
  form.ptCurrentPos = {caret.left, caret.bottom};
  return form;
}

void PageIme::MeasureCaret(std::function<void(std::optional<RECT>)> reply) {
  LifeToken::Watch alive = m_windowLife.GetWatch();
  m_world.Evaluate(kCaretScript, [this, alive, reply](bool ok, const nlohmann::json& value) {
    // Must come before anything that touches this, since the answer may arrive after the window
    // object is gone.
    if (!alive) return;
    const std::optional<PageRect> caret = CaretFrom(ok, value);
    reply(caret ? std::optional<RECT>(m_toWindow(*caret)) : std::nullopt);
  });
}

// However many calls come while a question is under way, they add up to one more question after
// its answer, so the last place asked for is never older than the last call.
void PageIme::FollowCaret() {
  if (!m_pChannel) return;
  if (m_bAsking) {
    m_bAskAgain = true;
    return;
  }
  m_bAsking = true;
  MeasureCaret([this](std::optional<RECT> caret) {
    // Cleared before FollowCaret is called again below; otherwise that call would only set
    // m_bAskAgain and no question would go out.
    m_bAsking = false;
    // Without a caret the input method's windows stay where they were.
    if (caret) Place(*caret);
    if (m_bAskAgain) {
      m_bAskAgain = false;
      FollowCaret();
    }
  });
}

void PageIme::Place(const RECT& caret) {
  // The window may have been destroyed between the question and its answer.
  if (!m_hWnd) return;
  HIMC context = ImmGetContext(m_hWnd);
  if (!context) return;
  COMPOSITIONFORM composition = CompositionFormFor(caret);
  CANDIDATEFORM candidates = CandidateFormFor(caret);
  ImmSetCompositionWindow(context, &composition);
  ImmSetCandidateWindow(context, &candidates);
  ImmReleaseContext(m_hWnd, context);
}

void PageIme::Send(const InputTranslator::Command& command) {
  if (m_pChannel) m_pChannel->SendPageCommand(command.method, command.params);
}
