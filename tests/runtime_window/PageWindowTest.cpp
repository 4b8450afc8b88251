// The browser's child window on a real desktop: frames read back from the screen, real
// input through the system, the channel's calls recorded.
#include "cef/runtime/window/PageWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "WindowTestSupport.h"
#include "cef/runtime/base/Base64.h"
#include "cef/runtime/window/ClipboardText.h"

namespace {

const wchar_t kParentClass[] = L"VarnholtTestParent";
// The child sits 10 pixels in from the parent's client corner, so a point in the child and the
// same point in the parent have different numbers: x 30 in the child is x 40 in the parent.
constexpr int kChildX = 10;
constexpr int kChildY = 10;
constexpr int kChildWidth = 400;
constexpr int kChildHeight = 300;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(230, 20, 20);
constexpr COLORREF kGreen = RGB(20, 200, 40);
constexpr COLORREF kBlue = RGB(20, 40, 230);
constexpr COLORREF kYellow = RGB(240, 220, 20);

// Neighbouring pixels have opposite colours, so a frame that is scaled or shifted by one pixel no
// longer matches.
COLORREF Checker(int x, int y) { return (x + y) % 2 ? kWhite : RGB(0, 0, 0); }

// Four colour blocks on top, a one-pixel checkerboard below.
COLORREF TestPattern(int x, int y, int width) {
  if (y < 100) {
    const COLORREF blocks[] = {kRed, kGreen, kBlue, kYellow};
    // With a width of 360, x 89 gives block 0, x 90 gives block 1 and x 359 gives block 3. The min
    // keeps the index inside the array when x lies beyond the pattern's width.
    return blocks[std::min(3, x * 4 / width)];
  }
  return Checker(x, y);
}

// How many of the frame's pixels are where they belong on screen, as a fraction.
// patternWidth: the width of the frame the pattern was drawn for.
double MatchOfPattern(const WindowPixels& screen, int width, int height, int patternWidth = 0) {
  // A screen smaller than the area asked for counts as no match, so a waiting caller simply polls
  // again and At is not asked for pixels outside the reading.
  if (screen.width < width || screen.height < height) return 0;
  // Zero stands for a pattern as wide as the compared area. A cut frame needs the real width,
  // because the colour blocks are spread over the whole frame.
  if (patternWidth == 0) patternWidth = width;
  int good = 0;
  // JPEG blurs the checkerboard more than the plain blocks, hence 80 there and 24 above. Black and
  // white lie 255 apart, so 80 still tells them apart.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (WindowPixels::Near(screen.At(x, y), TestPattern(x, y, patternWidth), y < 100 ? 24 : 80)) ++good;
  return static_cast<double>(good) / (width * height);
}

bool AllOf(const WindowPixels& screen, COLORREF colour, int tolerance) {
  // An empty reading has to fail here, since the loop below would find no wrong pixel in it and
  // report a match.
  if (screen.rgb.empty()) return false;
  for (COLORREF c : screen.rgb)
    if (!WindowPixels::Near(c, colour, tolerance)) return false;
  return true;
}

// A single colour survives JPEG compression almost unchanged, which lets the tests compare with a
// tolerance as small as 12.
std::string SolidFrame(int width, int height, COLORREF colour) {
  return JpegMaker::Base64Of(width, height, [colour](int, int) { return colour; });
}

// The presses the parent heard of from its child: the press and the point in its own
// client pixels.
struct ParentNotice {
  // The mouse message that WM_PARENTNOTIFY carries in the low word of its wParam, such as
  // WM_LBUTTONDOWN.
  UINT press;
  POINT at;
};
// Global because a window procedure has no access to the fixture. The parent belongs to the test's
// thread, so entries are added while that thread pumps messages and no lock is needed. A test that
// counts them clears the list first, as a child's creation can also send a notice.
std::vector<ParentNotice> g_parentNotices;

// The cast to short keeps the sign of a coordinate: 0xFFFF is read as -1 and not as 65535.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PARENTNOTIFY)
    g_parentNotices.push_back({LOWORD(wParam), {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}});
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Puts the browser window on its own UI thread while the parent and the test body stay on the
// test's thread. Calls on the window therefore go through m_ui->Run, and waiting is done by
// pumping messages, so that the parent goes on answering.
class PageWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &ParentProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kParentClass;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    // The result is not checked: from the second test in a process on, the class already exists
    // and the first registration serves.
    RegisterClassExW(&wc);
    // WS_CLIPCHILDREN keeps the parent's grey background from being painted over the child. The
    // size leaves room for the largest child used here, 520 x 380 at (10, 10), because pixels are
    // read back from the screen.
    m_parent = CreateWindowExW(0, kParentClass, L"\x6D4B\x8BD5 parent",
                               WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 60, 60, 700,
                               520, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(m_parent);
    // Real keyboard input goes to the foreground window, so the parent has to be in front before a
    // test types.
    SetForegroundWindow(m_parent);
    m_ui.reset(new TestUiThread);
    m_channel.reset(new RecordingPageChannel(m_ui.get()));
    // A window belongs to the thread that creates it, so Create has to run on the UI thread.
    m_ui->Run([this] {
      CefWindowInfo info;
      // The rectangle holds edges, not a size: right is 10 + 400 = 410 and bottom is 10 + 300 =
      // 310.
      info.SetAsChild(m_parent, {kChildX, kChildY, kChildX + kChildWidth, kChildY + kChildHeight});
      m_window = BrowserWindow::Create(info, m_channel.get());
    });
    // Checked out here because a fatal assertion inside the lambda would leave just the lambda,
    // not SetUp.
    ASSERT_TRUE(m_window);
    m_child = m_window->GetHWND();
    ASSERT_TRUE(IsWindow(m_child));
    PumpFor(100);
  }

