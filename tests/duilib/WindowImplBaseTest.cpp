// The skinned window base on real windows: creation, click routing, caption buttons,
// hit-testing, bad skins, the modal loop and window placement.
#include <gtest/gtest.h>

#include <windowsx.h>

#include <memory>
#include <string>

#include "DuiTestSupport.h"
#include "TestWindows.h"

using namespace DuiLib;
using namespace duitest;

namespace {

constexpr LPCTSTR kSkinName = L"Caption.xml";

RECT WindowRect(HWND hWnd) {
  RECT rc = {};
  ::GetWindowRect(hWnd, &rc);
  return rc;
}

RECT ClientRect(HWND hWnd) {
  RECT rc = {};
  ::GetClientRect(hWnd, &rc);
  return rc;
}

// The primary monitor's area without the taskbar, in screen coordinates. It need not start at 0,0,
// so callers work with differences.
RECT WorkArea() {
  RECT rc = {};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rc, 0);
  return rc;
}

std::string Rect(const RECT& rc) {
  return "(" + std::to_string(rc.left) + ", " + std::to_string(rc.top) + ", " + std::to_string(rc.right) + ", " +
         std::to_string(rc.bottom) + ")";
}

}  // namespace

// The folder lives as long as the fixture, while the windows are locals of the test bodies and so
// go first. Each test gets a fresh fixture, and with it a fresh folder.
class WindowImplBaseTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteCaptionSkin(m_folder, kSkinName); }

  // Creates a T on a skin from the folder and hands back its owner; letting go of the pointer also
  // destroys the window. The default size and position leave the size to the skin.
  template <class T>
  std::unique_ptr<T> Make(DWORD dwStyle = kFormStyle, LPCTSTR pszSkin = kSkinName, HWND hOwner = nullptr) {
    auto p = std::make_unique<T>(pszSkin);
    HWND hWnd = p->Create(hOwner, L"Varnholt", dwStyle, kFormExStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, nullptr);
    // EXPECT, because ASSERT cannot be used in a function that returns a value. A test goes on
    // after a failure here.
    EXPECT_TRUE(::IsWindow(hWnd));
    // Lets the messages queued by creation and showing run before the test looks at the window.
    Pump(50);
    return p;
  }

  CTempSkinFolder m_folder;
};

TEST_F(WindowImplBaseTest, CreateBuildsTheSkinAndRunsInitWindowBeforeReturning) {
  for (DWORD dwStyle : {kFormStyle, kPopupFormStyle}) {
    SCOPED_TRACE(dwStyle == kFormStyle ? "overlapped" : "popup");
    auto wnd = Make<CRecordingWnd>(dwStyle);
    HWND hWnd = *wnd;
    EXPECT_EQ(wnd->m_nInitCalls, 1);
    // Both values were noted inside InitWindow, so they show that the tree and m_hWnd were ready
    // for an override to use.
    EXPECT_TRUE(wnd->m_bTreeAtInit);
    EXPECT_EQ(wnd->m_hWndAtInit, hWnd);
    EXPECT_EQ(wnd->GetHWND(), hWnd);
    // The skin gives the size; with the frame removed the client area is the whole window.
    RECT rcWnd = WindowRect(hWnd);
    RECT rcClient = ClientRect(hWnd);
    EXPECT_EQ(rcWnd.right - rcWnd.left, 640) << Rect(rcWnd);
    EXPECT_EQ(rcWnd.bottom - rcWnd.top, 400) << Rect(rcWnd);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    EXPECT_EQ(rcClient.right, 640) << Rect(rcClient);
    EXPECT_EQ(rcClient.bottom, 400) << Rect(rcClient);
    // The tree is laid out on the client area.
    ASSERT_TRUE(wnd->Find(L"closebtn"));
    RECT rcClose = wnd->Find(L"closebtn")->GetPos();
    EXPECT_EQ(rcClose.right, 640) << Rect(rcClose);
    EXPECT_EQ(wnd->Find(L"topBg")->GetHeight(), 32);
    EXPECT_EQ(wnd->Find(L"nothing"), nullptr);
    // kFormStyle does not contain this bit, so in the overlapped round it must have been added
    // during creation.
    EXPECT_TRUE(::GetWindowLongW(hWnd, GWL_STYLE) & WS_CLIPCHILDREN);
  }
}

