// The notice of a refused pop-up: what it names, which address a click opens and when,
// which of its owner's messages take it away, and its text at its monitor's scale.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/PopupNotice.h"
#include "ui/RefusedPopupOffer.h"

namespace {

// The part before the @ is user information, not the host, so an address dressed up with a known
// name must still be shown as evil.example. An address without a host, such as a javascript: one,
// gives an empty text.
TEST(PopupNoticeTest, TheTextNamesTheHostTheAddressGoesTo) {
  EXPECT_EQ(PopupNotice::TextFor(L"https://game.example@evil.example/login?t=1"),
            std::wstring(PopupNotice::kTextBefore) + L"evil.example" + PopupNotice::kTextAfter);
  EXPECT_EQ(PopupNotice::TextFor(L"javascript:alert(1)"), L"") << "nothing to name, no notice";
}

// Each row a sequence on one offer: refusals (o), the pointer coming (p) and leaving (l),
// clicks (c); times in milliseconds. What each click opens, '-' for nothing.
TEST(RefusedPopupOfferTest, TheAddressReadUnderThePointerIsTheOneAClickOpensAndOnlyOnceItHasStood) {
  // The table mixes this with fixed times, so it holds only for a settling time above 10 ms, as a
  // click 10 ms after a refusal must open nothing, and of at most 1000 ms, as the address offered
  // at 0 must open at 1000. A click exactly at the settling time already opens.
  const int64_t settle = RefusedPopupOffer::kSettleMs;
  struct Step {
    char what;
    int64_t at;
    // Set for refusals only; the other steps leave it null and it is not read for them.
    const wchar_t* url;
  };
  struct Row {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::wstring> opened;
  };
  const Row rows[] = {
      {"a click once it has stood", {{'o', 0, L"a"}, {'c', settle, nullptr}}, {L"a"}},
      {"a click as it comes opens nothing, a later one does",
       {{'o', 0, L"a"}, {'c', 10, nullptr}, {'c', settle + 10, nullptr}}, {L"-", L"a"}},
      {"refusals change it while the pointer is away",
       {{'o', 0, L"a"}, {'o', 100, L"b"}, {'c', 100 + settle, nullptr}}, {L"b"}},
      {"a change just before the click opens nothing",
       {{'o', 0, L"a"}, {'o', 1000, L"b"}, {'c', 1010, nullptr}}, {L"-"}},
      {"under the pointer it keeps what the player reads",
       {{'o', 0, L"a"}, {'p', 200, nullptr}, {'o', 300, L"b"}, {'o', 900, L"c"}, {'c', 1000, nullptr}}, {L"a"}},
      {"once the pointer has left, a newer one takes its place",
       {{'o', 0, L"a"}, {'p', 200, nullptr}, {'l', 300, nullptr}, {'o', 400, L"b"}, {'c', 400 + settle, nullptr}},
       {L"b"}},
      {"a click opens once", {{'o', 0, L"a"}, {'c', settle, nullptr}, {'c', 2 * settle, nullptr}}, {L"a", L"-"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new offer for each row, so no address, time or pointer state carries over from the row
    // before.
    RefusedPopupOffer offer;
    std::vector<std::wstring> opened;
    for (const Step& step : row.steps) {
      if (step.what == 'o') offer.Offer(step.url, step.at);
      if (step.what == 'p' || step.what == 'l') offer.SetPointerOver(step.what == 'p');
      if (step.what == 'c') {
        const std::wstring url = offer.Click(step.at);
        // Each click adds an entry, even one that opens nothing, so the comparison also shows
        // which click opened which address.
        opened.push_back(url.empty() ? L"-" : url);
      }
    }
    EXPECT_EQ(opened, row.opened);
  }
}

TEST(PopupNoticeTest, APressAnywhereButOnTheNoticeTakesItAway) {
  // In the coordinates of the presses below: (600, 410) lies within 500 to 700 by 400 to 430,
  // while (100, 100) and (10, 10) lie outside.
  const RECT notice = {500, 400, 700, 430};
  struct Row {
    const char* what;
    UINT message;
    // For WM_PARENTNOTIFY the low word names the child's event and, for an X button, the high word
    // names the button. The whole value therefore can't be compared with WM_XBUTTONDOWN, and
    // WM_CREATE arrives by the same message without being a press.
    WPARAM wParam;
    LPARAM lParam;
    bool away;
  };
  const Row rows[] = {
      {"a press in the page", WM_PARENTNOTIFY, WM_LBUTTONDOWN, MAKELPARAM(100, 100), true},
      {"a right press in the page", WM_PARENTNOTIFY, WM_RBUTTONDOWN, MAKELPARAM(100, 100), true},
      {"an X button in the page", WM_PARENTNOTIFY, MAKEWPARAM(WM_XBUTTONDOWN, XBUTTON1), MAKELPARAM(100, 100), true},
      {"a press on the notice, told by the owner", WM_PARENTNOTIFY, WM_LBUTTONDOWN, MAKELPARAM(600, 410), false},
      {"a child made or gone", WM_PARENTNOTIFY, WM_CREATE, 0, false},
      {"a press on the owner's own bar", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10), true},
      {"a press on the owner's caption", WM_NCLBUTTONDOWN, HTCAPTION, 0, true},
      {"another program taken up", WM_ACTIVATEAPP, FALSE, 0, true},
      {"this one taken up again", WM_ACTIVATEAPP, TRUE, 0, false},
      {"a release", WM_LBUTTONUP, 0, MAKELPARAM(10, 10), false},
      {"the pointer moving", WM_MOUSEMOVE, 0, MAKELPARAM(10, 10), false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(PopupNotice::IsPressElsewhere(row.message, row.wParam, row.lParam, notice), row.away) << row.what;
}

// The system gives the message font at the system's dpi, so its height is scaled from there: a
// height of -12 at 96 becomes -18 at 144. The sign stays, as a negative height means character
// height in a LOGFONT.
LONG SystemFontHeightAt(UINT dpi) {
  NONCLIENTMETRICSW metrics = {};
  // The call fails unless the size is filled in first.
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  return MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(GetDpiForSystem()));
}

// Gives 0 when the window has no font set or the font can't be read, which matches no real message
// font height and so fails the comparison.
LONG FontHeightOf(HWND window) {
  LOGFONTW font = {};
  HFONT hFont = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  if (!hFont || !GetObjectW(hFont, sizeof(font), &font)) return 0;
  return font.lfHeight;
}

// Its owner moved to a monitor at 144 dpi while the system (the primary monitor) is at 96:
// the notice's text is the message font at 144 dpi, and it grows to hold it.
TEST(PopupNoticeTest, TheTextIsAtTheOwnersMonitorsScale) {
  ASSERT_EQ(96u, GetDpiForSystem()) << "this test starts on a monitor at 96 dpi";
  // The owner is a plain STATIC window, so the test hands the owner's messages to the notice
  // itself through OnOwnerMessage.
  HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 700, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(owner);
  {
    // The inner block ends the notice's life before the owner is destroyed, since DestroyWindow
    // also takes the windows that a window owns or has as children.
    PopupNotice notice(nullptr);
    const RECT area = {0, 0, 800, 600};
    notice.Show(owner, area, L"https://example.com/a");
    ASSERT_TRUE(notice.IsShown());
    EXPECT_EQ(SystemFontHeightAt(96), FontHeightOf(notice.GetHWND()));
    RECT small = {};
    GetWindowRect(notice.GetHWND(), &small);

    // The owner's 900 x 700 at 1.5 times. The same rectangle goes with the change back to 96 dpi
    // below, so the font there must follow the dpi in wParam, not this size.
    RECT suggested = {0, 0, 1350, 1050};
    notice.OnOwnerMessage(WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    // One unit of leeway, as the notice may round the scaled height differently.
    EXPECT_NEAR(SystemFontHeightAt(144), FontHeightOf(notice.GetHWND()), 1);
    EXPECT_TRUE(notice.IsShown()) << "a change of scale is no press elsewhere";
    RECT large = {};
    GetWindowRect(notice.GetHWND(), &large);
    // The font grows by half, but the window need only grow by more than a quarter, which leaves
    // room for parts that don't scale evenly: from 40 pixels high it must pass 50.
    EXPECT_GT(large.bottom - large.top, (small.bottom - small.top) * 5 / 4);
    EXPECT_GT(large.right - large.left, (small.right - small.left) * 5 / 4);

    // Shown again at the new scale, in a window made there, it keeps that scale.
    notice.Show(owner, RECT{0, 0, 1200, 900}, L"https://example.org/b");
    // The owner never really moved, so its actual monitor can't supply the 144: the notice has to
    // keep it from the message.
    EXPECT_NEAR(SystemFontHeightAt(144), FontHeightOf(notice.GetHWND()), 1);
    notice.OnOwnerMessage(WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(SystemFontHeightAt(96), FontHeightOf(notice.GetHWND())) << "and back";
  }
  DestroyWindow(owner);
}

}  // namespace