  // Runs even when SetUp stopped half-way, hence the checks. The browser window is released on its
  // own thread while the parent still exists, and the UI thread goes last because the release
  // needs it.
  void TearDown() override {
    if (m_ui) m_ui->Run([this] { m_window.reset(); });
    if (IsWindow(m_parent)) DestroyWindow(m_parent);
    m_ui.reset();
  }

  // Hands over a base64 JPEG on the UI thread. The picture may reach the screen later, so callers
  // follow this with a wait.
  void Present(const std::string& frame) {
    m_ui->Run([&] { m_window->PresentFrame(frame); });
  }

  // Takes a new reading of the screen for each try, so the child must be visible and uncovered
  // while this waits.
  bool WaitForScreen(const std::function<bool(const WindowPixels&)>& pred, DWORD timeoutMs = 5000) {
    return PumpUntil([&] { return pred(WindowPixels::Read(m_child)); }, timeoutMs);
  }

  // The fixture holds the base class; decode and paint statistics are reached through PageWindow.
  PageWindow* Window() { return static_cast<PageWindow*>(m_window.get()); }

  FrameDecoder::Stats DecodeStats() {
    FrameDecoder::Stats stats;
    // The figures are copied on the UI thread, and the caller gets a snapshot that later frames do
    // not change.
    m_ui->Run([&] { stats = Window()->GetDecodeStats(); });
    return stats;
  }

  // The page's own world and the answers of the scripts the window runs in it.
  void AnswerScripts(const std::string& selection, const std::string& cursor,
                     bool evaluateFails = false) {
    // Captured by copy, because the answerer is called long after the arguments of this method are
    // gone. In an answer the first value tells success or failure and the second is the result.
    m_channel->SetAnswerer([=](const std::string& method, const nlohmann::json& params)
                               -> std::optional<std::pair<bool, nlohmann::json>> {
      if (method == "Page.getFrameTree")
        return std::make_pair(true, nlohmann::json{{"frameTree", {{"frame", {{"id", "MAIN"}}}}}});
      if (method == "Page.createIsolatedWorld")
        return std::make_pair(true, nlohmann::json{{"executionContextId", 42}});
      if (method == "Runtime.evaluate") {
        if (evaluateFails) return std::make_pair(false, nlohmann::json());
        std::string script = params.value("expression", std::string());
        // The two kinds of script are told apart by their text: one that mentions getSelection
        // gets the selection, any other gets the cursor.
        std::string value = script.find("getSelection") != std::string::npos ? selection : cursor;
        return std::make_pair(true,
                              nlohmann::json{{"result", {{"type", "string"}, {"value", value}}}});
      }
      return std::nullopt;
    });
  }