TEST_F(WindowImplBaseTest, WindowsAliveAtOnceShareOneClassRegistration) {
  auto a = Make<CRecordingWnd>();
  // Owned by a, which matters below: the system destroys owned windows together with their owner.
  auto b = Make<CDerivedRecordingWnd>(kPopupFormStyle, kSkinName, *a);
  auto c = Make<CMaplessWnd>();
  wchar_t name[64] = {};
  ASSERT_GT(::GetClassNameW(*b, name, 64), 0);
  EXPECT_STREQ(name, L"XMLWnd");
  ATOM atom = static_cast<ATOM>(::GetClassLongPtrW(*a, GCW_ATOM));
  // Zero would mean a failed query, and failed queries would compare equal to each other below.
  EXPECT_NE(atom, 0);
  EXPECT_EQ(::GetClassLongPtrW(*b, GCW_ATOM), atom);
  EXPECT_EQ(::GetClassLongPtrW(*c, GCW_ATOM), atom);
  // Each window keeps its own object and tree.
  ClickControl(*b, b->Find(L"plain"));
  EXPECT_TRUE(a->m_clicks.empty());
  EXPECT_EQ(b->m_clicks.size(), 1u);
  // After a window has gone, a new one still gets the class.
  ::DestroyWindow(*a);
  // Destroying a took b with it, but c is still alive and keeps the class in use.
  auto d = Make<CRecordingWnd>();
  EXPECT_EQ(::GetClassLongPtrW(*d, GCW_ATOM), atom);
}

TEST_F(WindowImplBaseTest, EveryClickReachesTheMostDerivedOnClickOnce) {
  auto plain = Make<CRecordingWnd>();
  auto derived = Make<CDerivedRecordingWnd>();
  auto mapless = Make<CMaplessWnd>();

  ClickControl(*plain, plain->Find(L"plain"));
  // Comparing the whole list also catches a click delivered twice, through the map and again
  // through the base.
  EXPECT_EQ(plain->m_clicks, std::vector<std::wstring>{L"plain"});

  // A control without a name still reaches OnClick (and so WindowImplBase::OnClick).
  plain->m_clicks.clear();
  // The nameless button is at 300,20,420,60 in a body that starts at y = 32, so its middle is at
  // 360, 32 + 40.
  ClickClientPoint(*plain, {360, 32 + 40});
  EXPECT_EQ(plain->m_clicks, std::vector<std::wstring>{L""});

  ClickControl(*derived, derived->Find(L"plain"));
  EXPECT_EQ(derived->m_nDerivedClicks, 1);
  // The derived OnClick counts and then calls the recording one. A count of 1 in both places shows
  // one delivery, passed up the chain once.
  EXPECT_EQ(derived->m_clicks.size(), 1u);

  ClickControl(*mapless, mapless->Find(L"plain"));
  EXPECT_EQ(mapless->m_nClicks, 1);

  // No click from a disabled button, a label, the background, or a release alone.
  plain->m_clicks.clear();
  ClickControl(*plain, plain->Find(L"disabled"));
  ClickControl(*plain, plain->Find(L"note"));
  // Right of the last button and below the label, so just the body's background is hit.
  ClickClientPoint(*plain, {600, 300});
  ::SendMessageW(*plain, WM_LBUTTONUP, 0, MAKELPARAM(60, 72));
  EXPECT_TRUE(plain->m_clicks.empty());

  // A press on one button released over another is no click at all.
  ::SendMessageW(*plain, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 72));
  // The press is remembered by the manager. Moving away with the button held already drops the
  // pushed look, and the release clears the manager's record without a click.
  EXPECT_EQ(plain->Manager().GetPushedControl(), plain->Find(L"plain"));
  ::SendMessageW(*plain, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(360, 72));
  EXPECT_FALSE(plain->Find(L"plain")->IsPushed());
  ::SendMessageW(*plain, WM_LBUTTONUP, 0, MAKELPARAM(360, 72));
  EXPECT_TRUE(plain->m_clicks.empty());
  EXPECT_EQ(plain->Manager().GetPushedControl(), nullptr);

  // A fast second press (a double click on the client area) is a second click.
  ::SendMessageW(*plain, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 72));
  ::SendMessageW(*plain, WM_LBUTTONUP, 0, MAKELPARAM(60, 72));
  ::SendMessageW(*plain, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, 72));
  ::SendMessageW(*plain, WM_LBUTTONUP, 0, MAKELPARAM(60, 72));
  // Windows sends WM_LBUTTONDBLCLK in place of the second WM_LBUTTONDOWN, so it must count as a
  // press. The list was still empty after the drag above, hence exactly two.
  EXPECT_EQ(plain->m_clicks.size(), 2u);
}

