// JavaScript dialogs as native modal dialogs: found on the desktop, answered with real
// clicks and keys, the answer back on the thread that asked.
#include "cef/runtime/window/JsDialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "cef/runtime/window/JsDialogBox.h"
#include "WindowTestSupport.h"

namespace {

// The tests post ShowJsDialog to a second thread and then play the user from the test's own
// thread: they find the dialog by its owner, read its controls, click or type, and wait for the
// callback. The callback fills the fixture's plain fields and raises m_doneCount last, so a test
// reads those fields after it has seen the count rise. The owner and the page window belong to the
// test's thread, which has to keep pumping messages while a dialog is up; waits therefore go
// through PumpUntil and PumpFor.
const wchar_t kOwnerClass[] = L"VarnholtTestDialogOwner";

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Carried through EnumWindows' single LPARAM: owner goes in, dialog comes out and stays null when
// nothing matches.
struct FoundDialog {
  HWND owner;
  HWND dialog;
};

// Takes the first visible window of the system's dialog class (#32770) that has this owner, and
// returns FALSE to end the enumeration there. The visibility test keeps a dialog from being picked
// up while it is still being built.
BOOL CALLBACK FindOwned(HWND hwnd, LPARAM lParam) {
  FoundDialog* found = reinterpret_cast<FoundDialog*>(lParam);
  wchar_t name[32] = L"";
  GetClassNameW(hwnd, name, 32);
  if (GetWindow(hwnd, GW_OWNER) == found->owner && IsWindowVisible(hwnd) &&
      wcscmp(name, L"#32770") == 0) {
    found->dialog = hwnd;
    return FALSE;
  }
  return TRUE;
}

// The system's message font height, at the system's dpi, taken to dpi.
LONG SystemFontHeightAt(UINT dpi) {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  // The height is negative when it means character height, and MulDiv keeps the sign: -12 at 96
  // dpi becomes -18 at 144.
  return MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(GetDpiForSystem()));
}

LONG FontHeightOf(HWND window) {
  LOGFONTW font = {};
  HFONT hFont = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  // A control that was never given a font answers WM_GETFONT with null; 0 then stands for no
  // height and fails a comparison with a real one.
  if (!hFont || !GetObjectW(hFont, sizeof(font), &font)) return 0;
  return font.lfHeight;
}

// Within one process GetWindowTextW sends WM_GETTEXT, so this also reads controls of a dialog on
// another thread, as long as that thread handles messages. Text past 1023 characters is cut.
std::wstring TextOf(HWND window) {
  wchar_t text[1024] = L"";
  GetWindowTextW(window, text, 1024);
  return text;
}

class JsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &OwnerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kOwnerClass;
    // The class stays registered after a test, so for a later test in the same process this call
    // fails and CreateWindowExW uses the earlier registration. That is why the result does not
    // decide anything here.
    RegisterClassExW(&wc);
    m_owner = CreateWindowExW(0, kOwnerClass, L"Varnholt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                              100, 800, 600, nullptr, nullptr, wc.hInstance, nullptr);
    // The page's window: a child, as the browser's is; the dialog belongs to its top level.
    m_page = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 800, 560, m_owner,
                             nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(m_owner && m_page);
    SetForegroundWindow(m_owner);
    // Started after the assertion: when a window could not be made, m_ui stays null and TearDown
    // still works.
    m_ui.reset(new TestUiThread);
  }

  void TearDown() override {
    // One test destroys the owner itself, hence the check. The owner goes before the UI thread, so
    // that thread still exists when a dialog left open by a failed test loses its owner.
    if (IsWindow(m_owner)) DestroyWindow(m_owner);
    m_ui.reset();
  }

  void Show(JsDialogType type, const std::wstring& message, const std::wstring& prompt,
            bool offerStop = false) {
    // Captures by value, because the posted task can run after Show has returned and its string
    // references have ended.
    m_ui->Post([=] {
      ShowJsDialog(m_page, type, message, prompt, offerStop, [this](const JsDialogAnswer& answer) {
        m_accepted = answer.accepted;
        m_text = answer.promptText;
        m_stop = answer.stopFurther;
        m_doneThread = GetCurrentThreadId();
        // Must stay the last statement: the atomic increment publishes the plain fields written
        // above it to the test's thread, which polls the count.
        ++m_doneCount;
      });
    });
  }

  // Null after 5 seconds without a dialog. With two dialogs up it gives whichever the enumeration
  // meets first.
  HWND WaitForDialog() {
    FoundDialog found = {m_owner, nullptr};
    PumpUntil([&] {
      EnumWindows(&FindOwned, reinterpret_cast<LPARAM>(&found));
      return found.dialog != nullptr;
    }, 5000);
    return found.dialog;
  }

  // The assertion leaves this helper and not the test, so after a missing button the caller runs
  // on to its own wait for the answer, which then fails.
  void ClickButton(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    ASSERT_TRUE(button) << "button " << id;
    RECT rc;
    GetClientRect(button, &rc);
    ClickAt(button, rc.right / 2, rc.bottom / 2);
  }

  // The caller's thread keeps doing its other work while the dialog is up.
  bool UiThreadAnswers() {
    // A task posted after the dialog's can run only if the thread is not stuck in ShowJsDialog, so
    // silence for 2 seconds means the call blocks its caller.
    std::atomic<bool> ran{false};
    m_ui->Post([&] { ran = true; });
    return PumpUntil([&] { return ran.load(); }, 2000);
  }

  HWND m_owner = nullptr;
  HWND m_page = nullptr;
  std::unique_ptr<TestUiThread> m_ui;
  std::atomic<int> m_doneCount{0};
  bool m_accepted = false;
  std::wstring m_text;
  bool m_stop = false;
  DWORD m_doneThread = 0;
};

