// The client's keys: which key-downs it takes from the page, and what each does to the
// browser.
#include <gtest/gtest.h>

#include <windows.h>

#include "browser/GameKeys.h"
#include "cef/CefBrowserHost.h"
#include "cef/CefClient.h"
#include "cef/ThreadCheck.h"

namespace {

using A = GameKeys::Action;

// Sets just the type, key code and modifiers. native_key_code keeps its default, so a test that
// depends on the repeat bit has to fill it in itself, as the escape helper below does.
CefKeyEvent Key(int vk, uint32_t modifiers = EVENTFLAG_NONE, cef_key_event_type_t type = KEYEVENT_RAWKEYDOWN) {
  CefKeyEvent e;
  e.type = type;
  e.windows_key_code = vk;
  e.modifiers = modifiers;
  return e;
}

TEST(GameKeys, TakesReloadAndZoomKeysAndLeavesTheRestToThePage) {
  const uint32_t ctrl = EVENTFLAG_CONTROL_DOWN;
  struct Row {
    const char* what;
    CefKeyEvent event;
    A action;
  } rows[] = {
      {"F5", Key(VK_F5), A::Reload},
      {"Ctrl+F5", Key(VK_F5, ctrl), A::ReloadIgnoringCache},
      {"Shift+F5", Key(VK_F5, EVENTFLAG_SHIFT_DOWN), A::Reload},
      {"Ctrl+0", Key('0', ctrl), A::ZoomReset},
      {"Ctrl+keypad 0", Key(VK_NUMPAD0, ctrl | EVENTFLAG_IS_KEY_PAD), A::ZoomReset},
      {"Ctrl+=", Key(VK_OEM_PLUS, ctrl), A::ZoomIn},
      {"Ctrl+Shift+= (Ctrl++)", Key(VK_OEM_PLUS, ctrl | EVENTFLAG_SHIFT_DOWN), A::ZoomIn},
      {"Ctrl+keypad +", Key(VK_ADD, ctrl | EVENTFLAG_IS_KEY_PAD), A::ZoomIn},
      {"Ctrl+-", Key(VK_OEM_MINUS, ctrl), A::ZoomOut},
      {"Ctrl+keypad -", Key(VK_SUBTRACT, ctrl | EVENTFLAG_IS_KEY_PAD), A::ZoomOut},
      // The page's own.
      {"0", Key('0'), A::None},
      {"=", Key(VK_OEM_PLUS), A::None},
      {"keypad -", Key(VK_SUBTRACT), A::None},
      {"Ctrl+Alt+= (AltGr on many layouts)", Key(VK_OEM_PLUS, ctrl | EVENTFLAG_ALT_DOWN), A::None},
      {"Alt+F5", Key(VK_F5, EVENTFLAG_ALT_DOWN), A::None},
      {"F5 released", Key(VK_F5, EVENTFLAG_NONE, KEYEVENT_KEYUP), A::None},
      {"Ctrl+C", Key('C', ctrl), A::None},
      {"Escape", Key(VK_ESCAPE), A::None},
  };
  // ActionFor needs nothing but the event, so the whole table runs without a browser or a GameKeys
  // object.
  for (const Row& row : rows) EXPECT_EQ(GameKeys::ActionFor(row.event), row.action) << row.what;
}

TEST(GameKeys, TellsEscapesFirstKeyDownAndItsKeyUpButNotItsRepeats) {
  // Bit 30 of a key message's lParam says the key was already down. On a key-down that marks a
  // repeat, but a key-up carries it too, so the bit can only be judged together with the event
  // type.
  const LPARAM repeat = static_cast<LPARAM>(1) << 30;
  auto escape = [](cef_key_event_type_t type, LPARAM lParam) {
    CefKeyEvent e = Key(VK_ESCAPE, EVENTFLAG_NONE, type);
    // The message's lParam travels in native_key_code. The cast keeps the low 32 bits, so the
    // release row's 0xC0000001 (count 1, bits 30 and 31) arrives as a negative int and has to be
    // tested by bit, not by size.
    e.native_key_code = static_cast<int>(lParam);
    return e;
  };
  struct Row {
    const char* what;
    CefKeyEvent event;
    // Three outcomes: true when Escape goes down, false when it comes up, and empty when the event
    // changes nothing, which is not the same as a release.
    std::optional<bool> change;
  } rows[] = {
      {"pressed", escape(KEYEVENT_RAWKEYDOWN, 1), true},
      {"held: the keyboard repeats it", escape(KEYEVENT_RAWKEYDOWN, 1 | repeat), std::nullopt},
      {"released", escape(KEYEVENT_KEYUP, 1 | repeat | (static_cast<LPARAM>(1) << 31)), false},
      {"its character", escape(KEYEVENT_CHAR, 1), std::nullopt},
      {"another key", Key(VK_F5), std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(GameKeys::EscapeChange(row.event), row.change) << row.what;
}

// Browser and host in one object: GetHost and GetBrowser both return this, so reloads asked of the
// browser and zooms asked of the host land in the same string in the order they were made. The
// single reference count serves both bases, so a reference through either keeps the object alive.
class RecordingHost : public CefBrowserHost, public CefBrowser {
 public:
  CefRefPtr<CefBrowser> GetBrowser() override { return this; }
  void CloseBrowser(bool) override {}
  void SetFocus(bool) override {}
  void SendFocusEvent(bool) override {}
  void ImeSetComposition(const CefString&, const std::vector<CefCompositionUnderline>&, const CefRange&,
                         const CefRange&) override {}
  void ImeCommitText(const CefString&, const CefRange&, int) override {}
  void ImeFinishComposingText(bool) override {}
  void ImeCancelComposition() override {}
  CefWindowHandle GetWindowHandle() override { return nullptr; }
  CefWindowHandle GetOpenerWindowHandle() override { return nullptr; }
  CefRefPtr<CefClient> GetClient() override { return nullptr; }
  void WasResized() override {}
  void WasHidden(bool) override {}
  void NotifyScreenInfoChanged() override {}
  void ExitFullscreen(bool) override {}
  void NotifyFullscreenModeEntered() override {}
  void SetAudioMuted(bool) override {}
  bool IsAudioMuted() override { return false; }
  // The level is cut to a whole number, so 0.5 would be recorded as "level 0"; a test of
  // fractional levels needs another format.
  void SetZoomLevel(double level) override { calls += "level " + std::to_string(static_cast<int>(level)) + ";"; }
  double GetZoomLevel() override { return 0; }
  void Zoom(cef_zoom_command_t command) override {
    // Whatever is neither in nor out is recorded as "reset;".
    calls += command == CEF_ZOOM_COMMAND_IN ? "in;" : command == CEF_ZOOM_COMMAND_OUT ? "out;" : "reset;";
  }
  CefRefPtr<CefBrowserHost> GetHost() override { return this; }
  bool CanGoBack() override { return false; }
  void GoBack() override {}
  bool CanGoForward() override { return false; }
  void GoForward() override {}
  bool IsLoading() override { return false; }
  void Reload() override { calls += "reload;"; }
  void ReloadIgnoreCache() override { calls += "reload past the cache;"; }
  void StopLoad() override {}
  int GetIdentifier() override { return 1; }
  bool IsSame(CefRefPtr<CefBrowser> that) override { return that.get() == this; }
  bool IsPopup() override { return false; }
  bool HasDocument() override { return true; }
  CefRefPtr<CefFrame> GetMainFrame() override { return nullptr; }
  CefRefPtr<CefFrame> GetFocusedFrame() override { return nullptr; }
  size_t GetFrameCount() override { return 1; }

  // Each call appends its own entry ending in a semicolon and nothing clears the string, so one
  // comparison checks the calls, their order and that there were no extra ones.
  std::string calls;
  IMPLEMENT_REFCOUNTING(RecordingHost);
};

TEST(GameKeys, EachActionReachesTheBrowserAndOnlyTakenKeysAreConsumed) {
  ThreadCheck::ScopedUiThread asRuntime;  // where the runtime asks
  CefRefPtr<RecordingHost> browser = new RecordingHost;
  CefRefPtr<GameKeys> keys = new GameKeys;
  const uint32_t ctrl = EVENTFLAG_CONTROL_DOWN;
  for (const CefKeyEvent& e : {Key(VK_F5), Key(VK_F5, ctrl), Key(VK_OEM_PLUS, ctrl), Key(VK_OEM_MINUS, ctrl),
                               Key('0', ctrl)}) {
    // Starts false so that finding it true proves OnPreKeyEvent wrote it.
    bool shortcut = false;
    EXPECT_TRUE(keys->OnPreKeyEvent(browser.get(), e, nullptr, &shortcut));
    EXPECT_TRUE(shortcut);
  }
  // Ctrl+0 must show up as "level 0;", that is SetZoomLevel(0). A reset sent through Zoom would
  // read "reset;" and fail here.
  EXPECT_EQ(browser->calls, "reload;reload past the cache;in;out;level 0;");
  // Starts true this time, so the check below fails if a key left to the page does not clear the
  // flag.
  bool shortcut = true;
  EXPECT_FALSE(keys->OnPreKeyEvent(browser.get(), Key('A'), nullptr, &shortcut));
  EXPECT_FALSE(shortcut);
  // F5 would be taken if there were a browser, so the false comes from the missing browser. The
  // flag pointer is null as well and must not be written through.
  EXPECT_FALSE(keys->OnPreKeyEvent(nullptr, Key(VK_F5), nullptr, nullptr)) << "no browser, nothing done";
}

}  // namespace