  HCURSOR WindowCursor() {
    HCURSOR cursor = nullptr;
    // The cursor is set and read on the window's own thread. There SendMessageW calls the window
    // procedure directly, so GetCursor already sees the outcome.
    m_ui->Run([&] {
      SendMessageW(m_child, WM_SETCURSOR, reinterpret_cast<WPARAM>(m_child),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
      cursor = GetCursor();
    });
    return cursor;
  }

  // Ctrl goes down first and comes up last, so that it is held for both the press and the release
  // of the key.
  void PressWithCtrl(WORD vk) {
    SystemInput::Key(VK_CONTROL, true);
    SystemInput::Key(vk, true);
    SystemInput::Key(vk, false);
    SystemInput::Key(VK_CONTROL, false);
  }

  HWND m_parent = nullptr;
  // A plain copy of the handle. It stays set after the window is destroyed, so it does not tell
  // whether the window still lives.
  HWND m_child = nullptr;
  std::unique_ptr<TestUiThread> m_ui;
  std::unique_ptr<RecordingPageChannel> m_channel;
  // Holds a raw pointer to m_channel, so it must go first. TearDown sees to that, and being
  // declared last gives the same order.
  std::unique_ptr<BrowserWindow> m_window;
};

TEST_F(PageWindowTest, ChildWindowIsMadeAsTheWindowInfoSays) {
  RECT rc;
  GetWindowRect(m_child, &rc);
  // Converts the rectangle's two corners from screen to parent client coordinates, the ones
  // SetAsChild was given.
  MapWindowPoints(nullptr, m_parent, reinterpret_cast<POINT*>(&rc), 2);
  EXPECT_EQ(kChildX, rc.left);
  EXPECT_EQ(kChildY, rc.top);
  EXPECT_EQ(kChildWidth, rc.right - rc.left);
  EXPECT_EQ(kChildHeight, rc.bottom - rc.top);
  EXPECT_EQ(m_parent, GetParent(m_child));
  EXPECT_EQ(m_ui->Id(), GetWindowThreadProcessId(m_child, nullptr)) << "owned by the UI thread";
  EXPECT_TRUE(m_channel->Calls().empty()) << "nothing is told during Create";
}

TEST_F(PageWindowTest, FramesArePaintedOneToOneAndStaySoAfterAResize) {
  const int w = 360, h = 260;  // smaller than the window: the rest is background
  Present(JpegMaker::Base64Of(w, h, [](int x, int y) { return TestPattern(x, y, 360); }));
  // Of the 360 x 260 = 93,600 pixels fewer than 1,872 may be off, which leaves room for JPEG
  // errors but not for a scaled picture.
  ASSERT_TRUE(WaitForScreen([&](const WindowPixels& p) { return MatchOfPattern(p, w, h) > 0.98; }))
      << "match " << MatchOfPattern(WindowPixels::Read(m_child), w, h);
  WindowPixels screen = WindowPixels::Read(m_child);
  // The background does not pass through JPEG, so it must be exactly white.
  EXPECT_TRUE(WindowPixels::Near(kWhite, screen.At(380, 150), 0)) << "right of the frame";
  EXPECT_TRUE(WindowPixels::Near(kWhite, screen.At(100, 280), 0)) << "below the frame";

  // The window grows: the page is told; the old frame stays 1:1 until the new one comes.
  MoveWindow(m_child, kChildX, kChildY, 520, 380, TRUE);
  ASSERT_TRUE(m_channel->WaitFor([](const std::vector<RecordingPageChannel::Call>& calls) {
    for (const auto& c : calls)
      if (c.method == "resized" && c.params == nlohmann::json{{"width", 520}, {"height", 380}})
        return true;
    return false;
  }));
  for (const auto& c : m_channel->CallsOf("resized")) EXPECT_EQ(m_ui->Id(), c.threadId);
  // The width check makes sure the reading was taken after the resize; (500, 370) lies in the
  // newly gained area, where no frame has drawn yet.
  ASSERT_TRUE(WaitForScreen([&](const WindowPixels& p) {
    return p.width == 520 && MatchOfPattern(p, w, h) > 0.98 && WindowPixels::Near(kWhite, p.At(500, 370), 0);
  }));

  const int w2 = 520, h2 = 380;
  Present(JpegMaker::Base64Of(w2, h2, [](int x, int y) { return TestPattern(x, y, 520); }));
  ASSERT_TRUE(WaitForScreen([&](const WindowPixels& p) { return MatchOfPattern(p, w2, h2) > 0.98; }))
      << "match " << MatchOfPattern(WindowPixels::Read(m_child), w2, h2);

  // A frame larger than the window is cut, not scaled.
  MoveWindow(m_child, kChildX, kChildY, 300, 200, TRUE);
  // The blocks are 520 / 4 = 130 pixels wide, so a cut frame shows red, green and 40 columns of
  // blue. A frame scaled down to 300 would show all four colours and fail.
  ASSERT_TRUE(WaitForScreen([&](const WindowPixels& p) { return MatchOfPattern(p, 300, 200, w2) > 0.98; }));
}

TEST_F(PageWindowTest, TheNewestFrameIsShownAndBadFramesChangeNothing) {
  const COLORREF colours[] = {kRed, kGreen, kBlue, kYellow};
  std::vector<std::string> frames;
  for (int i = 0; i < 24; ++i) frames.push_back(SolidFrame(kChildWidth, kChildHeight, colours[i % 4]));
  // The last frame has a colour that none of the 24 before it has, so seeing it proves that the
  // newest one is shown.
  frames.push_back(SolidFrame(kChildWidth, kChildHeight, RGB(120, 0, 160)));
  // All frames are handed over within one task, so they pile up faster than they can be shown one
  // by one.
  m_ui->Run([&] {
    for (const std::string& f : frames) m_window->PresentFrame(f);
  });
  ASSERT_TRUE(WaitForScreen([](const WindowPixels& p) { return AllOf(p, RGB(120, 0, 160), 12); }));
  PumpFor(300);
  EXPECT_TRUE(AllOf(WindowPixels::Read(m_child), RGB(120, 0, 160), 12))
      << "an older frame decoded later must not replace the newest";
  FramePresenter::PaintStats paints;
  m_ui->Run([&] { paints = Window()->GetPaintStats(); });
  // Frames may be skipped, but none may be counted as shown twice.
  EXPECT_LE(paints.framesShown, frames.size());

  std::string good = SolidFrame(kChildWidth, kChildHeight, kGreen);
  const std::string bad[] = {
      "",
      "%%% not base64 %%%",
      good.substr(0, good.size() / 3),
      "AAAA",
      good.substr(0, 40),
  };
  // Decoding is not finished when Present returns, so the test waits for the failure count to
  // rise. Four of the five strings are enough, which leaves open whether one of them is counted as
  // a failure at all.
  uint64_t failedBefore = DecodeStats().failed;
  for (const std::string& b : bad) Present(b);
  ASSERT_TRUE(PumpUntil([&] { return DecodeStats().failed >= failedBefore + 4; }, 5000));
  EXPECT_TRUE(AllOf(WindowPixels::Read(m_child), RGB(120, 0, 160), 12));
  // A good frame after the bad ones shows that a failure does not stop the decoder.
  Present(good);
  EXPECT_TRUE(WaitForScreen([](const WindowPixels& p) { return AllOf(p, kGreen, 12); }));
}

TEST_F(PageWindowTest, AHiddenWindowKeepsFramesUndecodedAndShowsTheCurrentOneAtOnce) {
  Present(SolidFrame(kChildWidth, kChildHeight, kRed));
  ASSERT_TRUE(WaitForScreen([](const WindowPixels& p) { return AllOf(p, kRed, 12); }));

  // The parent is hidden or minimised, not the child, so the child has to notice a change that was
  // not made to itself.
  struct Way {
    const char* name;
    int hide;
    int show;
    COLORREF colour;
  };
  // Each colour differs from the one shown before it, red then blue, so a leftover picture cannot
  // pass for the new frame.
  const Way ways[] = {{"hidden", SW_HIDE, SW_SHOW, kBlue},
                      {"minimised", SW_MINIMIZE, SW_RESTORE, kGreen}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ShowWindow(m_parent, way.hide);
    PumpFor(400);  // the window sees that it is off screen
    // Cleared after the hiding, so that a "shown" call found below belongs to this round.
    m_channel->Clear();
    const FrameDecoder::Stats before = DecodeStats();
    Present(SolidFrame(kChildWidth, kChildHeight, way.colour));
    // The frame must be taken in, seen by the submitted count, while the decoded count stays where
    // it was.
    ASSERT_TRUE(PumpUntil([&] { return DecodeStats().submitted > before.submitted; }, 5000));
    PumpFor(100);
    EXPECT_EQ(before.decoded, DecodeStats().decoded) << "a window away decodes nothing";
    ShowWindow(m_parent, way.show);
    SetForegroundWindow(m_parent);
    EXPECT_TRUE(WaitForScreen([&](const WindowPixels& p) { return AllOf(p, way.colour, 12); }, 1000))
        << "the frame that came while hidden shows at once";
    EXPECT_TRUE(m_channel->WaitFor([](const std::vector<RecordingPageChannel::Call>& calls) {
      for (const auto& c : calls)
        if (c.method == "shown") return true;
      return false;
    }, 2000));
  }
}

TEST_F(PageWindowTest, TheMessageLineReplacesThePage) {
  Present(SolidFrame(kChildWidth, kChildHeight, kRed));
  ASSERT_TRUE(WaitForScreen([](const WindowPixels& p) { return AllOf(p, kRed, 12); }));
  m_ui->Run([&] {
    m_window->ShowMessageLine(L"The browser engine could not be started: it was not found.");
  });
  auto isMessageLine = [](const WindowPixels& p) {
    if (p.rgb.empty()) return false;
    int dark = 0, darkOutsideBand = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        COLORREF c = p.At(x, y);
        if (WindowPixels::Near(c, kRed, 60)) return false;
        // Text on white gives dark pixels near the middle: in a window 300 high, rows 130 to 170.
        // The blue frame also counts as dark, its red part being 20, so if it covered the line it
        // would put dark pixels outside the band and fail the check.
        if (GetRValue(c) < 128) {
          ++dark;
          if (std::abs(y - p.height / 2) > 20) ++darkOutsideBand;
        }
      }
    return dark > 50 && darkOutsideBand == 0;  // one line of text across the middle
  };
  ASSERT_TRUE(WaitForScreen(isMessageLine));
  // Frames that come meanwhile do not cover the line.
  Present(SolidFrame(kChildWidth, kChildHeight, kBlue));
  PumpFor(300);
  EXPECT_TRUE(isMessageLine(WindowPixels::Read(m_child)));
  // An empty line takes the message away. The blue frame is not sent again, so it must have been
  // kept while the message was up.
  m_ui->Run([&] { m_window->ShowMessageLine(L""); });
  EXPECT_TRUE(WaitForScreen([](const WindowPixels& p) { return AllOf(p, kBlue, 12); }));
}