TEST_F(WindowImplBaseTest, CaptionButtonsMinimiseMaximiseRestoreAndClose) {
  auto wnd = Make<CRecordingWnd>();
  HWND hWnd = *wnd;
  wnd->CenterWindow();
  // Taken after centring, as the rectangle that restoring from both minimised and maximised has to
  // bring back.
  RECT rcNormal = WindowRect(hWnd);
  CControlUI* pMax = wnd->Find(L"maxbtn");
  CControlUI* pRestore = wnd->Find(L"restorebtn");
  ASSERT_TRUE(pMax && pRestore);
  EXPECT_TRUE(pMax->IsVisible());
  EXPECT_FALSE(pRestore->IsVisible());

  ClickControl(hWnd, wnd->Find(L"minbtn"));
  // Waits for the state while messages run, so the test holds whether the button acts at once or
  // by a posted command.
  EXPECT_TRUE(PumpUntil([&] { return ::IsIconic(hWnd) != FALSE; }));
  ::ShowWindow(hWnd, SW_RESTORE);
  EXPECT_TRUE(PumpUntil([&] { return !::IsIconic(hWnd); }));
  RECT rc = WindowRect(hWnd);
  EXPECT_TRUE(::EqualRect(&rc, &rcNormal)) << Rect(rc);

  ClickControl(hWnd, pMax);
  EXPECT_TRUE(PumpUntil([&] { return ::IsZoomed(hWnd) != FALSE; }));
  EXPECT_FALSE(pMax->IsVisible());
  EXPECT_TRUE(pRestore->IsVisible());
  // Maximised, the window fills the work area exactly, and the layout follows.
  rc = WindowRect(hWnd);
  RECT rcWork = WorkArea();
  EXPECT_TRUE(::EqualRect(&rc, &rcWork)) << Rect(rc) << " for the work area " << Rect(rcWork);
  Pump(50);
  // Positions are in client coordinates, so they are compared with the width of the work area and
  // not its right edge. With 1920 pixels, closebtn ends at 1920 and restorebtn, next to it, at
  // 1874.
  EXPECT_EQ(pRestore->GetPos().right, rcWork.right - rcWork.left - 46);
  EXPECT_EQ(wnd->Find(L"closebtn")->GetPos().right, rcWork.right - rcWork.left);

  ClickControl(hWnd, pRestore);
  EXPECT_TRUE(PumpUntil([&] { return !::IsZoomed(hWnd); }));
  EXPECT_TRUE(pMax->IsVisible());
  EXPECT_FALSE(pRestore->IsVisible());
  rc = WindowRect(hWnd);
  EXPECT_TRUE(::EqualRect(&rc, &rcNormal)) << Rect(rc);

  // Maximised some other way (the system command), the buttons follow as well.
  ::SendMessageW(hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  // No pumping is needed here: the sent command returns after the window has been maximised and
  // told its new size.
  EXPECT_TRUE(pRestore->IsVisible());
  ::ShowWindow(hWnd, SW_RESTORE);
  EXPECT_TRUE(pMax->IsVisible());

  ClickControl(hWnd, wnd->Find(L"closebtn"));
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hWnd); }));
  // The object outlives its window and must not keep the dead handle.
  EXPECT_EQ(wnd->GetHWND(), nullptr);
  // Four entries, one for each button clicked. The system command and the ShowWindow calls changed
  // the state without adding any.
  EXPECT_EQ(wnd->m_clicks, (std::vector<std::wstring>{L"minbtn", L"maxbtn", L"restorebtn", L"closebtn"}));
}

