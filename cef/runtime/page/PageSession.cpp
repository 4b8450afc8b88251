/*
 * Joins one browser page to the engine: it attaches and detaches the page's target, passes engine
 * events to the parts registered in a shared table, and turns calls from the browser and its
 * window into protocol commands or calls on a part. An address given while no target is attached
 * waits in m_pendingUrl; AttachTarget uses it up and DetachEngine fills it again, so the page can
 * move to another target and still know where to go. Close and the destructor end the context's
 * life token before detaching, and from then on HandleEvent drops what arrives.
 */
#include "cef/runtime/page/PageSession.h"

#include "cef/CefBrowserHost.h"
#include "cef/CefRuntime.h"
#include "cef/CefString.h"
#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/page/PageBrowser.h"
#include "cef/runtime/page/PageSessionHost.h"
#include "cef/runtime/page/PageSetUp.h"
#include "cef/RuntimeTrace.h"
#include "cef/ThreadCheck.h"

using nlohmann::json;

namespace {
// Addresses are held as UTF-8 in this class and are wide only towards the browser, so they cross
// through these two helpers.
std::wstring Wide(const std::string& s) { return CefString::Utf8ToWide(s); }
std::string Narrow(const std::wstring& s) { return CefString::WideToUtf8(s); }
}  // namespace

// Members are built in the order the header declares them, whatever the order here: m_closing has
// to precede m_popupsAndDialogs, and m_children has to precede m_fullscreen, as each is passed to
// the later one. OnNewDocument reaches parts declared after m_frames, so its callback must not run
// during construction.
PageSession::PageSession(PageBrowser* browser, PageSessionHost* host, const std::wstring& initialUrl)
    : m_context(this, browser, host),
      m_screencast([host](std::function<void()> task, unsigned delayMs) { host->PostDelayed(std::move(task), delayMs); }),
      m_navigation(m_context, m_events),
      m_frames(m_context, m_events, [this] { OnNewDocument(); }),
      m_closing(m_context),
      m_popupsAndDialogs(m_context, m_events, m_closing),
      m_children(m_context, m_events),
      m_crashes(
          m_context, m_events, [this] { return LastAddress(); }, [this] { return ReplaceCrashedTarget(); },
          m_screencast),
      m_metrics(m_context, m_screencast),
      m_focus(m_context),
      m_editMenu(m_context, m_events),
      m_fullscreen(m_context, m_events, m_children),
      m_clipboard(m_context, m_events),
      m_downloads(m_context, m_events),
      m_choosers(m_context, m_events),
      m_pointer(m_context, m_events),
      m_widgets(m_context, m_events, m_screencast),
      m_colours(m_context, m_events),
      m_dates(m_context, m_events),
      m_suggestions(m_context, m_events),
      m_composition(m_context),
      m_rest(m_context),
      m_drops(m_context, *this),
      m_pendingUrl(Narrow(initialUrl)) {
  m_events.On("Page.screencastFrame", [this](const std::string&, const json& params) { m_screencast.OnFrame(params); });
  m_events.On("Page.loadEventFired", [this](const std::string& sessionId, const json&) {
    // Events of cross-site frames' sessions come through the same table; only the page's own load
    // may trigger the still and m_rest.
    if (sessionId != m_context.SessionId()) return;
    m_screencast.CaptureStill();
    m_rest.OnLoaded();
  });
}

// The browser that owns it may be let go on any thread; a closed page has let go of the
// engine already, on the UI thread, and has nothing more to undo.
PageSession::~PageSession() {
  if (!m_context.Life().Alive()) return;
  m_context.Life().End();
  DetachEngine();
}

// The order matters. The context takes the sender and ids first because the later sends rely on
// them, and the navigation comes last, when set-up, metrics and stream are in place.
void PageSession::AttachTarget(ProtocolSender* sender, const std::string& targetId, const std::string& sessionId,
                               bool setUpAlready) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::AttachTarget (UI thread)");
  m_context.Attach(sender, targetId, sessionId);
  CefRefPtr<FrameImpl> main = Browser()->Frames().Main();
  if (main) main->Bind(targetId, sessionId);
  m_context.RegisterSession(sessionId);
  // Goes ahead of Runtime.runIfWaitingForDebugger below, so a target that was paused at its start
  // has the scripts and bindings before it runs anything.
  if (!setUpAlready && sender && !sessionId.empty()) SetUpPage(sender, sessionId, true);
  m_metrics.OnAttached();
  m_context.Send(sessionId, "Runtime.runIfWaitingForDebugger", json::object());
  m_screencast.Attach(sender, sessionId, Browser()->Window());
  std::string url = m_pendingUrl.empty() ? std::string(PageContext::kAboutBlank) : m_pendingUrl;
  // Cleared once copied: otherwise the next DetachEngine would find this old address still pending
  // and keep it in place of the page's latest one.
  m_pendingUrl.clear();
  if (!main) return;
  // Noted before the navigation starts, so LastAddress has an answer if the renderer crashes
  // before the first commit.
  m_loadingUrl = url;
  m_navigation.Navigate(main, url);
}