TEST_F(PageWindowTest, RealClicksReachThePageWithCoordinatesAndClickCounts) {
  // Drops any notice the child's creation left, so that the count at the end covers presses alone.
  g_parentNotices.clear();
  ClickAt(m_child, 30, 40);
  ASSERT_TRUE(m_channel->WaitFor([](const std::vector<RecordingPageChannel::Call>& calls) {
    return InputEvents(calls, "mouseReleased").size() == 1;
  }));
  std::vector<RecordingPageChannel::Call> calls = m_channel->Calls();
  auto presses = InputEvents(calls, "mousePressed");
  ASSERT_EQ(1u, presses.size());
  EXPECT_EQ(30, presses[0]["x"]);
  EXPECT_EQ(40, presses[0]["y"]);
  EXPECT_EQ("left", presses[0]["button"]);
  EXPECT_EQ(1, presses[0]["clickCount"]);
  // "buttons" is the set of buttons held after the event: 1 while the left one is down, 0 once it
  // is released.
  EXPECT_EQ(1, presses[0]["buttons"]);
  EXPECT_EQ(0, InputEvents(calls, "mouseReleased")[0]["buttons"]);
  for (const auto& c : calls) EXPECT_EQ(m_ui->Id(), c.threadId) << c.method;
  bool focused = false;
  for (const auto& c : calls)
    if (c.method == "focus" && c.params == true) focused = true;
  EXPECT_TRUE(focused) << "a click takes the keyboard focus";

  m_channel->Clear();
  ClickAt(m_child, 200, 150);
  // One pixel away and right after the first, this counts as a double click. The pair is far from
  // the earlier click at (30, 40), so its first press starts again at 1.
  ClickAt(m_child, 201, 150);
  ASSERT_TRUE(m_channel->WaitFor([](const std::vector<RecordingPageChannel::Call>& calls) {
    return InputEvents(calls, "mouseReleased").size() == 2;
  }));
  presses = InputEvents(m_channel->Calls(), "mousePressed");
  ASSERT_EQ(2u, presses.size());
  EXPECT_EQ(1, presses[0]["clickCount"]);
  EXPECT_EQ(2, presses[1]["clickCount"]) << "a double click arrives as one";
  EXPECT_EQ(2, InputEvents(m_channel->Calls(), "mouseReleased")[1]["clickCount"]);

  m_channel->Clear();
  ClickAt(m_child, 120, 90, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  ASSERT_TRUE(m_channel->WaitFor([](const std::vector<RecordingPageChannel::Call>& calls) {
    return InputEvents(calls, "mouseReleased").size() == 1;
  }));
  presses = InputEvents(m_channel->Calls(), "mousePressed");
  ASSERT_EQ(1u, presses.size());
  EXPECT_EQ("right", presses[0]["button"]);
  EXPECT_EQ(120, presses[0]["x"]);
  EXPECT_EQ(90, presses[0]["y"]);

  // The parent, on another thread, heard of each press (posted, never sent), at its own
  // point; of no release.
  ASSERT_TRUE(PumpUntil([] { return g_parentNotices.size() >= 4; }, 3000)) << g_parentNotices.size();
  PumpFor(100);
  ASSERT_EQ(g_parentNotices.size(), 4u);
  // The second press of the double click also reaches the parent as a plain WM_LBUTTONDOWN.
  const UINT expected[] = {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_RBUTTONDOWN};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(g_parentNotices[i].press, expected[i]) << i;
  EXPECT_EQ(g_parentNotices[0].at.x, kChildX + 30);
  EXPECT_EQ(g_parentNotices[0].at.y, kChildY + 40);
  EXPECT_EQ(g_parentNotices[3].at.x, kChildX + 120);
  EXPECT_EQ(g_parentNotices[3].at.y, kChildY + 90);
}

TEST_F(PageWindowTest, TheWheelScrollsAtThePointer) {
  // Leaves the pointer at (50, 60). The wheel input below carries no position, so the events must
  // take theirs from the pointer.
  ClickAt(m_child, 50, 60);
  m_channel->WaitFor([](const std::vector<RecordingPageChannel::Call>& calls) {
    return !InputEvents(calls, "mouseReleased").empty();
  });
  struct Row {
    DWORD flag;
    int delta;
    const char* axis;
    double expected;
  };
  // One notch, WHEEL_DELTA or 120, becomes 100 on the page. The vertical sign turns round, as a
  // turn towards the user is negative in Windows but scrolls the page down; the horizontal sign
  // stays.
  const Row rows[] = {{MOUSEEVENTF_WHEEL, -WHEEL_DELTA, "deltaY", 100},
                      {MOUSEEVENTF_WHEEL, WHEEL_DELTA, "deltaY", -100},
                      {MOUSEEVENTF_HWHEEL, WHEEL_DELTA, "deltaX", 100}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.axis + std::to_string(row.delta));
    m_channel->Clear();
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = row.flag;
    // mouseData is unsigned; the cast carries a negative turn over bit for bit.
    input.mi.mouseData = static_cast<DWORD>(row.delta);
    SendInput(1, &input, sizeof(input));
    ASSERT_TRUE(m_channel->WaitFor([](const std::vector<RecordingPageChannel::Call>& calls) {
      return !InputEvents(calls, "mouseWheel").empty();
    }));
    nlohmann::json wheel = InputEvents(m_channel->Calls(), "mouseWheel")[0];
    EXPECT_EQ(50, wheel["x"]);
    EXPECT_EQ(60, wheel["y"]);
    EXPECT_NEAR(row.expected, wheel[row.axis].get<double>(), 0.01);
  }
}