TEST_F(WindowImplBaseTest, HitTestOnTheRealWindow) {
  auto wnd = Make<CRecordingWnd>();
  HWND hWnd = *wnd;
  ::SetWindowPos(hWnd, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // WM_NCHITTEST carries screen coordinates. The window stands at 100,100 and has no frame, so
  // adding 100 turns a client point into a screen point.
  auto hit = [&](int x, int y) {
    return ::SendMessageW(hWnd, WM_NCHITTEST, 0, MAKELPARAM(100 + x, 100 + y));
  };
  // The rows fix the order of the decisions. The sizing edges, 4 pixels wide, come first, even
  // over a button: x = 639 lies on closebtn but gives HTRIGHT. Buttons come before the caption
  // band, as they need HTCLIENT to receive ordinary mouse messages: the band ends at x = 502, so
  // 500 drags the window and 520 presses minbtn.
  struct Row {
    int x, y;
    LRESULT expected;
    const char* what;
  } rows[] = {
      {200, 16, HTCAPTION, "caption band"},
      {2, 16, HTLEFT, "left edge in the caption band"},
      {620, 16, HTCLIENT, "close button inside the caption band"},
      {520, 16, HTCLIENT, "minimise button"},
      {500, 16, HTCAPTION, "title, left of the buttons"},
      {639, 16, HTRIGHT, "right edge over the close button"},
      {200, 1, HTTOP, "top edge"},
      {200, 398, HTBOTTOM, "bottom edge"},
      {1, 200, HTLEFT, "left edge"},
      {638, 200, HTRIGHT, "right edge"},
      {0, 0, HTTOPLEFT, "top-left corner"},
      {639, 0, HTTOPRIGHT, "top-right corner"},
      {0, 399, HTBOTTOMLEFT, "bottom-left corner"},
      {639, 399, HTBOTTOMRIGHT, "bottom-right corner"},
      {300, 200, HTCLIENT, "client area"},
      {60, 72, HTCLIENT, "a button in the client area"},
  };
  for (const Row& row : rows) EXPECT_EQ(hit(row.x, row.y), row.expected) << row.what;

  // Maximised there are no sizing edges: the band reaches the screen's top.
  ::ShowWindow(hWnd, SW_MAXIMIZE);
  RECT rc = WindowRect(hWnd);
  // The first row of pixels would be HTTOP in a normal window.
  EXPECT_EQ(::SendMessageW(hWnd, WM_NCHITTEST, 0, MAKELPARAM(rc.left + 300, rc.top)), HTCAPTION);
  EXPECT_EQ(::SendMessageW(hWnd, WM_NCHITTEST, 0, MAKELPARAM(rc.left, rc.top + 200)), HTCLIENT);
  ::ShowWindow(hWnd, SW_RESTORE);

  // Without a sizing frame (as in full-screen mode) the edges are gone as well.
  ::SetWindowLongW(hWnd, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  ::SetWindowPos(hWnd, nullptr, 100, 100, 640, 400, SWP_NOZORDER | SWP_FRAMECHANGED);
  // The new style lacks WS_THICKFRAME, and SWP_FRAMECHANGED makes the system apply it. The same
  // call puts the window back at 100,100, which hit counts on after the maximising above.
  EXPECT_EQ(hit(1, 200), HTCLIENT);
  EXPECT_EQ(hit(1, 16), HTCAPTION);
}

TEST_F(WindowImplBaseTest, BadSkinsStillGiveAWindowAndOneReportLine) {
  // A report starts with the skin's path, followed by the line number in brackets. The fragments
  // hold that number where the test pins it: the Dial element is on the third line of its skin,
  // hence (3). A null survivor means there is no control to look for.
  struct Row {
    const char* what;
    const char* skin;  // null: the file does not exist
    LPCTSTR reportContains;
    LPCTSTR survivor;
  } rows[] = {
      {"missing skin file", nullptr, L"cannot be opened", nullptr},
      {"malformed XML", "<Window size=\"300,200\">\n<VerticalLayout>\n<Button name=\"kept\"/>\n<Button name=\n",
       L"): malformed XML", L"kept"},
      {"unknown control class", "<Window>\n<VerticalLayout>\n<Dial/>\n<Button name=\"kept\"/>\n</VerticalLayout>\n</Window>",
       L"(3): unknown control class 'Dial'", L"kept"},
      {"unknown attribute", "<Window>\n<Button name=\"kept\" shape=\"round\"/>\n</Window>",
       L"(2): unknown attribute 'shape'", L"kept"},
      {"missing image", "<Window>\n<Button name=\"kept\" bkimage=\"nothere.png\"/>\n</Window>",
       L"(2): image 'nothere.png'", L"kept"},
      {"bad number", "<Window size=\"wide,400\">\n<Button name=\"kept\"/>\n</Window>", L"(1): bad size 'wide,400'",
       L"kept"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The index is the distance of row from the start of the array, which works because row is a
    // reference and not a copy.
    std::wstring name = L"Bad" + std::to_wstring(&row - rows) + L".xml";
    if (row.skin) m_folder.Write(name, row.skin);
    // Recording starts before the window object exists, so faults reported while the skin loads
    // are caught.
    CTraceRecorder trace;
    auto wnd = std::make_unique<CRecordingWnd>(name.c_str());
    HWND hWnd = wnd->Create(nullptr, L"Bad", kFormStyle, kFormExStyle);
    ASSERT_TRUE(::IsWindow(hWnd));
    EXPECT_EQ(wnd->m_nInitCalls, 1);
    Pump(30);
    // Counted after pumping, so a fault repeated by later window messages would show as a second
    // line. It also guards the access to the first line below.
    ASSERT_EQ(trace.Lines().size(), 1u);
    const std::wstring& line = trace.Lines()[0];
    // Position 0 means the line begins with the full path of the skin.
    EXPECT_EQ(line.find(m_folder.Path() + name), 0u) << ToUtf8(line);
    EXPECT_NE(line.find(row.reportContains), std::wstring::npos) << ToUtf8(line);
    if (row.survivor) {
      // A fault costs the faulty part, not the tree: controls before it, after it or carrying the
      // bad attribute are still found.
      EXPECT_TRUE(wnd->Find(row.survivor));
    }
    // The window still works: it paints and closes.
    ::UpdateWindow(hWnd);
    wnd->Close();
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hWnd); }));
  }
}

