// The editing shortcuts' steps around their key, and what the selection's answer puts on
// the clipboard.
#include "cef/runtime/window/ClipboardShortcuts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns the steps ClipboardShortcuts gives for a key message into short strings, so that a table
// can state their order and what each one carries. A copy reads the selection, then sends the key;
// a cut does the same when the world is ready, and otherwise ties the key to the selection's
// answer; a paste carries the key within its own step. A second table checks which answers of the
// selection's script become clipboard text.
constexpr int kAlt = InputTranslator::kModifierAlt;
constexpr int kCtrl = InputTranslator::kModifierCtrl;
constexpr int kShift = InputTranslator::kModifierShift;
using Kind = ClipboardShortcuts::Step::Kind;

// "key" is the key sent (with ":command" when it carries the engine's), "select" the
// selection read ("select>..." with what is sent after the answer), "paste" the
// clipboard typed.
std::string Describe(const std::optional<InputTranslator::Command>& command) {
  // A Send step without its command comes out as an empty string, which matches no row.
  if (!command) return std::string();
  std::string text = command->method == "Input.dispatchKeyEvent" ? "key" : command->method;
  // The key must be known to exist first: operator[] on a const json object is undefined for a
  // missing one.
  if (command->params.contains("commands"))
    for (const auto& c : command->params["commands"]) text += ":" + c.get<std::string>();
  return text;
}

std::vector<std::string> Describe(const std::vector<ClipboardShortcuts::Step>& steps) {
  std::vector<std::string> out;
  for (const auto& step : steps) {
    switch (step.kind) {
      case Kind::Send: out.push_back(Describe(step.command)); break;
      case Kind::CopySelection:
        out.push_back(step.command ? "select>" + Describe(step.command) : "select");
        break;
      // Only the presence of a command is told here, not its method or editing commands; its code
      // is still checked in the test's loop over the steps.
      case Kind::Paste: out.push_back(step.command ? "paste with a command" : "paste"); break;
    }
  }
  return out;
}

TEST(ClipboardShortcutsTest, StepsAroundTheKey) {
  struct Row {
    const char* name;
    UINT message;
    UINT vk;
    int modifiers;
    bool worldReady;
    std::vector<std::string> steps;
  };
  const Row rows[] = {
      {"copy", WM_KEYDOWN, 'C', kCtrl, true, {"select", "key:copy"}},
      {"copy does not wait for the world", WM_KEYDOWN, 'C', kCtrl, false, {"select", "key:copy"}},
      {"copy with Ctrl+Insert", WM_KEYDOWN, VK_INSERT, kCtrl, true, {"select", "key:copy"}},
      {"cut with the world ready: read, then the key", WM_KEYDOWN, 'X', kCtrl, true,
       {"select", "key:cut"}},
      {"cut without it: the key waits for the answer", WM_KEYDOWN, 'X', kCtrl, false,
       {"select>key:cut"}},
      {"cut with Shift+Delete", WM_KEYDOWN, VK_DELETE, kShift, false, {"select>key:cut"}},
      {"paste: the key waits for the engine's clipboard to hold the text", WM_KEYDOWN, 'V', kCtrl,
       true, {"paste with a command"}},
      {"paste with Shift+Insert", WM_KEYDOWN, VK_INSERT, kShift, false, {"paste with a command"}},
      {"select all is the engine's alone", WM_KEYDOWN, 'A', kCtrl, true, {"key:selectAll"}},
      {"a shortcut's key-up is only a key", WM_KEYUP, 'C', kCtrl, true, {"key"}},
      {"AltGr+C is no shortcut", WM_KEYDOWN, 'C', kCtrl | kAlt, true, {"key"}},
      {"Alt+V is no shortcut", WM_SYSKEYDOWN, 'V', kAlt, true, {"key"}},
      {"a plain key", WM_KEYDOWN, 'C', 0, false, {"key"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The same command goes in for each row, even for Insert and for a key-up, so the steps can
    // differ only through message, vk, modifiers and worldReady.
    InputTranslator::Command key{"Input.dispatchKeyEvent", {{"type", "rawKeyDown"}, {"code", "KeyC"}}};
    auto steps = ClipboardShortcuts::ForKey(key, row.message, row.vk, row.modifiers, row.worldReady);
    EXPECT_EQ(row.steps, Describe(steps));
    for (const auto& step : steps) {
      if (!step.command) continue;
      EXPECT_EQ("KeyC", step.command->params.value("code", "")) << "the key as given";
    }
  }
}

TEST(ClipboardShortcutsTest, OnlyTextOfAGoodAnswerGoesToTheClipboard) {
  struct Row {
    const char* name;
    bool ok;
    nlohmann::json value;
    // Wanted in UTF-16: the six UTF-8 bytes of the second row's first two characters become two
    // units, and the line end stays a single \n.
    std::wstring text;
  };
  const Row rows[] = {
      {"text", true, "copied", L"copied"},
      {"UTF-8 and line ends as they are", true, "\xE5\xA4\x8D\xE5\x88\xB6\nme", L"\x590D\x5236\nme"},
      {"nothing selected", true, "", L""},
      {"no value", true, nullptr, L""},
      {"a number", true, 42, L""},
      {"an object", true, {{"text", "x"}}, L""},
      {"the script failed", false, "stale", L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Empty text means nothing to copy. The number 42 must not turn into "42", and the last row's
    // value is a good string, so only its false ok can empty it.
    EXPECT_EQ(row.text, ClipboardShortcuts::SelectionText(row.ok, row.value));
  }
}

}  // namespace