TEST_F(PageWindowTest, TypedKeysAndTextReachThePage) {
  ClickAt(m_child, 20, 20);
  // GetFocus looks at the calling thread's input state, so the recorded focus call is accepted as
  // a second sign that the child has the keyboard.
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == m_child || m_channel->CallsOf("focus").size(); }, 3000));
  m_channel->Clear();
  SystemInput::Key('B', true);
  SystemInput::Key('B', false);
  // The last character needs two UTF-16 units. It must reach the page as one text of four UTF-8
  // bytes, not as two halves, so four char events are expected in all: b, a and these two.
  SystemInput::Type(L"a\x4E2D\xD83D\xDE00");
  ASSERT_TRUE(m_channel->WaitFor([](const std::vector<RecordingPageChannel::Call>& calls) {
    return InputEvents(calls, "char").size() >= 4;
  }));
  std::vector<RecordingPageChannel::Call> calls = m_channel->Calls();
  auto downs = InputEvents(calls, "rawKeyDown");
  ASSERT_EQ(1u, downs.size()) << "text typed with SendInput has no key of its own";
  EXPECT_EQ('B', downs[0]["windowsVirtualKeyCode"]);
  EXPECT_EQ("KeyB", downs[0]["code"]);
  EXPECT_EQ("b", downs[0]["key"]);
  ASSERT_EQ(1u, InputEvents(calls, "keyUp").size());
  std::vector<std::string> texts;
  for (const auto& c : InputEvents(calls, "char")) texts.push_back(c["text"]);
  EXPECT_EQ((std::vector<std::string>{"b", "a", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80"}), texts);
}

TEST_F(PageWindowTest, ClipboardShortcutsWorkWithTheWindowsClipboard) {
  AnswerScripts("\xE5\xA4\x8D\xE5\x88\xB6\nme", "default");
  ClickAt(m_child, 20, 20);
  // Gives the scripts started by the pointer's move time to finish, so the isolated world exists
  // before the first shortcut.
  PumpFor(200);

  // Paste: the clipboard's text is typed in.
  ASSERT_TRUE(ClipboardText::Write(nullptr, L"\x7C98\x8D34\r\nline"));
  PressWithCtrl('V');
  ASSERT_TRUE(m_channel->WaitFor([](const std::vector<RecordingPageChannel::Call>& calls) {
    for (const auto& c : calls)
      if (c.method == "Input.insertText") return true;
    return false;
  }));
  // The clipboard's CR LF reaches the page as a single LF.
  EXPECT_EQ("\xE7\xB2\x98\xE8\xB4\xB4\nline", m_channel->CallsOf("Input.insertText")[0].params["text"]);
  // The pointer's move made the window's world; later scripts run in it.
  auto worlds = m_channel->CallsOf("Page.createIsolatedWorld");
  ASSERT_EQ(1u, worlds.size());
  EXPECT_EQ("MAIN", worlds[0].params["frameId"]);
  for (const auto& c : InputEvents(m_channel->Calls(), "char"))
    ADD_FAILURE() << "Ctrl+V typed " << c.dump();

  // Copy: the page's selection, read in the window's own world, goes to the clipboard.
  ClipboardText::Write(nullptr, L"old");
  m_channel->Clear();
  PressWithCtrl('C');
  ASSERT_TRUE(PumpUntil([] { return ClipboardText::Read(nullptr) == L"\x590D\x5236\nme"; }, 5000))
      << "clipboard holds the selection";
  auto evaluations = m_channel->CallsOf("Runtime.evaluate");
  ASSERT_FALSE(evaluations.empty());
  // 42 is the context id that AnswerScripts gave for the isolated world, so the script did not run
  // in the page's own.
  EXPECT_EQ(42, evaluations.back().params["contextId"]);
  auto downs = InputEvents(m_channel->Calls(), "rawKeyDown");
  ASSERT_FALSE(downs.empty());
  // Ctrl itself sends a key down without the command, so the last one, that of C, is the one to
  // look at.
  EXPECT_EQ(nlohmann::json::array({"copy"}), downs.back()["commands"]);

  // Cut: the selection is read before the key that removes it.
  ClipboardText::Write(nullptr, L"old");
  m_channel->Clear();
  PressWithCtrl('X');
  ASSERT_TRUE(m_channel->WaitFor([](const std::vector<RecordingPageChannel::Call>& calls) {
    for (const auto& d : InputEvents(calls, "rawKeyDown"))
      if (d.contains("commands")) return true;
    return false;
  }));
  // Takes the first script and the last cut command. The order matters because the cut removes the
  // selection, and a script run after it would find nothing to copy.
  int evaluateAt = -1, cutAt = -1;
  std::vector<RecordingPageChannel::Call> calls = m_channel->Calls();
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].method == "Runtime.evaluate" && evaluateAt < 0) evaluateAt = static_cast<int>(i);
    // Some calls have params that are no object, such as focus with a plain true; contains is
    // simply false for those.
    if (calls[i].params.contains("commands") &&
        calls[i].params["commands"] == nlohmann::json::array({"cut"}))
      cutAt = static_cast<int>(i);
  }
  ASSERT_GE(evaluateAt, 0);
  ASSERT_GE(cutAt, 0);
  EXPECT_LT(evaluateAt, cutAt);
  EXPECT_TRUE(PumpUntil([] { return ClipboardText::Read(nullptr) == L"\x590D\x5236\nme"; }, 5000));

  // Select all: the engine's own command.
  m_channel->Clear();
  PressWithCtrl('A');
  // (The cut's own key-ups may still come after the record was cleared.)
  EXPECT_TRUE(m_channel->WaitFor([](const std::vector<RecordingPageChannel::Call>& calls) {
    for (const auto& d : InputEvents(calls, "rawKeyDown"))
      if (d.value("commands", nlohmann::json()) == nlohmann::json::array({"selectAll"})) return true;
    return false;
  })) << "no key down with the select-all command";
}