void PageSession::SetUpPage(ProtocolSender* sender, const std::string& sessionId, bool mainPage) {
  PageSetUp::Send(sender, sessionId, mainPage);
}

// An address that is already pending survives, so a Navigate made while detached is not
// overwritten by the last page shown. The session is unregistered first, while the context still
// holds its id.
void PageSession::DetachEngine() {
  if (!m_context.SessionId().empty()) m_context.Host()->UnregisterSession(m_context.SessionId());
  m_children.Detach();
  if (m_pendingUrl.empty()) m_pendingUrl = Narrow(AddressToRestore());
  // The stream's sender goes with the engine: a later start or check must find none.
  m_screencast.Detach();
  m_rest.OnNewDocument();
  m_context.Detach();
  m_navigation.Clear();
}

// A renderer that crashed before the page's first document comes back without the page's
// set-up (no events, scripts or bindings in the new renderer; seen when two engines start
// at once, and the login page never showed): the page is given a new target instead, set
// up anew and sent where it was going, as at the engine's start.
bool PageSession::ReplaceCrashedTarget() {
  // Once a document has committed, no replacement is made and false leaves the crash to the
  // caller.
  if (!m_frames.CommittedUrl().empty()) return false;
  // The sender and the target id are copied out because DetachEngine makes the context let go of
  // them, and Target.closeTarget still needs both afterwards.
  ProtocolSender* sender = m_context.Sender();
  const std::string targetId = m_context.TargetId();
  if (!sender || targetId.empty()) return false;
  RuntimeTrace::Write("page-target-replaced");
  DetachEngine();  // keeps the address it was loading, for the new target
  sender->Send("", "Target.closeTarget", {{"targetId", targetId}});
  // After this event's dispatch: the new target may be attached at once.
  LifeToken::Watch alive = m_context.Watch();
  m_context.Host()->PostDelayed(
      [this, alive]() {
        // The session may have been closed or destroyed before this task runs, so the watch is
        // tested before anything is read through this.
        if (alive) m_context.Host()->GiveNewTarget(this);
      },
      0);
  return true;
}

std::wstring PageSession::AddressToRestore() const {
  if (!m_pendingUrl.empty()) return Wide(m_pendingUrl);
  return Wide(LastAddress());
}

// A navigation that has not committed does not count once an earlier one has: with A committed and
// the frame sent on to B, this still gives A. Before the first commit it gives B.
std::string PageSession::LastAddress() const {
  return m_frames.CommittedUrl().empty() ? m_loadingUrl : m_frames.CommittedUrl();
}

void PageSession::Close() {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::Close (UI thread)");
  if (!m_context.Life().Alive()) return;
  // Ended first, so a second Close, the destructor and late events all stop at their Alive check.
  // Target.closeTarget then has to go out before DetachEngine drops the sender.
  m_context.Life().End();
  if (m_context.Sender() && !m_context.TargetId().empty())
    m_context.Sender()->Send("", "Target.closeTarget", {{"targetId", m_context.TargetId()}});
  DetachEngine();
}

void PageSession::AskToClose(std::function<void(bool letsGo)> done) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::AskToClose (UI thread)");
  m_closing.Ask(std::move(done));
}

// The session id may be the page's own or a cross-site frame's; a handler that cares compares it
// itself, as the load handler in the constructor does.
void PageSession::HandleEvent(const std::string& sessionId, const std::string& method, const json& params) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::HandleEvent (UI thread)");
  if (!m_context.Life().Alive()) return;
  m_events.Dispatch(sessionId, method, params);
}

// In this order: the new document's line, its size (a navigation may have moved the page
// into another renderer, which ends the stream and may drop a size given while it was
// under way), and its stream. Dialogs are counted per origin across documents.
void PageSession::OnNewDocument() {
  m_crashes.OnNewDocument();
  m_rest.OnNewDocument();
  m_metrics.Apply(false);
  m_focus.OnNewDocument();
  m_fullscreen.OnNewDocument();
  m_screencast.OnNavigated();
  m_widgets.OnNewDocument();
}

void PageSession::Navigate(CefRefPtr<FrameImpl> frame, const std::wstring& url) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::Navigate (UI thread)");
  // With no target, the main frame's address waits for the attach and the latest wins: A and then
  // B opens B. Another frame's address is dropped, since the pending address is the main frame's.
  if (!IsAttached()) {
    if (frame->IsMain()) m_pendingUrl = Narrow(url);
    return;
  }
  if (frame->IsMain()) m_loadingUrl = Narrow(url);
  m_navigation.Navigate(frame, Narrow(url));
}

void PageSession::LoadString(CefRefPtr<FrameImpl> frame, const std::wstring& html, const std::wstring& url) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::LoadString (UI thread)");
  // Only an address can wait for an attach; html given before then is dropped.
  if (!IsAttached()) return;
  m_navigation.LoadString(frame, html, url);
}

