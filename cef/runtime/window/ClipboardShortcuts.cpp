#include "cef/runtime/window/ClipboardShortcuts.h"

#include <utility>

#include "cef/CefString.h"

// Focus is followed down through frames; a cross-origin one has no readable document and gives ''.
// A field holding "abcdef" selected from 1 to 4 gives "bcd". An input type whose selectionStart is
// null falls through to the document's selection.
const char ClipboardShortcuts::kSelectionScript[] =
    "(function() {"
    " function sel(d) {"
    "  var e = d.activeElement;"
    "  if (e && (e.tagName === 'IFRAME' || e.tagName === 'FRAME')) {"
    "   try { if (e.contentDocument) return sel(e.contentDocument); } catch (x) {}"
    "   return ''; }"
    "  if (e && (e.tagName === 'TEXTAREA' || e.tagName === 'INPUT')) {"
    "   if (e.type === 'password') return '';"
    "   try { if (typeof e.selectionStart === 'number')"
    "    return e.value.substring(e.selectionStart, e.selectionEnd); } catch (x) {} }"
    "  var s = d.getSelection();"
    "  return s ? s.toString() : ''; }"
    " return sel(document);"
    "})()";

std::vector<ClipboardShortcuts::Step> ClipboardShortcuts::ForKey(InputTranslator::Command key,
                                                                 UINT message, UINT virtualKey,
                                                                 int modifiers, bool worldReady) {
  bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  InputTranslator::EditShortcut shortcut =
      down ? InputTranslator::ShortcutFor(virtualKey, modifiers) : InputTranslator::EditShortcut::None;
  if (const char* engineCommand = InputTranslator::EngineCommandFor(shortcut))
    key.params["commands"] = nlohmann::json::array({engineCommand});
  switch (shortcut) {
    case InputTranslator::EditShortcut::Copy:
      return {{Step::Kind::CopySelection, std::nullopt}, {Step::Kind::Send, std::move(key)}};
    case InputTranslator::EditShortcut::Cut:
      // The text must be read before the key removes it. Commands on one page run in
      // order: with the world at hand the script is sent first; otherwise the key waits
      // for the answer.
      if (worldReady)
        return {{Step::Kind::CopySelection, std::nullopt}, {Step::Kind::Send, std::move(key)}};
      return {{Step::Kind::CopySelection, std::move(key)}};
    case InputTranslator::EditShortcut::Paste:
      return {{Step::Kind::Paste, std::move(key)}};
    default:
      return {{Step::Kind::Send, std::move(key)}};
  }
}

std::string ClipboardShortcuts::EngineClipboardScript(const std::wstring& text) {
  return "navigator.clipboard.writeText(" + nlohmann::json(CefString::WideToUtf8(text)).dump() +
         ").then(function () { return true; }, function () { return false; })";
}

std::wstring ClipboardShortcuts::SelectionText(bool ok, const nlohmann::json& value) {
  // get would throw on an answer that is not a string.
  if (!ok || !value.is_string()) return std::wstring();
  return CefString::Utf8ToWide(value.get<std::string>());
}
