#pragma once
// An input method's composition as the page's own composition, as in a browser: the text
// being composed shown in the page (Input.imeSetComposition), the result inserted once
// (Input.insertText, which ends the composition with it), a cancelled composition leaving
// nothing. No platform calls: what the input method's messages carry comes in as
// arguments. One instance per window, used on that window's thread.

#include <optional>
#include <string>
#include <vector>

#include "cef/runtime/window/InputTranslator.h"

class ImeTranslator {
 public:
  // What one WM_IME_COMPOSITION carries, read from the input context.
  struct Update {
    std::optional<std::wstring> result;       // GCS_RESULTSTR
    std::optional<std::wstring> composition;  // GCS_COMPSTR
    int cursor = -1;                          // GCS_CURSORPOS in UTF-16 units; -1: not given
  };

  // The commands for one update, in order. A composition emptied without a result is not
  // cancelled at once: input methods empty it just before they give the result, in a
  // message of its own. The caller asks Settled() once the input method's messages of
  // the moment have been handled.
  std::vector<InputTranslator::Command> OnComposition(const Update& update);
  // WM_IME_ENDCOMPOSITION: a composition still open goes, leaving nothing.
  std::optional<InputTranslator::Command> OnEnd();
  // After the input method's messages of one moment: an emptied composition that no
  // result followed goes, leaving nothing.
  std::optional<InputTranslator::Command> Settled();
  // True when Settled() has something to decide.
  bool IsUnsettled() const { return m_bComposing && m_bEmptied; }
  bool IsComposing() const { return m_bComposing; }

  // The command that ends a composition leaving nothing in the page.
  static InputTranslator::Command Cancel();

 private:
  bool m_bComposing = false;
  bool m_bEmptied = false;
};