// No reply handler is given, so a script that fails to parse or throws is not reported to the
// caller.
void PageSession::Execute(CefRefPtr<FrameImpl> frame, const std::wstring& code) {
  (void)frame;  // the main frame's world; frames are reached through it
  m_context.Send(m_context.SessionId(), "Runtime.evaluate", {{"expression", Narrow(code)}});
}

// Takes two round trips, since the engine holds the history: the first reply gives the current
// position and the entries, and the second command goes to the chosen one. At index 2 of 4
// entries, a delta of -1 picks entries[1]; -3 gives index -1 and nothing happens.
void PageSession::GoInHistory(int delta) {
  m_context.Send(m_context.SessionId(), "Page.getNavigationHistory", json::object(),
                 [this, delta](bool ok, const json& result) {
                   if (!ok) return;
                   int index = static_cast<int>(JsonFields::Number(result, "currentIndex", 0)) + delta;
                   const json& entries = JsonFields::Field(result, "entries");
                   if (!entries.is_array() || index < 0 || index >= static_cast<int>(entries.size())) return;
                   // The command wants the entry's own id, which need not equal its position in
                   // the list.
                   m_context.Send(m_context.SessionId(), "Page.navigateToHistoryEntry",
                                  {{"entryId", static_cast<int>(JsonFields::Number(entries[index], "id"))}});
                 });
}

void PageSession::Reload(bool ignoreCache) {
  m_context.Send(m_context.SessionId(), "Page.reload", {{"ignoreCache", ignoreCache}});
}

void PageSession::StopLoading() { m_context.Send(m_context.SessionId(), "Page.stopLoading", json::object()); }

void PageSession::SetAudioMuted(bool muted) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::SetAudioMuted (UI thread)");
  m_children.SetAudioMuted(muted);
}

void PageSession::SetZoomLevel(double level) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::SetZoomLevel (UI thread)");
  m_metrics.SetZoomLevel(level);
}

void PageSession::SetPutAway(bool putAway) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::SetPutAway (UI thread)");
  // Asking for the state already held ends here, so the host is told only of real changes.
  if (putAway == m_rest.IsPutAway()) return;
  if (putAway)
    m_rest.PutAway();
  else
    m_rest.BringBack();
  m_context.Host()->OnPutAwayChanged();
}

// The params pass through m_metrics.ToPage on the way; SendFrameCommand sends them as given.
void PageSession::SendPageCommand(const std::string& method, const json& params, Reply reply) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::SendPageCommand (UI thread)");
  m_context.Send(m_context.SessionId(), method, m_metrics.ToPage(method, params), reply);
}

void PageSession::SendFrameCommand(const std::string& sessionId, const std::string& method, const json& params,
                                   Reply reply) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::SendFrameCommand (UI thread)");
  // An empty session id means the page's own session.
  m_context.Send(sessionId.empty() ? m_context.SessionId() : sessionId, method, params, reply);
}

void PageSession::OnViewResized(int width, int height) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::OnViewResized (UI thread)");
  m_metrics.OnViewResized(width, height);
}

void PageSession::OnViewScaleChanged() {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::OnViewScaleChanged (UI thread)");
  m_metrics.OnScaleChanged();
}

void PageSession::OnViewFocusChanged(bool focused) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::OnViewFocusChanged (UI thread)");
  m_focus.OnViewFocus(focused);
}

void PageSession::OnForwardedFocus(bool focused) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::OnForwardedFocus (UI thread)");
  m_focus.OnForwardedFocus(focused);
}

void PageSession::OnFullscreenEntered() {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::OnFullscreenEntered (UI thread)");
  m_fullscreen.OnEntered();
}

void PageSession::ExitFullscreen() {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageSession::ExitFullscreen (UI thread)");
  m_fullscreen.Exit();
}

void PageSession::OnViewShown() { m_screencast.OnViewShown(); }

void PageSession::OnViewHidden() { m_screencast.OnViewHidden(); }

// True means the client's handler took the key. Without a handler the answer is false and the key
// is left to the window.
bool PageSession::OnViewPreKey(const CefKeyEvent& event) {
  CefRefPtr<CefKeyboardHandler> keys = m_context.Handler(&CefClient::GetKeyboardHandler);
  bool shortcut = false;
  return keys && keys->OnPreKeyEvent(Browser()->AsBrowser(), event, nullptr, &shortcut);
}

// One call is one zoom step however far the wheel turned: 3 notches zoom in once, -2 zoom out
// once. Zero changes nothing but still counts as handled.
bool PageSession::OnViewZoomWheel(int notches) {
  if (notches == 0) return true;
  Browser()->AsBrowser()->GetHost()->Zoom(notches > 0 ? CEF_ZOOM_COMMAND_IN : CEF_ZOOM_COMMAND_OUT);
  return true;
}

void PageSession::OnViewFilesDropped(int x, int y, const std::vector<std::wstring>& paths) {
  m_drops.Drop(x, y, paths);
}

void PageSession::OnViewDestroyed() {
  // Not inside the window's own WM_DESTROY: the client's callbacks come just after.
  Browser()->PostClose();
}
