// An input method's composition as the page's commands, and the edit menu's items: what
// reaches the page for each sequence an input method sends, what each target allows, and
// which of the page's asks for the menu follow the player's own right-click.
#include "cef/runtime/window/ImeTranslator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cef/runtime/window/EditMenu.h"
#include "cef/runtime/window/PageIme.h"
#include "cef/runtime/window/RightClickGate.h"

namespace {

using Update = ImeTranslator::Update;

// Each step: an update, the end, or the moment after the input method's messages.
struct Step {
  enum Kind { Composition, End, Settled } kind;
  // Read for a Composition step only; End and Settled leave it empty.
  Update update;
};
// An Update holds the result, the composition's text and the cursor, in that order. nullopt means
// the message did not carry that part, an empty string that it came empty, which can cancel a
// composition. A cursor of -1 ends up after the text: "ni" gives "set ni@2".
Step Comp(const wchar_t* text, int cursor = -1) { return {Step::Composition, {std::nullopt, std::wstring(text), cursor}}; }
Step Result(const wchar_t* text) { return {Step::Composition, {std::wstring(text), std::nullopt, -1}}; }
Step Both(const wchar_t* result, const wchar_t* next) { return {Step::Composition, {std::wstring(result), std::wstring(next), -1}}; }
Step End() { return {Step::End, {}}; }
Step Settle() { return {Step::Settled, {}}; }

// The commands as "set TEXT@CURSOR", "insert TEXT", "cancel".
std::vector<std::string> CommandsFor(const std::vector<Step>& steps) {
  // One translator serves the whole sequence, because a step's commands depend on the composition
  // left by those before it: End gives "cancel" after "ha", but nothing when it comes first.
  ImeTranslator ime;
  std::vector<std::string> out;
  auto note = [&](const InputTranslator::Command& c) {
    const std::string text = c.params.value("text", std::string());
    if (c.method == "Input.insertText") {
      out.push_back("insert " + text);
    } else if (text.empty()) {
      // A cancel is a composition set to empty text, so it has no name of its own and is told by
      // that text, with its selection at 0.
      EXPECT_EQ(0, c.params["selectionStart"]);
      out.push_back("cancel");
    } else {
      // The cursor is a selection of no length; only its start goes into the string, so its end is
      // compared here.
      EXPECT_EQ(c.params["selectionStart"], c.params["selectionEnd"]);
      out.push_back("set " + text + "@" + std::to_string(c.params["selectionStart"].get<int>()));
    }
  };
  // OnComposition can give more than one command, as when a result comes with the next text (an
  // insert, then a set); OnEnd and Settled give one at most.
  for (const Step& step : steps) {
    if (step.kind == Step::Composition)
      for (const auto& c : ime.OnComposition(step.update)) note(c);
    if (step.kind == Step::End)
      if (auto c = ime.OnEnd()) note(*c);
    if (step.kind == Step::Settled)
      if (auto c = ime.Settled()) note(*c);
  }
  return out;
}

TEST(ImeTranslatorTest, EachSequenceGivesThePageTheCompositionAndExactlyItsResult) {
  struct Row {
    const char* what;
    std::vector<Step> steps;
    // The text is compared in UTF-8 but the cursor counts UTF-16 units: the last row's character
    // is four bytes long and its cursor is 2. A cursor past the end is pulled back to it, 9
    // becoming 3 for "abc".
    std::vector<std::string> commands;
  };
  // An empty update gives no command by itself, since it may be the first half of a commit. After
  // "ha" and the empty update, typing "h" gives "set h@1" with no cancel between, and a result
  // gives its insert; the cancel comes when nothing follows, and then just once.
  const Row rows[] = {
      {"typed, then committed as Wine's input method does (emptied, then the result)",
       {Comp(L"n", 1), Comp(L"ni", 2), Comp(L""), Result(L"\x4F60"), Settle(), End()},
       {"set n@1", "set ni@2", "insert \xE4\xBD\xA0"}},
      {"committed with the result alone",
       {Comp(L"ni"), Result(L"\x4F60"), End()}, {"set ni@2", "insert \xE4\xBD\xA0"}},
      {"cancelled by the end of the composition", {Comp(L"ha"), End()}, {"set ha@2", "cancel"}},
      {"emptied by the player, nothing after it", {Comp(L"ha"), Comp(L""), Settle(), End()}, {"set ha@2", "cancel"}},
      {"emptied and typed again before it settled", {Comp(L"ha"), Comp(L""), Comp(L"h"), Settle()}, {"set ha@2", "set h@1"}},
      {"a result that starts the next composition",
       {Comp(L"ni"), Both(L"\x4F60", L"h")}, {"set ni@2", "insert \xE4\xBD\xA0", "set h@1"}},
      {"an empty result ends the composition with nothing", {Comp(L"ni"), Result(L"")}, {"set ni@2", "cancel"}},
      {"a cursor inside the text, and one past its end", {Comp(L"abc", 1), Comp(L"abc", 9)}, {"set abc@1", "set abc@3"}},
      {"an end or an empty update without a composition gives nothing", {End(), Comp(L""), Settle(), Result(L"")}, {}},
      {"a character beyond the basic plane counts as two units", {Comp(L"\xD83D\xDE00")}, {"set \xF0\x9F\x98\x80@2"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(CommandsFor(row.steps), row.commands);
  }
}

TEST(ImeTranslatorTest, TheCaretsPlaceIsReadSafelyAndTheWindowsGoBelowIt) {
  EXPECT_TRUE(PageIme::CaretFrom(true, nlohmann::json::array({10.5, 20, 1, 18})).has_value());
  // Each value breaks one rule: it is no array, has three numbers instead of four, holds a string
  // among the numbers, or has a negative third number.
  const nlohmann::json bad[] = {nullptr, "x", nlohmann::json::array({1, 2, 3}), nlohmann::json::array({1, 2, "3", 4}),
                                nlohmann::json::array({1, 2, -1, 4}), nlohmann::json::object()};
  for (const nlohmann::json& value : bad) EXPECT_FALSE(PageIme::CaretFrom(true, value).has_value()) << value.dump();
  // A well-formed array is not enough when the first argument says the answer failed.
  EXPECT_FALSE(PageIme::CaretFrom(false, nlohmann::json::array({1, 2, 3, 4})).has_value());

  // A RECT is left, top, right, bottom: the candidates go to left and bottom (100, 58), the
  // composition to left and top (100, 40).
  const RECT caret = {100, 40, 101, 58};
  const CANDIDATEFORM candidates = PageIme::CandidateFormFor(caret);
  EXPECT_EQ(candidates.dwStyle, static_cast<DWORD>(CFS_CANDIDATEPOS));
  EXPECT_EQ(candidates.ptCurrentPos.x, 100);
  EXPECT_EQ(candidates.ptCurrentPos.y, 58) << "below the line being typed";
  const COMPOSITIONFORM composition = PageIme::CompositionFormFor(caret);
  EXPECT_EQ(composition.ptCurrentPos.x, 100);
  EXPECT_EQ(composition.ptCurrentPos.y, 40);
  // ISC_SHOWUIALL comes in with both bits set, so the two checks show one bit cleared and the
  // other kept.
  EXPECT_EQ(PageIme::ContextFlags(ISC_SHOWUIALL) & ISC_SHOWUICOMPOSITIONWINDOW, 0)
      << "the page shows the composition; the input method keeps its candidates";
  EXPECT_NE(PageIme::ContextFlags(ISC_SHOWUIALL) & ISC_SHOWUICANDIDATEWINDOW, 0);
}

TEST(EditMenuTest, ItemsAreEnabledAsTheTargetAllows) {
  struct Row {
    const char* what;
    // Keys may be left out and then count as false: the second row names no hasText, selection or
    // canUndo and gets none of the items they enable.
    const char* report;
    // Whether the clipboard has something to paste. It decides paste only where the field can be
    // edited: the read-only row has it true and paste stays off.
    bool clipboard;
    const char* states;  // 撤销 剪切 复制 粘贴 删除 全选
  };
  const Row rows[] = {
      {"an empty field, text to paste", R"({"x":1,"y":2,"field":true,"readOnly":false,"hasText":false})", true, "---+--"},
      {"an empty field, nothing to paste", R"({"x":1,"y":2,"field":true,"readOnly":false})", false, "------"},
      {"a field with a selection and an edit behind it",
       R"({"x":1,"y":2,"field":true,"readOnly":false,"hasText":true,"selection":true,"canUndo":true})", false, "+++-++"},
      {"a read-only field with a selection", R"({"x":1,"y":2,"field":true,"readOnly":true,"hasText":true,"selection":true,"canUndo":true})",
       true, "--+--+"},
      {"a password with a selection: its text stays in it",
       R"({"x":1,"y":2,"field":true,"readOnly":false,"password":true,"hasText":true,"selection":true})", true, "---+++"},
      {"selected text outside a field", R"({"x":1,"y":2,"selection":true})", true, "--+--+"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::optional<EditMenuTarget> target = EditMenu::Parse(row.report);
    // The target is dereferenced below, so a report that does not parse must end the test here.
    ASSERT_TRUE(target.has_value());
    std::string states;
    // The signs follow the order EntriesFor returns, so an added or missing entry changes the
    // string's length and fails the row too.
    for (const EditMenu::Entry& entry : EditMenu::EntriesFor(*target, row.clipboard)) states += entry.enabled ? "+" : "-";
    EXPECT_EQ(states, row.states);
  }
  // Neither a field nor a selection, or no report at all: no menu.
  for (const char* report : {R"({"x":1,"y":2})", R"({"x":1,"field":true})", R"({"x":"1","y":2,"field":true})", "[1,2]",
                             "not json", ""})
    EXPECT_FALSE(EditMenu::Parse(report).has_value()) << report;
  // Every item but paste runs in the page; paste types the clipboard's text.
  for (const EditMenu::Entry& entry : EditMenu::EntriesFor(EditMenuTarget(), false))
    EXPECT_EQ(EditMenu::ScriptFor(entry.item).has_value(), entry.item != EditMenu::Item::Paste);
}

// Each row a sequence of the window's right-button messages and the page's asks, with
// times in milliseconds: what each ask gets, and where a menu opens.
TEST(RightClickGateTest, OnlyAnAskThatFollowsARealRightClickOpensAndAtItsRelease) {
  // The first millisecond that is too late. It counts from the release once there is one (150 +
  // late), and from the press while the button is held (100 + late).
  constexpr uint32_t late = RightClickGate::kFollowMs + 1;
  // Hides the namespace's Step inside this test.
  struct Step {
    char what;  // 'd' press, 'u' release at (x, y), 'a' the page asks
    uint32_t at;
    int x, y;
  };
  struct Row {
    const char* what;
    std::vector<Step> steps;
    // A press adds no sign. Press, ask, release reads "W*": the release itself opens the menu for
    // the waiting ask. Press, release, ask reads ".O": the release opens nothing but is kept, and
    // the ask uses it up, so a second ask gets "R".
    const char* expected;  // per ask: O open, W wait, R refuse; per release: * opened there, . not
    RightClickGate::Point menuAt;  // where the last menu opened
  };
  const Row rows[] = {
      {"no click at all", {{'a', 100, 0, 0}}, "R", {}},
      {"the ask after the release", {{'d', 100, 0, 0}, {'u', 150, 30, 40}, {'a', 300, 0, 0}}, ".O", {30, 40}},
      {"the ask while held waits for the release", {{'d', 100, 0, 0}, {'a', 200, 0, 0}, {'u', 400, 55, 66}}, "W*", {55, 66}},
      {"an ask too late after the release", {{'d', 100, 0, 0}, {'u', 150, 1, 1}, {'a', 150 + late, 0, 0}}, ".R", {}},
      {"an ask too late after a press still held", {{'d', 100, 0, 0}, {'a', 100 + late, 0, 0}}, "R", {}},
      {"one release opens one menu", {{'d', 100, 0, 0}, {'u', 150, 5, 6}, {'a', 200, 0, 0}, {'a', 250, 0, 0}}, ".OR",
       {5, 6}},
      {"a release whose press was elsewhere", {{'u', 150, 5, 6}, {'a', 200, 0, 0}}, ".R", {}},
      {"each click its own menu, at its own release",
       {{'d', 100, 0, 0}, {'u', 120, 5, 6}, {'a', 200, 0, 0}, {'d', 300, 0, 0}, {'u', 320, 70, 80}, {'a', 400, 0, 0}},
       ".O.O", {70, 80}},
      {"a new press drops an unused release", {{'d', 100, 0, 0}, {'u', 120, 5, 6}, {'d', 130, 0, 0}, {'a', 130 + late, 0, 0}},
       ".R", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The gate keeps its press, release and waiting ask between calls, so each row starts with a
    // new one.
    RightClickGate gate;
    std::string got;
    RightClickGate::Point menuAt;
    for (const Step& step : row.steps) {
      if (step.what == 'd') {
        gate.OnPress(step.at);
      } else if (step.what == 'u') {
        // A value comes back only if an ask was already waiting; otherwise the place is kept for
        // an ask that may follow.
        const std::optional<RightClickGate::Point> opened = gate.OnRelease({step.x, step.y}, step.at);
        got += opened ? "*" : ".";
        if (opened) menuAt = *opened;
      } else {
        const RightClickGate::Verdict verdict = gate.OnAsked(step.at);
        got += verdict == RightClickGate::Verdict::Open ? "O" : verdict == RightClickGate::Verdict::Wait ? "W" : "R";
        // The verdict carries no place, so it is read from the gate at once, before a later click
        // replaces it: in the row of two clicks the first menu opens at (5, 6), the second at (70,
        // 80).
        if (verdict == RightClickGate::Verdict::Open) menuAt = gate.At();
      }
    }
    EXPECT_EQ(got, row.expected);
    EXPECT_EQ(menuAt.x, row.menuAt.x);
    EXPECT_EQ(menuAt.y, row.menuAt.y);
  }
  // A page gone forgets a waiting ask: the release opens nothing.
  RightClickGate gate;
  gate.OnPress(100);
  EXPECT_EQ(gate.OnAsked(120), RightClickGate::Verdict::Wait);
  // Without this the release at 150 would open the menu, as in the "W*" row. The press is
  // forgotten too, so that release counts for nothing and the ask 10 ms after it is refused.
  gate.Forget();
  EXPECT_FALSE(gate.OnRelease({1, 2}, 150).has_value());
  EXPECT_EQ(gate.OnAsked(160), RightClickGate::Verdict::Refuse);
}

}  // namespace
