/*
 * Turns input method updates into page commands while two flags follow the page: m_bComposing
 * while a non-empty composition is open there, m_bEmptied while its emptying waits for a result.
 * OnComposition sets them; a result, OnEnd or Settled clears both, so one composition is cancelled
 * at most once.
 */
#include "cef/runtime/window/ImeTranslator.h"

#include "cef/CefString.h"

InputTranslator::Command ImeTranslator::Cancel() {
  return {"Input.imeSetComposition", {{"text", ""}, {"selectionStart", 0}, {"selectionEnd", 0}}};
}

std::vector<InputTranslator::Command> ImeTranslator::OnComposition(const Update& update) {
  std::vector<InputTranslator::Command> commands;
  // The result first: a message may carry both the end of one composition and the start
  // of the next.
  if (update.result) {
    if (!update.result->empty()) {
      commands.push_back({"Input.insertText", {{"text", CefString::WideToUtf8(*update.result)}}});
    } else if (m_bComposing) {
      commands.push_back(Cancel());
    }
    m_bComposing = false;
    m_bEmptied = false;
  }
  if (update.composition) {
    const std::wstring& text = *update.composition;
    if (text.empty()) {
      // Only an open composition can become unsettled; an empty string with none open leaves
      // Settled nothing to cancel.
      m_bEmptied = m_bComposing;
    } else {
      const int length = static_cast<int>(text.size());
      // A cursor outside the text goes to its end: for length 3, 2 stays 2, while -1 and 5 become
      // 3.
      const int cursor = update.cursor >= 0 && update.cursor <= length ? update.cursor : length;
      commands.push_back({"Input.imeSetComposition",
                          {{"text", CefString::WideToUtf8(text)}, {"selectionStart", cursor}, {"selectionEnd", cursor}}});
      m_bComposing = true;
      m_bEmptied = false;
    }
  }
  return commands;
}

std::optional<InputTranslator::Command> ImeTranslator::OnEnd() {
  const bool open = m_bComposing;
  m_bComposing = false;
  m_bEmptied = false;
  if (!open) return std::nullopt;
  return Cancel();
}

std::optional<InputTranslator::Command> ImeTranslator::Settled() {
  if (!IsUnsettled()) return std::nullopt;
  m_bComposing = false;
  m_bEmptied = false;
  return Cancel();
}
