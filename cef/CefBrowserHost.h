#pragma once
#include <vector>

#include "cef/CefBase.h"
#include "cef/CefBrowser.h"
#include "cef/CefBrowserSettings.h"
#include "cef/CefImeTypes.h"
#include "cef/CefOtherHandlers.h"
#include "cef/CefRefPtr.h"
#include "cef/CefString.h"
#include "cef/CefWindowInfo.h"

class CefClient;

enum cef_zoom_command_t { CEF_ZOOM_COMMAND_OUT, CEF_ZOOM_COMMAND_RESET, CEF_ZOOM_COMMAND_IN };

// The window side of a browser.
class CefBrowserHost : public virtual CefBase {
 public:
  // Hands the request to the runtime's UI thread and returns at once; the browser's
  // window is made there and the client's OnAfterCreated follows. False only when the
  // request cannot be taken (the runtime is not initialised).
  static bool CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                            const CefString& url, const CefBrowserSettings& settings,
                            CefRefPtr<CefRequestContext> request_context);

  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // force_close: the browser closes at once. Otherwise the page's beforeunload runs
  // first and may ask the player, who may keep the page (then nothing more happens);
  // once the page lets go (or does not answer within a few seconds) the browser closes,
  // and if the client's DoClose answers false its top-level window is sent WM_CLOSE.
  virtual void CloseBrowser(bool force_close) = 0;
  // True: the browser's window takes the keyboard focus (its page is told it has it).
  virtual void SetFocus(bool focus) = 0;
  // The page is told it has the focus, or lost it, without its window taking the keyboard
  // focus: for a browser whose keys another window hands over while that window has the
  // focus. The page counts as focused while either holds. Any thread.
  virtual void SendFocusEvent(bool setFocus) = 0;
  // An input method's composition in a window that hands its keys to this browser (as
  // above): shown in the page as the page's own composition, with the cursor at
  // selection_range.to; the client's render handler then hears where it stands
  // (OnImeCompositionRangeChanged). Underlines and replacement ranges are not used. Any thread.
  virtual void ImeSetComposition(const CefString& text, const std::vector<CefCompositionUnderline>& underlines,
                                 const CefRange& replacement_range, const CefRange& selection_range) = 0;
  // The composition's result, inserted once in its place (or at the caret without one).
  virtual void ImeCommitText(const CefString& text, const CefRange& replacement_range, int relative_cursor_pos) = 0;
  // The composition stays as it shows.
  virtual void ImeFinishComposingText(bool keep_selection) = 0;
  // The composition goes, leaving nothing.
  virtual void ImeCancelComposition() = 0;
  // The browser's own child window; it lives on the runtime's UI thread.
  virtual CefWindowHandle GetWindowHandle() = 0;
  virtual CefWindowHandle GetOpenerWindowHandle() = 0;
  virtual CefRefPtr<CefClient> GetClient() = 0;
  virtual void WasResized() = 0;
  // True: the client has put the browser away for a while (its window hidden, the
  // player elsewhere, back later): its page gives back the memory it can, running on
  // with nothing of it lost, and no spare page is kept for a browser to come until it is
  // brought back (false). A browser whose window only hides for a moment (minimised,
  // behind a boss key) is not put away. Any thread.
  virtual void WasHidden(bool hidden) = 0;
  // The client's screen info changed (CefRenderHandler::GetScreenInfo): the runtime asks
  // for it again and the page follows. Any thread.
  virtual void NotifyScreenInfoChanged() = 0;
  // The page's content leaves its full screen (a request of the page that the client
  // refuses, or the player left the window's full screen); will_cause_resize: the window
  // goes back to its size as well. The client hears OnFullscreenModeChange(false). Any thread.
  virtual void ExitFullscreen(bool will_cause_resize) = 0;
  // After OnFullscreenModeChange(true): the window has taken the page's full screen and
  // the browser its size; the page's request is granted. Any thread.
  virtual void NotifyFullscreenModeEntered() = 0;
  // Silences the browser's sound, or lets it play again; the page keeps running.
  // Any thread: the change reaches the page shortly after the call returns.
  virtual void SetAudioMuted(bool mute) = 0;
  virtual bool IsAudioMuted() = 0;
  // The page zoom on CEF's scale: 0 is 100 %, each step of 1 multiplies by 1.2. It lasts
  // for the browser's life, across navigations. Any thread.
  virtual void SetZoomLevel(double zoomLevel) = 0;
  virtual double GetZoomLevel() = 0;
  // One step of the browser's own zoom steps (90 %, 110 %, 125 % ...) in or out, or back
  // to 100 %; the same steps as Ctrl and the mouse wheel in the browser's window.
  virtual void Zoom(cef_zoom_command_t command) = 0;
};