enum class Act { Ok, Cancel, Escape, TypeThenOk };

// The rows share one owner window, so each row has to see its dialog gone and the owner enabled
// again before the next one starts.
TEST_F(JsDialogTest, EachKindIsShownAndAnswered) {
  struct Row {
    const char* name;
    JsDialogType type;
    const wchar_t* message;
    const wchar_t* defaultPrompt;
    Act act;
    // Escape depends on the kind: an alert has nothing to refuse and counts as accepted, while for
    // a confirm it equals Cancel.
    bool accepted;
    const wchar_t* promptText;
  };
  const Row rows[] = {
      {"alert", JsDialogType::Alert, L"\x6E38\x620F\x5DF2\x66F4\x65B0\nline two", L"", Act::Ok,
       true, L""},
      {"alert closed with Escape", JsDialogType::Alert, L"hello", L"", Act::Escape, true, L""},
      {"confirm, OK", JsDialogType::Confirm, L"\x786E\x5B9A\x5417\xFF1F", L"", Act::Ok, true, L""},
      {"confirm, Cancel", JsDialogType::Confirm, L"Sure?", L"", Act::Cancel, false, L""},
      {"confirm, Escape", JsDialogType::Confirm, L"Sure?", L"", Act::Escape, false, L""},
      {"prompt keeps its default", JsDialogType::Prompt, L"Name?", L"\x5F20\x4E09", Act::Ok, true,
       L"\x5F20\x4E09"},
      {"prompt with typed text", JsDialogType::Prompt, L"Name?", L"x", Act::TypeThenOk, true,
       L"\x674E\x56DB ok"},
      {"prompt cancelled", JsDialogType::Prompt, L"Name?", L"x", Act::Cancel, false, L""},
      {"before unload, leave", JsDialogType::BeforeUnload, L"", L"", Act::Ok, true, L""},
      {"before unload, stay", JsDialogType::BeforeUnload, L"", L"", Act::Cancel, false, L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The count is not reset between rows, so each row measures from its own start.
    int doneBefore = m_doneCount;
    Show(row.type, row.message, row.defaultPrompt);
    HWND dialog = WaitForDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(L"Varnholt", TextOf(dialog)) << "captioned as its owner";
    EXPECT_FALSE(IsWindowEnabled(m_owner)) << "modal to the browser's top-level window";
    EXPECT_TRUE(UiThreadAnswers());
    // Checked after the UI thread has run another task: showing the dialog must not by itself
    // produce an answer.
    EXPECT_EQ(doneBefore, m_doneCount.load());

    std::wstring shown = TextOf(GetDlgItem(dialog, JsDialogBox::kMessageId));
    if (row.type == JsDialogType::BeforeUnload) {
      EXPECT_FALSE(shown.empty()) << "a question of its own when the page gives none";
    } else {
      std::wstring expected;
      for (const wchar_t* c = row.message; *c; ++c) {
        // A bare line feed from the page is shown as a carriage return and line feed, so "a\nb" is
        // expected as "a\r\nb".
        if (*c == L'\n') expected += L'\r';
        expected += *c;
      }
      EXPECT_EQ(expected, shown);
    }
    HWND edit = GetDlgItem(dialog, JsDialogBox::kPromptId);
    EXPECT_EQ(row.type == JsDialogType::Prompt, edit != nullptr);
    if (edit) {
      EXPECT_EQ(row.defaultPrompt, TextOf(edit));
    }
    EXPECT_EQ(row.type != JsDialogType::Alert, GetDlgItem(dialog, IDCANCEL) != nullptr);

    // Real input goes to the foreground window, so the dialog is brought forward and given a
    // moment to become active before any click or key.
    SetForegroundWindow(dialog);
    PumpFor(100);
    switch (row.act) {
      case Act::Ok: ClickButton(dialog, IDOK); break;
      case Act::Cancel: ClickButton(dialog, IDCANCEL); break;
      case Act::Escape:
        SystemInput::Key(VK_ESCAPE, true);
        SystemInput::Key(VK_ESCAPE, false);
        break;
      case Act::TypeThenOk: {
        RECT rc;
        GetClientRect(edit, &rc);
        ClickAt(edit, rc.right / 2, rc.bottom / 2);
        PumpFor(100);
        // The click leaves the caret at an unknown place; End puts it behind the text. One
        // Backspace is enough because this row's default is the single character "x"; a longer
        // default would need more.
        SystemInput::Key(VK_END, true);
        SystemInput::Key(VK_END, false);
        SystemInput::Key(VK_BACK, true);
        SystemInput::Key(VK_BACK, false);
        SystemInput::Type(L"\x674E\x56DB ok");
        PumpFor(200);
        ClickButton(dialog, IDOK);
        break;
      }
    }
    ASSERT_TRUE(PumpUntil([&] { return m_doneCount == doneBefore + 1; }, 5000));
    EXPECT_EQ(row.accepted, m_accepted);
    // A cancelled prompt answers with empty text, not with the default it was showing.
    EXPECT_EQ(std::wstring(row.promptText), m_text);
    EXPECT_EQ(m_ui->Id(), m_doneThread) << "answered on the thread that asked";
    // The answer can arrive while the window is still closing. Without this wait the next row's
    // WaitForDialog could find the old dialog.
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dialog) && IsWindowEnabled(m_owner); }, 3000));
    // Leaves time for a second answer, which would show as doneBefore + 2.
    PumpFor(100);
    EXPECT_EQ(doneBefore + 1, m_doneCount.load()) << "answered once";
  }
}