TEST_F(PageWindowTest, ThePointerTakesThePagesCursorAndItsImages) {
  // The page's engine draws the images (answered here): a 4 x 2 one, and one too large.
  const std::string small = "data:image/png;base64,iVBORw0KGgo=";
  const std::string large = "data:image/png;base64,iVBORw0KGgoAAA==";
  m_channel->SetAnswerer([](const std::string& method, const nlohmann::json& params)
                             -> std::optional<std::pair<bool, nlohmann::json>> {
    if (method == "Page.getFrameTree")
      return std::make_pair(true, nlohmann::json{{"frameTree", {{"frame", {{"id", "MAIN"}}}}}});
    if (method == "Page.createIsolatedWorld") return std::make_pair(true, nlohmann::json{{"executionContextId", 42}});
    // Scripts that draw an image wait for a promise, which sets them apart from the others; those
    // are left unanswered here.
    if (method == "Runtime.evaluate" && params.value("awaitPromise", false)) {
      const bool tooLarge = params.value("expression", std::string()).find("iVBORw0KGgoAAA==") != std::string::npos;
      nlohmann::json value = {{"width", tooLarge ? 200 : 4}, {"height", tooLarge ? 200 : 2}};
      // An image over the limit is answered with its size alone, without pixels.
      if (!tooLarge) {
        value["pixelWidth"] = 4;
        value["pixelHeight"] = 2;
        // 4 x 2 pixels of four bytes each, 32 bytes, all opaque white.
        value["rgba"] = Base64::Encode(std::string(4 * 2 * 4, '\xff'));
      }
      return std::make_pair(true, nlohmann::json{{"result", {{"type", "object"}, {"value", value}}}});
    }
    return std::nullopt;
  });
  auto show = [&](const std::string& css) {
    PagePointer pointer;
    pointer.cssCursor = css;
    m_ui->Run([&] { m_window->ShowPagePointer(pointer); });
  };
  MoveMouseTo(m_child, 100, 100);
  show("pointer");
  // LoadCursorW returns the same shared handle for a system cursor each time, so handles can be
  // compared directly.
  ASSERT_TRUE(PumpUntil([&] { return WindowCursor() == LoadCursorW(nullptr, IDC_HAND); }, 5000));

  show("url(\"" + small + "\") 3 1, pointer");
  ASSERT_TRUE(PumpUntil([&] { return WindowCursor() != LoadCursorW(nullptr, IDC_HAND); }, 5000))
      << "the image never became the cursor";
  ICONINFO info = {};
  // GetIconInfo makes new bitmaps that belong to the caller, which is why both are deleted below.
  ASSERT_TRUE(GetIconInfo(WindowCursor(), &info));
  EXPECT_FALSE(info.fIcon);
  // The hot spot comes from the "3 1" after the url in the CSS text.
  EXPECT_EQ(3u, info.xHotspot);
  EXPECT_EQ(1u, info.yHotspot);
  BITMAP bitmap = {};
  ASSERT_TRUE(info.hbmColor && GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap));
  EXPECT_EQ(4, bitmap.bmWidth);
  EXPECT_EQ(2, bitmap.bmHeight);
  EXPECT_EQ(32, bitmap.bmBitsPixel);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);

  // Too large: the next in the list, then the keyword; the small one again from the cache.
  const size_t drawn = m_channel->CallsOf("Runtime.evaluate").size();
  show("url(\"" + large + "\"), text");
  ASSERT_TRUE(PumpUntil([&] { return m_channel->CallsOf("Runtime.evaluate").size() > drawn; }, 5000));
  PumpFor(200);
  EXPECT_EQ(LoadCursorW(nullptr, IDC_IBEAM), WindowCursor());
  // Neither url may cost another script: the large one is already known to be refused and the
  // small one is already drawn. Hence the count of just one more since it was noted.
  show("url(\"" + large + "\"), url(\"" + small + "\") 3 1, text");
  EXPECT_TRUE(PumpUntil([&] { return WindowCursor() != LoadCursorW(nullptr, IDC_IBEAM); }, 2000));
  EXPECT_EQ(drawn + 1, m_channel->CallsOf("Runtime.evaluate").size()) << "each image is drawn once";
  show("none");
  EXPECT_TRUE(PumpUntil([&] { return WindowCursor() == nullptr; }, 2000));
}