TEST_F(WindowImplBaseTest, AnExceptionInAHandlerStopsAtTheWindowProcedure) {
  struct CThrowingWnd : CRecordingWnd {
    using CRecordingWnd::CRecordingWnd;
    // Returning false leaves the other messages to the base, so the window can still be created
    // and closed normally.
    bool OnMessage(UINT uMsg, WPARAM, LPARAM, LRESULT&) override {
      // The throw happens below a system call, SendMessageW. An exception must not unwind through
      // that, so the window procedure has to catch it and report its text.
      if (uMsg == WM_APP + 7) throw std::runtime_error("broken handler");
      return false;
    }
  };
  auto wnd = Make<CThrowingWnd>();
  // Made after the window, so the single line expected can come from nothing but the message sent
  // next.
  CTraceRecorder trace;
  ::SendMessageW(*wnd, WM_APP + 7, 0, 0);
  ASSERT_EQ(trace.Lines().size(), 1u);
  EXPECT_NE(trace.Lines()[0].find(L"broken handler"), std::wstring::npos);
  EXPECT_TRUE(::IsWindow(*wnd));
}

TEST_F(WindowImplBaseTest, AWindowsOwnCallsComeAfterTheBaseAndDecideItsOwnMessages) {
  struct CHandlingWnd : CRecordingWnd {
    using CRecordingWnd::CRecordingWnd;
    // True means lRes is the answer to the sender: 21 comes back as 42. False passes the message
    // on, and the default gives 0 for WM_APP + 4.
    bool OnMessage(UINT uMsg, WPARAM wParam, LPARAM, LRESULT& lRes) override {
      if (uMsg != WM_APP + 3) return false;
      lRes = static_cast<LRESULT>(wParam) * 2;
      return true;
    }
    void OnSized(UINT nType) override {
      if (nType != SIZE_MAXIMIZED) return;
      // The base has already swapped the caption buttons and laid the skin out.
      m_bRestoreShownAtMaximise = Find(L"restorebtn")->IsVisible();
      RECT rcClient{};
      ::GetClientRect(m_hWnd, &rcClient);
      // If OnSized ran before the layout, the root would still have its former width, 640, and the
      // flag would stay false. It would also stay false if OnSized were not called at all.
      m_bLaidOutAtMaximise = Manager().GetRoot()->GetPos().right == rcClient.right;
    }
    void OnMoved() override { ++m_nMoves; }
    void OnKeyDown(UINT vk) override { m_keys.push_back(vk); }
    bool m_bRestoreShownAtMaximise = false;
    bool m_bLaidOutAtMaximise = false;
    int m_nMoves = 0;
    std::vector<UINT> m_keys;
  };
  auto wnd = Make<CHandlingWnd>();
  EXPECT_EQ(::SendMessageW(*wnd, WM_APP + 3, 21, 0), 42) << "the window's own result";
  EXPECT_EQ(::SendMessageW(*wnd, WM_APP + 4, 21, 0), 0) << "not handled: the default's";
  ::ShowWindow(*wnd, SW_MAXIMIZE);
  EXPECT_TRUE(wnd->m_bRestoreShownAtMaximise);
  EXPECT_TRUE(wnd->m_bLaidOutAtMaximise);
  ::ShowWindow(*wnd, SW_RESTORE);
  // Creating, maximising and restoring may have moved the window as well, so the count is taken
  // relative to this point.
  const int moves = wnd->m_nMoves;
  ::SetWindowPos(*wnd, nullptr, 33, 44, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(wnd->m_nMoves, moves + 1);
  ::SendMessageW(*wnd, WM_KEYDOWN, VK_ESCAPE, 0);
  ::SendMessageW(*wnd, WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(wnd->m_keys, (std::vector<UINT>{VK_ESCAPE, 'A'})) << "Escape goes on when the default keys leave it";
}

TEST_F(WindowImplBaseTest, EnterAndEscapeDoNotCloseTheWindow) {
  auto wnd = Make<CRecordingWnd>();
  for (WPARAM vk : {VK_ESCAPE, VK_RETURN}) {
    ::SendMessageW(*wnd, WM_KEYDOWN, vk, 0);
    ::SendMessageW(*wnd, WM_KEYUP, vk, 0);
  }
  // A close may be merely posted by the key handling. Pumping gives it time to take effect before
  // the check.
  Pump(50);
  EXPECT_TRUE(::IsWindow(*wnd));
}

TEST_F(WindowImplBaseTest, CenterWindowAndResizeClient) {
  auto wnd = Make<CRecordingWnd>();
  wnd->ResizeClient(1440, 900);
  RECT rcClient = ClientRect(*wnd);
  EXPECT_EQ(rcClient.right, 1440);
  EXPECT_EQ(rcClient.bottom, 900);
  // A negative width keeps the current one, here 1440, while the height changes to 500.
  wnd->ResizeClient(-1, 500);
  rcClient = ClientRect(*wnd);
  EXPECT_EQ(rcClient.right, 1440);
  EXPECT_EQ(rcClient.bottom, 500);

  wnd->CenterWindow();
  RECT rcWork = WorkArea();
  RECT rc = WindowRect(*wnd);
  // With a work area of 1920 x 1040 at 0,0 this gives left (1920 - 1440) / 2 = 240 and top (1040 -
  // 500) / 2 = 270.
  EXPECT_EQ(rc.left, rcWork.left + ((rcWork.right - rcWork.left) - 1440) / 2) << Rect(rc);
  EXPECT_EQ(rc.top, rcWork.top + ((rcWork.bottom - rcWork.top) - 500) / 2) << Rect(rc);

  // An owned window centres over its owner, kept inside the work area.
  auto owned = Make<CRecordingWnd>(kPopupFormStyle, kSkinName, *wnd);
  owned->CenterWindow();
  RECT rcOwned = WindowRect(*owned);
  // The windows differ in size, so their middles are compared. For the owner at 240..1680 the
  // middle is 960, and the owned window of 640 lies at 640..1280.
  EXPECT_EQ((rcOwned.left + rcOwned.right) / 2, (rc.left + rc.right) / 2) << Rect(rcOwned);
  EXPECT_EQ((rcOwned.top + rcOwned.bottom) / 2, (rc.top + rc.bottom) / 2) << Rect(rcOwned);
  ::SetWindowPos(*wnd, nullptr, rcWork.right - 100, rcWork.bottom - 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  owned->CenterWindow();
  rcOwned = WindowRect(*owned);
  // With just 100 pixels of the owner left on the work area, its middle is 620 past the right
  // edge. Centring alone would put the owned window wholly outside, so it is moved back until its
  // edges touch.
  EXPECT_EQ(rcOwned.right, rcWork.right) << Rect(rcOwned);
  EXPECT_EQ(rcOwned.bottom, rcWork.bottom) << Rect(rcOwned);

  // ShowWindow hides and shows, with or without taking the focus.
  owned->ShowWindow(false);
  EXPECT_FALSE(::IsWindowVisible(*owned));
  owned->ShowWindow(true, false);
  EXPECT_TRUE(::IsWindowVisible(*owned));
}

TEST_F(WindowImplBaseTest, DeletingTheObjectDestroysItsWindow) {
  auto wnd = Make<CRecordingWnd>();
  // Copied first, since the object cannot be asked once it has been deleted.
  HWND hWnd = *wnd;
  wnd.reset();
  EXPECT_FALSE(::IsWindow(hWnd));
  // Runs what is still queued, which would show up a message or timer that reaches for the deleted
  // object.
  Pump(30);
}

// The modal loop, with a guard that ends it if the test's own way does not.
namespace {

// Globals, because the timer callbacks are plain functions and cannot capture anything from the
// test.
HWND g_hModal = nullptr;
bool g_bGuardFired = false;
// Starts as true, so the test passes just when the callback really found the owner disabled.
bool g_bOwnerEnabledDuringLoop = true;
HWND g_hOwner = nullptr;

// Destroys the window to end a stuck modal loop, and leaves the flag so that the test fails
// instead of hanging.
void CALLBACK OnGuard(HWND, UINT, UINT_PTR, DWORD) {
  g_bGuardFired = true;
  if (::IsWindow(g_hModal)) ::DestroyWindow(g_hModal);
}

// The timer has no window, so its callback runs from whichever loop dispatches this thread's
// messages, after 5 seconds. That is why setting the globals after starting it is in time. The
// destructor stops it before it can fire into a later test.
struct CModalGuard {
  UINT_PTR id;
  CModalGuard(HWND hModal) : id(::SetTimer(nullptr, 0, 5000, OnGuard)) {
    g_hModal = hModal;
    g_bGuardFired = false;
  }
  ~CModalGuard() { ::KillTimer(nullptr, id); }
};

}  // namespace

TEST_F(WindowImplBaseTest, ShowModalReturnsWhenItsWindowIsDestroyed) {
  auto owner = Make<CRecordingWnd>();
  auto wnd = Make<CRecordingWnd>(kPopupFormStyle, kSkinName, *owner);
  g_hOwner = *owner;
  g_bOwnerEnabledDuringLoop = true;
  CModalGuard guard(*wnd);
  // Clicked from inside the loop: the owner is disabled then, and "closebtn" ends it.
  ::SetTimer(*wnd, 1, 100, [](HWND hWnd, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(hWnd, id);
    // Measured from inside ShowModal's loop, as the timer message is dispatched there. The
    // callback stops its timer first, so this happens once, and then posts the message that leads
    // to the close.
    g_bOwnerEnabledDuringLoop = ::IsWindowEnabled(g_hOwner) != FALSE;
    ::PostMessageW(hWnd, WM_APP, 0, 0);
  });
  // Turns the posted WM_APP into Close(42) while the modal loop runs, so the test can follow a
  // known result from Close to ShowModal's return value.
  struct CCloser : IMessageFilterUI {
    CRecordingWnd* pWnd;
    LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM, bool&) override {
      if (uMsg == WM_APP) pWnd->Close(42);
      return 0;
    }
  } closer;
  closer.pWnd = wnd.get();
  wnd->Manager().AddMessageFilter(&closer);
  UINT nRet = wnd->ShowModal();
  EXPECT_FALSE(g_bGuardFired);
  EXPECT_EQ(nRet, 42u);
  EXPECT_FALSE(::IsWindow(g_hModal));
  EXPECT_FALSE(g_bOwnerEnabledDuringLoop);
  EXPECT_TRUE(::IsWindowEnabled(*owner));
  MSG msg;
  // The modal loop must end without a leftover WM_QUIT, which would end the program's outer loop
  // too.
  EXPECT_FALSE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(WindowImplBaseTest, ShowModalReturnsOnQuitAndLeavesTheQuitForOuterLoops) {
  auto wnd = Make<CRecordingWnd>();
  CModalGuard guard(*wnd);
  ::PostQuitMessage(7);
  // Returns with the window still alive: a pending quit ends the loop by itself.
  wnd->ShowModal();
  EXPECT_FALSE(g_bGuardFired);
  EXPECT_TRUE(::IsWindow(*wnd));
  MSG msg;
  // Removed here, not just looked at, so the second half starts with a clean queue. The exit code
  // 7 must have survived the modal loop.
  ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);

  // The program's own order: PostQuitMessage, then "closebtn" posts WM_CLOSE. The window
  // closes first and the quit stays for whoever comes after.
  ::PostQuitMessage(0);
  // WM_QUIT is handed out when no posted messages are left, so the close is handled before the
  // quit although it was requested later.
  wnd->Close();
  wnd->ShowModal();
  EXPECT_FALSE(g_bGuardFired);
  EXPECT_FALSE(::IsWindow(g_hModal));
  // Taking the quit out also keeps it from ending a loop in a later test on this thread.
  EXPECT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}