TEST_F(JsDialogTest, TheChoiceToStopThePagesDialogsIsOfferedWhenAskedAndComesWithTheAnswer) {
  struct Row {
    const char* name;
    JsDialogType type;
    bool offerStop;
    bool tick;
    int button;
    bool accepted;
    // The tick is reported independently of the button: ticked and then cancelled gives accepted
    // false and stop true.
    bool stop;
  };
  const Row rows[] = {
      {"not offered", JsDialogType::Confirm, false, false, IDOK, true, false},
      {"offered, left alone", JsDialogType::Alert, true, false, IDOK, true, false},
      {"ticked, then OK", JsDialogType::Prompt, true, true, IDOK, true, true},
      {"ticked, then Cancel", JsDialogType::Confirm, true, true, IDCANCEL, false, true},
      {"ticked, then leave", JsDialogType::BeforeUnload, true, true, IDOK, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int doneBefore = m_doneCount;
    Show(row.type, L"again?", L"", row.offerStop);
    HWND dialog = WaitForDialog();
    ASSERT_TRUE(dialog);
    HWND box = GetDlgItem(dialog, JsDialogBox::kStopId);
    // Also guards the tick below: the rows that tick are rows that offer the box, so box is not
    // null there.
    ASSERT_EQ(row.offerStop, box != nullptr);
    if (box) {
      EXPECT_FALSE(TextOf(box).empty());
      RECT rc, dlg;
      GetWindowRect(box, &rc);
      GetClientRect(dialog, &dlg);
      // A RECT is passed as its two corner points, hence the 2. Box and button both end up in the
      // dialog's client coordinates and can be compared.
      MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rc), 2);
      EXPECT_LE(rc.right, dlg.right) << "the check box fits the dialog";
      RECT button;
      GetWindowRect(GetDlgItem(dialog, IDOK), &button);
      MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&button), 2);
      EXPECT_LE(rc.bottom, button.top) << "above the buttons";
      EXPECT_EQ(BST_UNCHECKED, SendMessageW(box, BM_GETCHECK, 0, 0));
    }
    SetForegroundWindow(dialog);
    PumpFor(100);
    if (row.tick) {
      RECT rc;
      GetClientRect(box, &rc);
      ClickAt(box, 8, rc.bottom / 2);
      // The click is handled on the dialog's own thread, so the tick is confirmed before a button
      // closes the dialog.
      ASSERT_TRUE(PumpUntil([&] { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 3000));
    }
    ClickButton(dialog, row.button);
    ASSERT_TRUE(PumpUntil([&] { return m_doneCount == doneBefore + 1; }, 5000));
    EXPECT_EQ(row.accepted, m_accepted);
    EXPECT_EQ(row.stop, m_stop);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dialog) && IsWindowEnabled(m_owner); }, 3000));
  }
}