TEST_F(PageWindowTest, AnEmptyWindowTellsNoSizeAndTakesFramesSafely) {
  MoveWindow(m_child, kChildX, kChildY, 0, 0, TRUE);
  PumpFor(200);
  Present(SolidFrame(64, 64, kRed));
  PumpFor(300);
  // This also holds when no size was told at all; what must not appear is a width or height of
  // zero.
  for (const auto& c : m_channel->CallsOf("resized")) {
    EXPECT_GT(c.params["width"].get<int>(), 0);
    EXPECT_GT(c.params["height"].get<int>(), 0);
  }
  MoveWindow(m_child, kChildX, kChildY, 200, 100, TRUE);
  // The frame is not sent again after the window grows. (10, 10) lies within its 64 x 64 pixels
  // and must be red; (150, 50) lies to the right of it and must be background.
  EXPECT_TRUE(WaitForScreen([](const WindowPixels& p) {
    return p.width == 200 && WindowPixels::Near(p.At(10, 10), kRed, 12) && WindowPixels::Near(p.At(150, 50), kWhite, 0);
  }));
}

TEST_F(PageWindowTest, DestroyingTheParentClosesThePageOnce) {
  Present(SolidFrame(kChildWidth, kChildHeight, kRed));
  // Destroying a parent destroys its children too, here a child owned by another thread.
  DestroyWindow(m_parent);
  ASSERT_TRUE(m_channel->WaitFor([](const std::vector<RecordingPageChannel::Call>& calls) {
    for (const auto& c : calls)
      if (c.method == "destroyed") return true;
    return false;
  }));
  // Leaves time for a second "destroyed" call to show up before they are counted.
  PumpFor(200);
  auto destroyed = m_channel->CallsOf("destroyed");
  ASSERT_EQ(1u, destroyed.size());
  EXPECT_EQ(m_ui->Id(), destroyed[0].threadId);
  // The object outlives its window: every call stays harmless.
  m_ui->Run([&] {
    EXPECT_EQ(nullptr, m_window->GetHWND());
    m_window->PresentFrame(SolidFrame(8, 8, kBlue));
    m_window->ShowMessageLine(L"gone");
    m_window->Detach();
  });
}

