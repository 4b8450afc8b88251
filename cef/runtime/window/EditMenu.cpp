#include "cef/runtime/window/EditMenu.h"

#include "cef/runtime/base/JsonFields.h"

namespace {

// The document that holds the focus: the main frame's, or that of a same-origin frame
// inside it. Each editing command acts on that document's focused field or selection.
std::string OnFocusedDocument(const char* command) {
  return std::string(
             "(function(c){function doc(d){var e=d.activeElement;"
             "if(e&&(e.tagName==='IFRAME'||e.tagName==='FRAME')){try{if(e.contentDocument)return doc(e.contentDocument)}"
             "catch(x){}}return d}return doc(document).execCommand(c)})('") +
         command + "')";
}

}  // namespace

std::optional<EditMenuTarget> EditMenu::Parse(const std::string& payload) {
  const nlohmann::json report = nlohmann::json::parse(payload, nullptr, false);
  if (!report.is_object() || !report.contains("x") || !report.contains("y") || !report["x"].is_number() ||
      !report["y"].is_number())
    return std::nullopt;
  EditMenuTarget target;
  target.x = JsonFields::Number(report, "x");
  target.y = JsonFields::Number(report, "y");
  target.field = JsonFields::Bool(report, "field", false);
  target.readOnly = JsonFields::Bool(report, "readOnly", true);
  target.password = JsonFields::Bool(report, "password", false);
  target.hasText = JsonFields::Bool(report, "hasText", false);
  target.selection = JsonFields::Bool(report, "selection", false);
  target.canUndo = JsonFields::Bool(report, "canUndo", false);
  // Nothing to offer: neither a field nor selected text.
  if (!target.field && !target.selection) return std::nullopt;
  return target;
}

std::vector<EditMenu::Entry> EditMenu::EntriesFor(const EditMenuTarget& target, bool clipboardHasText) {
  const bool editable = target.field && !target.readOnly;
  // A password's text is never put on the clipboard.
  const bool canTake = target.selection && !target.password;
  return {
      {Item::Undo, L"撤销", editable && target.canUndo, false},
      {Item::Cut, L"剪切", editable && canTake, true},
      {Item::Copy, L"复制", canTake, false},
      {Item::Paste, L"粘贴", editable && clipboardHasText, false},
      {Item::Delete, L"删除", editable && target.selection, false},
      {Item::SelectAll, L"全选", target.field ? target.hasText : true, true},
  };
}

std::optional<std::string> EditMenu::ScriptFor(Item item) {
  switch (item) {
    case Item::Undo: return OnFocusedDocument("undo");
    // After the selection's text went to the clipboard: the page's cut event and the removal.
    case Item::Cut: return OnFocusedDocument("cut");
    case Item::Copy: return OnFocusedDocument("copy");
    case Item::Delete: return OnFocusedDocument("delete");
    case Item::SelectAll: return OnFocusedDocument("selectAll");
    case Item::Paste: return std::nullopt;  // the clipboard's text is typed in
  }
  return std::nullopt;
}
