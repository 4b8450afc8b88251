#pragma once
// What the editing shortcuts do besides their key: copy and cut put the page's selection,
// read by a script in the window's own world, on the clipboard; paste types the
// clipboard's text, through the engine's own clipboard so that the page's paste event
// carries it. No platform calls: the key, whether the world is ready and the
// script's answer come in as arguments, and the steps go out for the window to carry
// out in their order.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cef/runtime/window/InputTranslator.h"

class ClipboardShortcuts {
 public:
  // The selected text of the focused field, or of the document, inside same-origin frames
  // too; never that of a password field.
  static const char kSelectionScript[];

  struct Step {
    enum class Kind {
      Send,           // send command
      CopySelection,  // run kSelectionScript, put SelectionText on the clipboard, then send
                      // command if there is one
      Paste,          // put the clipboard's text in the engine's clipboard (kEngineClipboardScript),
                      // then send command with the engine's paste; the text is typed when
                      // that cannot be done (and command, when there is one, sent unchanged)
    };
    Kind kind;
    std::optional<InputTranslator::Command> command;
  };

  // The steps for the page command of a key message (InputTranslator::Key) with the
  // modifiers it was read with. A shortcut's key-down carries the engine's editing command.
  // worldReady: the window's world is there, so a script sent now runs before a key sent
  // after it (IsolatedWorld::IsReady).
  static std::vector<Step> ForKey(InputTranslator::Command key, UINT message, UINT virtualKey,
                                  int modifiers, bool worldReady);
  // Puts text in the engine's clipboard, from the window's world as from the player's
  // gesture (the page's own functions are not used); its promise settles to true once done.
  static std::string EngineClipboardScript(const std::wstring& text);
  // The text for the clipboard from the selection script's answer; empty writes nothing.
  static std::wstring SelectionText(bool ok, const nlohmann::json& value);
};
