#pragma once
// The edit menu a right-click in a text field or on selected text opens, as in a browser:
// its items, which of them the target allows, and the script each carries out in the
// page. No platform calls: the page's report and the clipboard's state come in as
// arguments.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// What the page reported of a right-click that wants the menu.
struct EditMenuTarget {
  double x = 0;  // the click as the page says, in the main frame's CSS pixels (the menu goes at the window's own)
  double y = 0;
  bool field = false;     // a text field (input, textarea, editable content)
  bool readOnly = true;   // the field cannot be changed (read-only, disabled), or no field
  bool password = false;  // a password field: its text never leaves it
  bool hasText = false;   // the field holds text (or, outside a field, there is a page)
  bool selection = false; // text is selected
  bool canUndo = false;   // the field has an edit to undo
};

class EditMenu {
 public:
  enum class Item { Undo = 1, Cut, Copy, Paste, Delete, SelectAll };

  struct Entry {
    Item item;
    const wchar_t* label;
    bool enabled;
    bool separatorBefore;
  };

  // The page's report (the binding's payload); none when it is not one.
  static std::optional<EditMenuTarget> Parse(const std::string& payload);
  // The items in menu order with what target allows; clipboardHasText: text to paste.
  static std::vector<Entry> EntriesFor(const EditMenuTarget& target, bool clipboardHasText);
  // The script that carries item out on the focused field (or the document) of the
  // focused same-origin frame, in the window's own world; none for the clipboard's
  // own steps (copy's and cut's text, paste's text).
  static std::optional<std::string> ScriptFor(Item item);
};