// Moved to a monitor at 144 dpi (the system tells the dialog so, with its new place): its
// text is the message font at 144 dpi, not the primary monitor's, and its layout grows.
TEST_F(JsDialogTest, TheDialogsTextIsAtItsOwnMonitorsScale) {
  // The heights and the 3/2 factors below are written for a start at 96 dpi and would mean nothing
  // at another scale.
  ASSERT_EQ(96u, GetDpiForSystem()) << "this test starts on a monitor at 96 dpi";
  Show(JsDialogType::Prompt, L"Name?", L"x");
  HWND dialog = WaitForDialog();
  ASSERT_TRUE(dialog);
  HWND message = GetDlgItem(dialog, JsDialogBox::kMessageId);
  HWND prompt = GetDlgItem(dialog, JsDialogBox::kPromptId);
  EXPECT_EQ(SystemFontHeightAt(96), FontHeightOf(message));
  EXPECT_EQ(SystemFontHeightAt(96), FontHeightOf(prompt));
  RECT before = {};
  GetWindowRect(message, &before);
  RECT frame = {};
  GetWindowRect(dialog, &frame);

  // 144 / 96 is 3/2, so a frame 400 wide at left 100 is suggested as 600 wide with the left edge
  // still at 100.
  RECT suggested = {frame.left, frame.top, frame.left + (frame.right - frame.left) * 3 / 2,
                    frame.top + (frame.bottom - frame.top) * 3 / 2};
  // SendMessageW returns after the dialog has handled the message, so the pointer to the local
  // rectangle stays valid and the new layout can be read at once.
  SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_NEAR(SystemFontHeightAt(144), FontHeightOf(message), 1);
  EXPECT_NEAR(SystemFontHeightAt(144), FontHeightOf(prompt), 1);
  RECT after = {};
  GetWindowRect(message, &after);
  // Two pixels of slack, since scaled positions and sizes are rounded to whole pixels.
  EXPECT_NEAR((before.right - before.left) * 3 / 2, after.right - after.left, 2) << "the layout at the new scale";
  GetWindowRect(dialog, &frame);
  EXPECT_EQ(suggested.right - suggested.left, frame.right - frame.left) << "in the place the system gave";

  SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(SystemFontHeightAt(96), FontHeightOf(message)) << "and back";
  // Sent as the button's command instead of a click, so the answer does not depend on where the
  // rescaled button lies.
  SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(PumpUntil([&] { return m_doneCount == 1; }, 5000));
  EXPECT_EQ(L"x", m_text) << "what the prompt held is kept";
}

TEST_F(JsDialogTest, ThePageIsAnsweredWhenTheOwnerGoesAway) {
  Show(JsDialogType::Confirm, L"Still there?", L"");
  HWND dialog = WaitForDialog();
  ASSERT_TRUE(dialog);
  // A window can be destroyed only by the thread that created it, here the test's. The system
  // destroys the windows it owns along with it, so the dialog goes without a button pressed, and
  // the page must still hear a refusal.
  DestroyWindow(m_owner);
  ASSERT_TRUE(PumpUntil([&] { return m_doneCount == 1; }, 5000));
  EXPECT_FALSE(m_accepted);
  EXPECT_EQ(m_ui->Id(), m_doneThread);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dialog); }, 3000));
}

TEST_F(JsDialogTest, TwoDialogsAtOnceAreAnsweredEachOnce) {
  Show(JsDialogType::Alert, L"first", L"");
  HWND first = WaitForDialog();
  ASSERT_TRUE(first);
  // A second page of the same window asks too; each dialog answers its own.
  Show(JsDialogType::Alert, L"second", L"");
  // Gives the second request time to be handled while the first dialog is still unanswered.
  PumpFor(500);
  SendMessageW(first, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(PumpUntil([&] { return m_doneCount == 1; }, 5000));
  // Finds the second dialog whether it was already up beside the first or appeared after it
  // closed.
  HWND second = WaitForDialog();
  ASSERT_TRUE(second);
  PostMessageW(second, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(PumpUntil([&] { return m_doneCount == 2; }, 5000));
  PumpFor(100);
  EXPECT_EQ(2, m_doneCount.load());
}

}  // namespace
