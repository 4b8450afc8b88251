// Win32 input messages against the DevTools input commands they must give.
#include "cef/runtime/window/InputTranslator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// These are bit flags: rows combine them with |, and the tests compare the whole value, so a stray
// extra bit fails a row as surely as a missing one.
constexpr int kAlt = InputTranslator::kModifierAlt;
constexpr int kCtrl = InputTranslator::kModifierCtrl;
constexpr int kShift = InputTranslator::kModifierShift;
// Time in milliseconds, then width and height of the area around a press. The click rows below pin
// the edges: a press 500 ms later still counts and one 501 ms later does not; 2 pixels to the side
// counts and 3 does not, since a width of 4 reaches 2 either way. Fixed values keep the results
// independent of the machine's mouse settings.
const InputTranslator::DoubleClickArea kDoubleClick = {500, 4, 4};

// Packs a keystroke's lParam the way Windows lays it out: repeat count 1 in the low word, scan
// code from bit 16, the extended flag in bit 24, "was down before" in bit 30, "going up" in bit
// 31. The right shift release, scan code 0x36, comes out as 0xC0360001 in its low 32 bits.
LPARAM KeyLParam(UINT scanCode, bool extended = false, bool repeat = false, bool up = false) {
  LPARAM l = 1 | (static_cast<LPARAM>(scanCode) << 16);
  if (extended) l |= static_cast<LPARAM>(1) << 24;
  // A key being released was down before, so Windows sets bit 30 on key-up messages too. The
  // key-up rows expect autoRepeat false all the same, so the translator must not take this bit
  // alone for a repeat.
  if (repeat || up) l |= static_cast<LPARAM>(1) << 30;
  if (up) l |= static_cast<LPARAM>(1) << 31;
  return l;
}

TEST(InputTranslatorTest, MouseMessagesGiveMouseEvents) {
  struct Row {
    const char* name;
    UINT message;
    WPARAM wParam;
    // Passed to Mouse by the caller and expected back unchanged; Mouse is not asked to work it out
    // from wParam here.
    int modifiers;
    const char* type;
    // The button that changed or, for a move, one that is held. With right and middle both held
    // the row expects "middle", although buttons reports the two of them.
    const char* button;
    // Bit mask of the buttons held after the event: left 1, right 2, middle 4, back 8. Right and
    // middle together give 2 + 4 = 6, and the releases give 0 because Windows has already dropped
    // the released button from wParam.
    int buttons;
    int clickCount;
  };
  const Row rows[] = {
      {"move", WM_MOUSEMOVE, 0, 0, "mouseMoved", "none", 0, 0},
      {"drag with left", WM_MOUSEMOVE, MK_LBUTTON, 0, "mouseMoved", "left", 1, 0},
      {"drag with right and middle", WM_MOUSEMOVE, MK_RBUTTON | MK_MBUTTON, 0, "mouseMoved",
       "middle", 6, 0},
      {"left down", WM_LBUTTONDOWN, MK_LBUTTON, 0, "mousePressed", "left", 1, 1},
      {"left up", WM_LBUTTONUP, 0, 0, "mouseReleased", "left", 0, 1},
      {"right down with ctrl", WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, kCtrl, "mousePressed",
       "right", 2, 1},
      {"middle down with shift", WM_MBUTTONDOWN, MK_MBUTTON | MK_SHIFT, kShift, "mousePressed",
       "middle", 4, 1},
      {"double-click message is a press", WM_LBUTTONDBLCLK, MK_LBUTTON, 0, "mousePressed", "left",
       1, 1},
      {"back button", WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON1, XBUTTON1), 0, "mousePressed", "back",
       8, 1},
      {"forward button", WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), 0, "mouseReleased", "forward", 0,
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InputTranslator input(kDoubleClick);  // fresh: no earlier clicks
    // The negative y checks that coordinates stay signed; a detour through an unsigned 16-bit
    // value would turn -3 into 65533.
    auto command = input.Mouse(row.message, row.wParam, 12, -3, row.modifiers, 1000);
    // ASSERT and not EXPECT, because the lines below dereference the command.
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ("Input.dispatchMouseEvent", command->method);
    const nlohmann::json& p = command->params;
    EXPECT_EQ(row.type, p["type"]);
    EXPECT_EQ(row.button, p["button"]);
    EXPECT_EQ(row.buttons, p["buttons"]);
    EXPECT_EQ(row.clickCount, p["clickCount"]);
    EXPECT_EQ(row.modifiers, p["modifiers"]);
    EXPECT_EQ(12, p["x"]);
    EXPECT_EQ(-3, p["y"]);
  }
  // Moves over the window's frame are not the page's business, so a non-client message gives no
  // command.
  InputTranslator input(kDoubleClick);
  EXPECT_FALSE(input.Mouse(WM_NCMOUSEMOVE, 0, 0, 0, 0, 0).has_value());
}

