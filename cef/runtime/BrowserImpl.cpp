#include "cef/runtime/BrowserImpl.h"

#include "cef/CefRuntime.h"
#include "cef/runtime/base/ClientHandler.h"
#include "cef/runtime/page/PageSession.h"
#include "cef/runtime/page/PageZoom.h"
#include "cef/ThreadCheck.h"

BrowserImpl::BrowserImpl(int identifier, CefRefPtr<CefClient> client, bool isPopup, Poster post)
    : m_identifier(identifier),
      m_client(client),
      m_isPopup(isPopup),
      m_post(std::move(post)),
      m_hwnd(nullptr),
      m_closed(false),
      m_loading(false),
      m_canGoBack(false),
      m_canGoForward(false),
      m_audioMuted(false),
      m_zoomLevel(0),
      m_frames(this, this) {
  // Made at construction, so the main frame does not depend on a window or a session being there.
  m_frames.MakeMainFrame();
}

// Defined here because deleting the session through its unique_ptr needs the complete PageSession
// type.
BrowserImpl::~BrowserImpl() {}

void BrowserImpl::SetWindow(std::unique_ptr<BrowserWindow> window) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "BrowserImpl::SetWindow (UI thread)");
  m_window = std::move(window);
  // m_window belongs to the UI thread; this atomic copy of its handle is what other threads may
  // read.
  m_hwnd = m_window ? m_window->GetHWND() : nullptr;
}

void BrowserImpl::SetSession(std::unique_ptr<PageSession> session) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "BrowserImpl::SetSession (UI thread)");
  m_session = std::move(session);
}

void BrowserImpl::CloseNow() {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "BrowserImpl::CloseNow (UI thread)");
  if (m_closed.exchange(true)) return;
  CefRefPtr<BrowserImpl> self(this);  // the runtime's list may hold the last reference
  CefRefPtr<CefLifeSpanHandler> lifeSpan = ClientHandler(m_client, &CefClient::GetLifeSpanHandler);
  // The window is going (or gone) whatever DoClose answers.
  const bool clientCloses = lifeSpan && lifeSpan->DoClose(self);
  if (m_session) m_session->Close();
  if (m_window) {
    m_window->Detach();
    // The window belongs to the UI thread, and the last reference to this browser may
    // be dropped on any thread: it is let go here, as a task of its own.
    BrowserWindow* window = m_window.release();
    if (!m_post([window]() { delete window; })) delete window;
  }
  if (lifeSpan) lifeSpan->OnBeforeClose(self);
  m_frames.Close();
  if (m_onClosed) m_onClosed(this);
  // The page asked first has let go: its window's close goes on.
  if (m_closeAsked && !clientCloses && m_hCloseRoot && IsWindow(m_hCloseRoot))
    PostMessageW(m_hCloseRoot, WM_CLOSE, 0, 0);
}

void BrowserImpl::PostClose() {
  CefRefPtr<BrowserImpl> self(this);
  m_post([self]() { self->CloseNow(); });
}

void BrowserImpl::OnSession(std::function<void(PageSession*)> work) {
  CefRefPtr<BrowserImpl> self(this);
  m_post([self, work]() {
    // Tested when the task runs, not when it is posted, because the browser may close in between.
    // The captured self keeps the browser alive until then.
    if (!self->m_closed && self->m_session) work(self->m_session.get());
  });
}

void BrowserImpl::LoadUrlInFrame(CefRefPtr<FrameImpl> frame, const std::wstring& url) {
  OnSession([frame, url](PageSession* s) { s->Navigate(frame, url); });
}

void BrowserImpl::LoadStringInFrame(CefRefPtr<FrameImpl> frame, const std::wstring& html,
                                    const std::wstring& url) {
  OnSession([frame, html, url](PageSession* s) { s->LoadString(frame, html, url); });
}

void BrowserImpl::ExecuteInFrame(CefRefPtr<FrameImpl> frame, const std::wstring& code) {
  OnSession([frame, code](PageSession* s) { s->Execute(frame, code); });
}

void BrowserImpl::GoBack() {
  OnSession([](PageSession* s) { s->GoInHistory(-1); });
}

void BrowserImpl::GoForward() {
  OnSession([](PageSession* s) { s->GoInHistory(1); });
}

void BrowserImpl::Reload() {
  OnSession([](PageSession* s) { s->Reload(false); });
}

void BrowserImpl::ReloadIgnoreCache() {
  OnSession([](PageSession* s) { s->Reload(true); });
}

void BrowserImpl::StopLoad() {
  OnSession([](PageSession* s) { s->StopLoading(); });
}

bool BrowserImpl::IsSame(CefRefPtr<CefBrowser> that) {
  // An equal number is not enough: the cast also demands this very object, and gives null for
  // another implementation of CefBrowser.
  return that && that->GetIdentifier() == m_identifier && dynamic_cast<BrowserImpl*>(that.get()) == this;
}

bool BrowserImpl::HasDocument() {
  CefRefPtr<FrameImpl> main = MainFrameImpl();
  // Judged by the main frame alone: no frame, or one with an empty URL, means no document.
  return main && !main->GetURL().empty();
}

CefRefPtr<CefFrame> BrowserImpl::GetMainFrame() { return MainFrameImpl().get(); }

size_t BrowserImpl::GetFrameCount() { return m_frames.Count(); }