TEST_F(PageWindowTest, ADetachedWindowCallsNothing) {
  m_ui->Run([&] { m_window->Detach(); });
  // Cleared after Detach, so calls from the window's creation do not count. The click, the resize
  // and the destruction that follow are all things an attached window reports.
  m_channel->Clear();
  ClickAt(m_child, 30, 30);
  MoveWindow(m_child, kChildX, kChildY, 300, 200, TRUE);
  PumpFor(300);
  DestroyWindow(m_parent);
  PumpFor(200);
  EXPECT_TRUE(m_channel->Calls().empty());
}

// The page's own numbers placed in the window: huge, negative past LONG's range and not a
// number all land within the window's limit instead of a conversion with no defined result.
TEST(PageRectToWindowTest, ThePagesNumbersAreHeldWithinTheWindowsRange) {
  const LONG limit = PageWindow::kMaxWindowCoordinate;
  struct Row {
    const char* what;
    PageRect rect;
    double scale;
    RECT expected;
  };
  const double nan = std::nan("");
  // For the caret, left 10.2 x 1.5 = 15.3 becomes 15 and right 11.2 x 1.5 = 16.8 becomes 17: left
  // and top round down, right and bottom up, so the result covers the whole caret. Not a number
  // becomes 0, and a value past the limit, such as 3e9, stops at it.
  const Row rows[] = {
      {"an ordinary caret at 150 %", {10.2, 20.5, 1, 18}, 1.5, {15, 30, 17, 58}},
      {"far right and below", {1e300, 3e9, 1e300, 1}, 1.0, {limit, limit, limit, limit}},
      {"far left and above", {-1e300, -3e9, 1, 1}, 2.0, {-limit, -limit, -limit, -limit}},
      {"not a number", {nan, 5, nan, 5}, 1.0, {0, 5, 0, 10}},
      {"a width past the range", {100, 100, 1e30, 1e30}, 1.0, {100, 100, limit, limit}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const RECT r = PageWindow::CssRectToWindow(row.rect, row.scale);
    EXPECT_EQ(r.left, row.expected.left);
    EXPECT_EQ(r.top, row.expected.top);
    EXPECT_EQ(r.right, row.expected.right);
    EXPECT_EQ(r.bottom, row.expected.bottom);
  }
}

}  // namespace