// Plays sequences of presses and releases through one translator and checks the count on both. A
// press raises the count when it has the same button as the press before, comes within the time
// limit and lies inside the area; otherwise it starts again at 1.
TEST(InputTranslatorTest, ClicksAreCountedAsWindowsCountsThem) {
  struct Press {
    UINT down;
    int x;
    int y;
    DWORD time;
    int expected;
  };
  struct Row {
    const char* name;
    std::vector<Press> presses;
  };
  // Time is measured from the previous press, position from the first one. The triple click shows
  // the former: 1700 is 700 ms after the first press but 400 after the second. The area row shows
  // the latter: x = 14 is 2 away from the second press but 4 from the first, so it counts as 1. In
  // the wrap row, unsigned subtraction gives 0x10 - 0xFFFFFF00 = 0x110, or 272 ms, which is in
  // time.
  const Row rows[] = {
      {"double and triple click", {{WM_LBUTTONDOWN, 10, 10, 1000, 1},
                                   {WM_LBUTTONDOWN, 11, 9, 1300, 2},
                                   {WM_LBUTTONDOWN, 10, 10, 1700, 3}}},
      {"too slow", {{WM_LBUTTONDOWN, 10, 10, 1000, 1}, {WM_LBUTTONDOWN, 10, 10, 1501, 1}}},
      {"just in time", {{WM_LBUTTONDOWN, 10, 10, 1000, 1}, {WM_LBUTTONDOWN, 10, 10, 1500, 2}}},
      {"moved out of the area", {{WM_LBUTTONDOWN, 10, 10, 1000, 1},
                                 {WM_LBUTTONDOWN, 13, 10, 1100, 1}}},
      {"the area stays with the first press", {{WM_LBUTTONDOWN, 10, 10, 1000, 1},
                                               {WM_LBUTTONDOWN, 12, 10, 1100, 2},
                                               {WM_LBUTTONDOWN, 14, 10, 1200, 1}}},
      {"another button starts over", {{WM_LBUTTONDOWN, 10, 10, 1000, 1},
                                      {WM_RBUTTONDOWN, 10, 10, 1100, 1},
                                      {WM_RBUTTONDOWN, 10, 10, 1200, 2}}},
      {"double-click message counts on", {{WM_LBUTTONDOWN, 10, 10, 1000, 1},
                                          {WM_LBUTTONDBLCLK, 10, 10, 1100, 2}}},
      {"tick count wraps", {{WM_LBUTTONDOWN, 10, 10, 0xFFFFFF00u, 1},
                            {WM_LBUTTONDOWN, 10, 10, 0x00000010u, 2}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // One translator for the whole row, since the count lives in it between calls; a new one for
    // the next row, so that no presses carry over.
    InputTranslator input(kDoubleClick);
    for (size_t i = 0; i < row.presses.size(); ++i) {
      const Press& press = row.presses[i];
      SCOPED_TRACE("press " + std::to_string(i + 1));
      // WM_LBUTTONDBLCLK falls into the left branch here and below: it stands for a left press and
      // is followed by an ordinary left release.
      WPARAM held = press.down == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON;
      auto down = input.Mouse(press.down, held, press.x, press.y, 0, press.time);
      ASSERT_TRUE(down.has_value());
      EXPECT_EQ(press.expected, down->params["clickCount"]);
      UINT upMessage = press.down == WM_RBUTTONDOWN ? WM_RBUTTONUP : WM_LBUTTONUP;
      // The release comes 50 ms after its press, before the next press of the row, as the shortest
      // gap between presses is 100 ms. No button is held by then, hence wParam 0.
      auto up = input.Mouse(upMessage, 0, press.x, press.y, 0, press.time + 50);
      ASSERT_TRUE(up.has_value());
      EXPECT_EQ(press.expected, up->params["clickCount"]) << "the release carries the press's count";
    }
  }
}

// Turns wheel deltas into pixels. With 3 lines a notch, one notch of 120 is 100 pixels, so a line
// is 100 / 3 and a delta of 30 gives 25. The sign flips for the vertical wheel, where Windows
// counts away from the user as positive and the page counts down as positive; the horizontal wheel
// keeps its sign.
TEST(InputTranslatorTest, WheelScrollsTheWayThePageExpects) {
  struct Row {
    const char* name;
    UINT message;
    short delta;
    // Lines to scroll for one notch, or WHEEL_PAGESCROLL for a page, in which case a notch scrolls
    // the page size given as the last argument, here 600.
    UINT amount;
    double deltaX;
    double deltaY;
  };
  const Row rows[] = {
      {"one notch away from the user scrolls up", WM_MOUSEWHEEL, 120, 3, 0, -100},
      {"two notches towards the user scroll down", WM_MOUSEWHEEL, -240, 3, 0, 200},
      {"a fine-grained wheel", WM_MOUSEWHEEL, 30, 3, 0, -25},
      {"one line a notch", WM_MOUSEWHEEL, -120, 1, 0, 100.0 / 3.0},
      {"a page a notch", WM_MOUSEWHEEL, -120, WHEEL_PAGESCROLL, 0, 600},
      {"tilt right scrolls right", WM_MOUSEHWHEEL, 120, 3, 100, 0},
      {"tilt left scrolls left", WM_MOUSEHWHEEL, -120, 3, -100, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The delta travels as the unsigned high word: -240 becomes 0xFF10 and must be read back as a
    // signed short, or scrolling down would turn into a huge scroll up.
    WPARAM wParam = MAKEWPARAM(MK_CONTROL, static_cast<WORD>(row.delta));
    auto command = InputTranslator::Wheel(row.message, wParam, 40, 50, kCtrl, row.amount, 600);
    ASSERT_TRUE(command.has_value());
    const nlohmann::json& p = command->params;
    EXPECT_EQ("mouseWheel", p["type"]);
    // Compared as doubles with a small tolerance, because 100 / 3 has no exact binary value.
    EXPECT_DOUBLE_EQ(row.deltaX, p["deltaX"].get<double>());
    EXPECT_DOUBLE_EQ(row.deltaY, p["deltaY"].get<double>());
    EXPECT_EQ(40, p["x"]);
    EXPECT_EQ(50, p["y"]);
    EXPECT_EQ(kCtrl, p["modifiers"]);
  }
  EXPECT_FALSE(InputTranslator::Wheel(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0, 0, 0, 0, 600))
      << "scrolling turned off in the system";
  // A delta of zero gives no command either, even though lines per notch are set.
  EXPECT_FALSE(InputTranslator::Wheel(WM_MOUSEWHEEL, MAKEWPARAM(0, 0), 0, 0, 0, 3, 600));
}

// Checks that a key's two identities stay apart: code names the physical key and follows the scan
// code and extended flag, while key names what it means under the current layout and modifiers.
TEST(InputTranslatorTest, KeysGiveKeyEventsWithCodesAndNames) {
  struct Row {
    const char* name;
    UINT message;
    UINT vk;
    LPARAM lParam;
    int modifiers;
    // The character the key gives under the layout, or 0 for none. Printable ones become the key
    // name in UTF-8, so U+00E4 is expected as C3 A4; control characters such as \r, \b and 0x1B
    // must give way to names like "Enter".
    wchar_t character;
    const char* type;
    const char* code;
    const char* key;
    // 0 is the standard place, 1 the left and 2 the right one of a pair, 3 the keypad.
    int location;
    bool system;
    bool repeat;
  };
  // The extended flag cuts both ways: with it Enter is the keypad's, but a left arrow without it
  // is the keypad's 4. Both shifts arrive as VK_SHIFT and differ by scan code, 0x2A against 0x36,
  // whereas right ctrl is told by the extended flag. While an input method works, the virtual key
  // is VK_PROCESSKEY, yet the scan code still yields "KeyA".
  const Row rows[] = {
      {"letter", WM_KEYDOWN, 'A', KeyLParam(0x1E), 0, L'a', "rawKeyDown", "KeyA", "a", 0, false, false},
      {"letter with shift", WM_KEYDOWN, 'A', KeyLParam(0x1E), kShift, L'A', "rawKeyDown", "KeyA", "A", 0, false, false},
      {"letter with ctrl", WM_KEYDOWN, 'C', KeyLParam(0x2E), kCtrl, L'c', "rawKeyDown", "KeyC", "c", 0, false, false},
      {"digit with shift", WM_KEYDOWN, '1', KeyLParam(0x02), kShift, L'!', "rawKeyDown", "Digit1", "!", 0, false, false},
      {"non-ASCII key of a layout", WM_KEYDOWN, VK_OEM_7, KeyLParam(0x28), 0, L'\x00E4', "rawKeyDown", "Quote", "\xC3\xA4", 0, false, false},
      {"space", WM_KEYDOWN, VK_SPACE, KeyLParam(0x39), 0, L' ', "rawKeyDown", "Space", " ", 0, false, false},
      {"enter", WM_KEYDOWN, VK_RETURN, KeyLParam(0x1C), 0, L'\r', "rawKeyDown", "Enter", "Enter", 0, false, false},
      {"keypad enter", WM_KEYDOWN, VK_RETURN, KeyLParam(0x1C, true), 0, L'\r', "rawKeyDown", "NumpadEnter", "Enter", 3, false, false},
      {"backspace repeating", WM_KEYDOWN, VK_BACK, KeyLParam(0x0E, false, true), 0, L'\b', "rawKeyDown", "Backspace", "Backspace", 0, false, true},
      {"arrow", WM_KEYDOWN, VK_LEFT, KeyLParam(0x4B, true), 0, 0, "rawKeyDown", "ArrowLeft", "ArrowLeft", 0, false, false},
      {"keypad 4 without num lock", WM_KEYDOWN, VK_LEFT, KeyLParam(0x4B), 0, 0, "rawKeyDown", "Numpad4", "ArrowLeft", 3, false, false},
      {"keypad 7 with num lock", WM_KEYDOWN, VK_NUMPAD7, KeyLParam(0x47), 0, L'7', "rawKeyDown", "Numpad7", "7", 3, false, false},
      {"left shift", WM_KEYDOWN, VK_SHIFT, KeyLParam(0x2A), kShift, 0, "rawKeyDown", "ShiftLeft", "Shift", 1, false, false},
      {"right shift", WM_KEYUP, VK_SHIFT, KeyLParam(0x36, false, false, true), 0, 0, "keyUp", "ShiftRight", "Shift", 2, false, false},
      {"right ctrl", WM_KEYDOWN, VK_CONTROL, KeyLParam(0x1D, true), kCtrl, 0, "rawKeyDown", "ControlRight", "Control", 2, false, false},
      {"delete", WM_KEYDOWN, VK_DELETE, KeyLParam(0x53, true), 0, 0, "rawKeyDown", "Delete", "Delete", 0, false, false},
      {"F5", WM_KEYDOWN, VK_F5, KeyLParam(0x3F), 0, 0, "rawKeyDown", "F5", "F5", 0, false, false},
      {"F12 up", WM_KEYUP, VK_F12, KeyLParam(0x58, false, false, true), 0, 0, "keyUp", "F12", "F12", 0, false, false},
      {"escape", WM_KEYDOWN, VK_ESCAPE, KeyLParam(0x01), 0, 0x1B, "rawKeyDown", "Escape", "Escape", 0, false, false},
      {"alt+letter", WM_SYSKEYDOWN, 'F', KeyLParam(0x21), kAlt, L'f', "rawKeyDown", "KeyF", "f", 0, true, false},
      {"alt itself up", WM_SYSKEYUP, VK_MENU, KeyLParam(0x38, false, false, true), 0, 0, "keyUp", "AltLeft", "Alt", 1, true, false},
      {"input method at work", WM_KEYDOWN, VK_PROCESSKEY, KeyLParam(0x1E), 0, 0, "rawKeyDown", "KeyA", "Process", 0, false, false},
      {"a key no table knows", WM_KEYDOWN, 0xE9, KeyLParam(0x6A), 0, 0, "rawKeyDown", "", "Unidentified", 0, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto command = InputTranslator::Key(row.message, row.vk, row.lParam, row.modifiers, row.character);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ("Input.dispatchKeyEvent", command->method);
    const nlohmann::json& p = command->params;
    EXPECT_EQ(row.type, p["type"]);
    EXPECT_EQ(row.code, p["code"]);
    EXPECT_EQ(row.key, p["key"]);
    EXPECT_EQ(row.vk, p["windowsVirtualKeyCode"]);
    EXPECT_EQ(row.modifiers, p["modifiers"]);
    EXPECT_EQ(row.location, p["location"]);
    // isKeypad has no column of its own: it must agree with location 3.
    EXPECT_EQ(row.location == 3, p["isKeypad"]);
    EXPECT_EQ(row.system, p["isSystemKey"]);
    EXPECT_EQ(row.repeat, p["autoRepeat"]);
    EXPECT_FALSE(p.contains("text")) << "text comes with the WM_CHAR that follows";
  }
  EXPECT_FALSE(InputTranslator::Key(WM_KEYDOWN, VK_PACKET, KeyLParam(0), 0, L'x'))
      << "SendInput's text arrives as WM_CHAR alone";
  // WM_CHAR belongs to Char, so Key turns it down and a character cannot be sent twice.
  EXPECT_FALSE(InputTranslator::Key(WM_CHAR, 'a', KeyLParam(0x1E), 0, L'a'));
}

// Feeds UTF-16 units one message at a time. A first surrogate gives no command and waits in the
// translator; the second completes it: D83D and DE00 make 0x10000 + (0x3D << 10) + 0x200 =
// U+1F600, four bytes in UTF-8. If something else follows, the waiting half is dropped and the new
// character still goes through.
TEST(InputTranslatorTest, CharactersBecomeTextIncludingPairsOfSurrogates) {
  struct Row {
    const char* name;
    std::vector<std::pair<UINT, wchar_t>> units;  // message, UTF-16 unit
    std::vector<std::string> texts;               // the commands' text, in order
  };
  const Row rows[] = {
      {"ASCII", {{WM_CHAR, L'a'}, {WM_CHAR, L'Z'}}, {"a", "Z"}},
      {"Chinese", {{WM_CHAR, L'\x4E2D'}, {WM_CHAR, L'\x6587'}}, {"\xE4\xB8\xAD", "\xE6\x96\x87"}},
      {"a pair of surrogates is one character",
       {{WM_CHAR, L'\xD83D'}, {WM_CHAR, L'\xDE00'}}, {"\xF0\x9F\x98\x80"}},
      {"a second half alone is dropped", {{WM_CHAR, L'\xDE00'}, {WM_CHAR, L'b'}}, {"b"}},
      {"a first half alone is dropped", {{WM_CHAR, L'\xD83D'}, {WM_CHAR, L'c'}}, {"c"}},
      {"enter, tab and backspace type", {{WM_CHAR, L'\r'}, {WM_CHAR, L'\t'}, {WM_CHAR, L'\b'}},
       {"\r", "\t", "\b"}},
      {"ctrl+letters and ctrl+backspace type nothing",
       {{WM_CHAR, 0x01}, {WM_CHAR, 0x16}, {WM_CHAR, 0x7F}, {WM_CHAR, L'\n'}}, {}},
      {"alt+letter", {{WM_SYSCHAR, L'f'}}, {"f"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InputTranslator input(kDoubleClick);
    std::vector<std::string> texts;
    for (const auto& unit : row.units) {
      // No command is a valid outcome for a single unit; the comparison of the whole list
      // afterwards catches both missing and surplus texts.
      if (auto command = input.Char(unit.first, unit.second, 0)) {
        EXPECT_EQ("Input.dispatchKeyEvent", command->method);
        EXPECT_EQ("char", command->params["type"]);
        EXPECT_EQ(command->params["text"], command->params["unmodifiedText"]);
        EXPECT_EQ(unit.first == WM_SYSCHAR, command->params["isSystemKey"]);
        texts.push_back(command->params["text"].get<std::string>());
      }
    }
    EXPECT_EQ(row.texts, texts);
  }
}

TEST(InputTranslatorTest, InputMethodResultsAreInsertedAsText) {
  // Five UTF-16 units would be wrong to expect as five characters elsewhere too, but here there
  // are four units for three characters, the last being a surrogate pair; in UTF-8 they take 3 + 3
  // + 4 = 10 bytes.
  auto command = InputTranslator::InsertText(L"\x4F60\x597D\xD83D\xDE00");
  ASSERT_TRUE(command.has_value());
  EXPECT_EQ("Input.insertText", command->method);
  EXPECT_EQ("\xE4\xBD\xA0\xE5\xA5\xBD\xF0\x9F\x98\x80", command->params["text"]);
  EXPECT_FALSE(InputTranslator::InsertText(L"").has_value());
  // A broken pair must still give valid UTF-8 for the wire, not throw later.
  auto broken = InputTranslator::InsertText(L"a\xD800");
  ASSERT_TRUE(broken.has_value());
  // nlohmann's dump throws on strings that are not valid UTF-8 by default, so serialising is the
  // check that the lone first half was not passed on as it was.
  EXPECT_NO_THROW(broken->params.dump());
}

// Modifiers must match exactly: Ctrl+C copies but Ctrl+Shift+C does not, and Ctrl+Alt+V is no
// paste, which matters because AltGr reaches Windows programs as Ctrl+Alt.
TEST(InputTranslatorTest, EditingShortcuts) {
  using S = InputTranslator::EditShortcut;
  struct Row {
    UINT vk;
    int modifiers;
    S shortcut;
    // Null where there is no engine command. Paste is a recognised shortcut and has none either,
    // so a null here does not mean that the keys were no shortcut.
    const char* engineCommand;
  };
  const Row rows[] = {
      {'A', kCtrl, S::SelectAll, "selectAll"}, {'C', kCtrl, S::Copy, "copy"},
      {'X', kCtrl, S::Cut, "cut"},             {'V', kCtrl, S::Paste, nullptr},
      {VK_INSERT, kCtrl, S::Copy, "copy"},     {VK_INSERT, kShift, S::Paste, nullptr},
      {VK_DELETE, kShift, S::Cut, "cut"},      {'C', 0, S::None, nullptr},
      {'C', kCtrl | kShift, S::None, nullptr}, {'V', kCtrl | kAlt, S::None, nullptr},
      {'B', kCtrl, S::None, nullptr},          {VK_DELETE, 0, S::None, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("vk " + std::to_string(row.vk) + " modifiers " + std::to_string(row.modifiers));
    EXPECT_EQ(row.shortcut, InputTranslator::ShortcutFor(row.vk, row.modifiers));
    const char* command = InputTranslator::EngineCommandFor(row.shortcut);
    // "-" stands in for null, since a std::string must not be built from a null pointer; wrapping
    // both sides also compares the text and not the addresses.
    EXPECT_EQ(std::string(row.engineCommand ? row.engineCommand : "-"),
              std::string(command ? command : "-"));
  }
}

// Ctrl and Shift are read from the message's wParam and the button flags in it are ignored. Mouse
// messages carry no flag for Alt, so its state comes in as a separate argument.
TEST(InputTranslatorTest, MouseModifiers) {
  EXPECT_EQ(0, InputTranslator::MouseModifiers(MK_LBUTTON, false));
  EXPECT_EQ(kCtrl | kShift, InputTranslator::MouseModifiers(MK_CONTROL | MK_SHIFT, false));
  EXPECT_EQ(kAlt, InputTranslator::MouseModifiers(0, true));
}

}  // namespace
