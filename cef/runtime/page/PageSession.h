#pragma once
// A browser's page in the engine: its target and DevTools sessions (the page's own and
// those of its cross-site frames). The page's events go to the parts that register for
// them over one shared context; this class wires the parts, is the window's channel to
// the page, and takes the browser's calls. UI thread only.

#include <string>

#include <nlohmann/json.hpp>

#include "cef/runtime/page/ChildSessions.h"
#include "cef/runtime/page/ClipboardRequests.h"
#include "cef/runtime/page/CrashReloads.h"
#include "cef/runtime/page/PageDownloads.h"
#include "cef/runtime/page/EditMenuRequests.h"
#include "cef/runtime/page/ColourPickers.h"
#include "cef/runtime/page/DatePickers.h"
#include "cef/runtime/page/SuggestionRequests.h"
#include "cef/runtime/page/FileChoosers.h"
#include "cef/runtime/page/FileDrops.h"
#include "cef/runtime/page/PointerReports.h"
#include "cef/runtime/page/ForwardedComposition.h"
#include "cef/runtime/page/FrameImpl.h"
#include "cef/runtime/page/FrameTreeEvents.h"
#include "cef/runtime/page/NavigationWatch.h"
#include "cef/runtime/page/PageClosing.h"
#include "cef/runtime/page/PageContext.h"
#include "cef/runtime/page/PageEvents.h"
#include "cef/runtime/page/PageFocus.h"
#include "cef/runtime/page/PageFullscreen.h"
#include "cef/runtime/page/PageScreencast.h"
#include "cef/runtime/page/PopupWidgetReports.h"
#include "cef/runtime/page/PageRest.h"
#include "cef/runtime/page/PopupsAndDialogs.h"
#include "cef/runtime/page/ViewMetrics.h"
#include "cef/runtime/protocol/ProtocolSender.h"
#include "cef/runtime/window/PageChannel.h"

class PageBrowser;
class PageSessionHost;

class PageSession : public PageChannel {
 public:
  PageSession(PageBrowser* browser, PageSessionHost* host, const std::wstring& initialUrl);
  ~PageSession() override;

  // The engine made the page's target; its first navigation goes to the pending address.
  // setUpAlready: a page made ready beforehand (SetUpPage), which is only adopted.
  void AttachTarget(ProtocolSender* sender, const std::string& targetId, const std::string& sessionId,
                    bool setUpAlready = false);
  // What every page of ours gets before it runs anything (PageSetUp).
  static void SetUpPage(ProtocolSender* sender, const std::string& sessionId, bool mainPage);
  // The engine is gone; the page comes back at AddressToRestore() on the next attach.
  void DetachEngine();
  bool IsAttached() const { return m_context.IsAttached(); }
  const std::string& TargetId() const { return m_context.TargetId(); }
  PageBrowser* Browser() const { return m_context.Browser(); }
  std::wstring AddressToRestore() const;
  // Closes the page in the engine; nothing more reaches the client.
  void Close();
  // Runs the page's beforeunload first (PageClosing): done(true) once the page lets go,
  // done(false) when the player kept it.
  void AskToClose(std::function<void(bool letsGo)> done);

  void HandleEvent(const std::string& sessionId, const std::string& method, const nlohmann::json& params);

  void Navigate(CefRefPtr<FrameImpl> frame, const std::wstring& url);
  void LoadString(CefRefPtr<FrameImpl> frame, const std::wstring& html, const std::wstring& url);
  void Execute(CefRefPtr<FrameImpl> frame, const std::wstring& code);
  void GoInHistory(int delta);
  void Reload(bool ignoreCache);
  void StopLoading();
  void SetAudioMuted(bool muted);
  void SetZoomLevel(double level);
  // The client put the browser away for a while, or brought it back (PageRest).
  void SetPutAway(bool putAway);
  bool IsPutAway() const { return m_rest.IsPutAway(); }
  // Another window that hands its keys to this browser got or lost the focus.
  void OnForwardedFocus(bool focused);
  // The client took the page's full screen into its window, or asked the page to leave it.
  void OnFullscreenEntered();
  void ExitFullscreen();
  // That window's input method composes for this page.
  ForwardedComposition& Composition() { return m_composition; }

  // PageChannel
  void SendPageCommand(const std::string& method, const nlohmann::json& params, Reply reply = nullptr) override;
  void SendFrameCommand(const std::string& sessionId, const std::string& method, const nlohmann::json& params,
                        Reply reply = nullptr) override;
  void OnViewResized(int width, int height) override;
  // Also when the client's screen info changed (CefBrowserHost::NotifyScreenInfoChanged).
  void OnViewScaleChanged() override;
  void OnViewFocusChanged(bool focused) override;
  void OnViewShown() override;
  void OnViewHidden() override;
  void OnViewDestroyed() override;
  bool OnViewPreKey(const CefKeyEvent& event) override;
  bool OnViewZoomWheel(int notches) override;
  void OnViewFilesDropped(int x, int y, const std::vector<std::wstring>& paths) override;

 private:
  // The main frame committed another document.
  void OnNewDocument();
  // The committed address, or before any commit the one the page was sent to.
  std::string LastAddress() const;
  bool ReplaceCrashedTarget();

  // The parts hold references to the context, the table and the screencast: those come first.
  PageContext m_context;
  PageEvents m_events;
  PageScreencast m_screencast;
  NavigationWatch m_navigation;
  FrameTreeEvents m_frames;
  PageClosing m_closing;
  PopupsAndDialogs m_popupsAndDialogs;
  ChildSessions m_children;
  CrashReloads m_crashes;
  ViewMetrics m_metrics;
  PageFocus m_focus;
  EditMenuRequests m_editMenu;
  PageFullscreen m_fullscreen;
  ClipboardRequests m_clipboard;
  PageDownloads m_downloads;
  FileChoosers m_choosers;
  PointerReports m_pointer;
  PopupWidgetReports m_widgets;
  ColourPickers m_colours;
  DatePickers m_dates;
  SuggestionRequests m_suggestions;
  ForwardedComposition m_composition;
  PageRest m_rest;
  FileDrops m_drops;
  std::string m_pendingUrl;  // where the page goes once it is attached
  std::string m_loadingUrl;  // where the main frame was last sent
};