// Not forced: the page's beforeunload runs first and may keep it (the player chose to
// stay: nothing more happens). Once it lets go the browser closes, and the client's
// DoClose answering false sends its top-level window WM_CLOSE, as the system's close would.
void BrowserImpl::CloseBrowser(bool force_close) {
  CefRefPtr<BrowserImpl> self(this);
  m_post([self, force_close]() {
    if (self->m_closed) return;
    if (force_close) {
      self->CloseWindowNow();
      return;
    }
    if (self->m_closeAsked) return;  // asked already; the answer decides
    self->m_closeAsked = true;
    self->m_hCloseRoot = self->m_hwnd ? GetAncestor(self->m_hwnd, GA_ROOT) : nullptr;
    // No page to ask (the engine is gone or not there yet): the window's close goes on.
    PageSession* session = self->m_session.get();
    if (!session || !session->IsAttached()) {
      self->CloseWindowNow();
      return;
    }
    session->AskToClose([self](bool letsGo) {
      if (letsGo) {
        self->CloseWindowNow();
      } else {
        self->m_closeAsked = false;
      }
    });
  });
}

void BrowserImpl::CloseWindowNow() {
  HWND hwnd = m_hwnd;
  // Destroying the window closes the browser through its WM_DESTROY.
  if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
  CloseNow();
}

void BrowserImpl::SetFocus(bool focus) {
  CefRefPtr<BrowserImpl> self(this);
  m_post([self, focus]() {
    HWND hwnd = self->m_hwnd;
    // Windows gives focus only to windows of the calling thread's message queue, hence the task.
    if (focus && hwnd && IsWindow(hwnd)) ::SetFocus(hwnd);
  });
}

void BrowserImpl::SendFocusEvent(bool setFocus) {
  OnSession([setFocus](PageSession* s) { s->OnForwardedFocus(setFocus); });
}

void BrowserImpl::ImeSetComposition(const CefString& text, const std::vector<CefCompositionUnderline>& underlines,
                                    const CefRange& replacement_range, const CefRange& selection_range) {
  (void)underlines, (void)replacement_range;
  // Copied now, because the caller's text may be gone when the task runs.
  const std::wstring composition = text.ToWString();
  // Only the end of the selection counts, as the cursor: a range from 2 to 5 puts it at 5.
  const int cursor = static_cast<int>(selection_range.to);
  OnSession([composition, cursor](PageSession* s) { s->Composition().Set(composition, cursor); });
}

void BrowserImpl::ImeCommitText(const CefString& text, const CefRange& replacement_range, int relative_cursor_pos) {
  (void)replacement_range, (void)relative_cursor_pos;
  const std::wstring result = text.ToWString();
  OnSession([result](PageSession* s) { s->Composition().Commit(result); });
}

void BrowserImpl::ImeFinishComposingText(bool keep_selection) {
  (void)keep_selection;
  OnSession([](PageSession* s) { s->Composition().Finish(); });
}

void BrowserImpl::ImeCancelComposition() {
  OnSession([](PageSession* s) { s->Composition().Cancel(); });
}

void BrowserImpl::WasResized() {
  CefRefPtr<BrowserImpl> self(this);
  m_post([self]() {
    // Measured when the task runs, so after several quick resizes the session gets the current
    // size.
    HWND hwnd = self->m_hwnd;
    RECT rc;
    if (!self->m_closed && self->m_session && hwnd && GetClientRect(hwnd, &rc))
      self->m_session->OnViewResized(rc.right - rc.left, rc.bottom - rc.top);
  });
}

void BrowserImpl::WasHidden(bool hidden) {
  OnSession([hidden](PageSession* s) {
    s->SetPutAway(hidden);
    if (!hidden) s->OnViewShown();
  });
}

void BrowserImpl::NotifyScreenInfoChanged() {
  OnSession([](PageSession* s) { s->OnViewScaleChanged(); });
}

void BrowserImpl::ExitFullscreen(bool will_cause_resize) {
  (void)will_cause_resize;  // the window's resize reaches the page as any other
  OnSession([](PageSession* s) { s->ExitFullscreen(); });
}

// Queued behind the resize the window made before it called: the page has its new size first.
void BrowserImpl::NotifyFullscreenModeEntered() {
  OnSession([](PageSession* s) { s->OnFullscreenEntered(); });
}

void BrowserImpl::SetAudioMuted(bool mute) {
  // Stored before the task is posted, so IsAudioMuted gives the new value at once.
  m_audioMuted = mute;
  OnSession([mute](PageSession* s) { s->SetAudioMuted(mute); });
}

void BrowserImpl::SetZoomLevel(double zoomLevel) {
  // Clamped before it is stored, so GetZoomLevel and the page get the same level.
  const double level = PageZoom::Clamp(zoomLevel);
  m_zoomLevel = level;
  OnSession([level](PageSession* s) { s->SetZoomLevel(level); });
}

void BrowserImpl::Zoom(cef_zoom_command_t command) {
  if (command == CEF_ZOOM_COMMAND_RESET) {
    SetZoomLevel(0);
    return;
  }
  // Stepped from the level last asked for, so that quick presses each take a step.
  double level = m_zoomLevel;
  double next;
  // If another thread changed the level meanwhile, the exchange fails, loads the new value into
  // level and the step is taken again. Two zoom-ins racing from level 0 thus end two steps up, not
  // one.
  do {
    next = PageZoom::StepLevel(level, command == CEF_ZOOM_COMMAND_IN ? 1 : -1);
  } while (!m_zoomLevel.compare_exchange_weak(level, next));
  OnSession([next](PageSession* s) { s->SetZoomLevel(next); });
}
