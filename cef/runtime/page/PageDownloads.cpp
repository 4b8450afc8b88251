/*
 * Follows each download from the engine's first event until it is placed, cancelled or failed, in
 * one record under the engine's guid. Two things must come together, in either order: the engine
 * has saved the file, and a target has been chosen. Both paths call Place, which moves the file
 * only once it has both. Client callbacks and dialogs may close the page or end the download, so
 * code that runs after them checks the life token and looks the record up again by guid.
 */
#include "cef/runtime/page/PageDownloads.h"

#include <windows.h>

#include "cef/CefRuntime.h"
#include "cef/CefString.h"
#include "cef/RuntimeTrace.h"
#include "cef/ThreadCheck.h"
#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/page/DownloadFileName.h"
#include "cef/runtime/window/FileDialog.h"

using nlohmann::json;

namespace {
// Shared by the downloads of all pages, so that ids given to clients do not repeat from page to
// page; the first is 1.
uint32_t g_nextId = 0;  // UI thread

// The client's answers, from any thread, carried to the UI thread.
class BeforeDownloadCallback : public CefBeforeDownloadCallback {
 public:
  BeforeDownloadCallback(PageDownloads* owner, LifeToken::Watch alive, PageSessionHost* host, std::string guid)
      : m_owner(owner), m_alive(alive), m_host(host), m_guid(std::move(guid)) {}
  void Continue(const CefString& download_path, bool show_dialog) override {
    // The first answer wins, even when two threads call at once.
    if (m_called.exchange(true)) return;
    PageDownloads* owner = m_owner;
    LifeToken::Watch alive = m_alive;
    std::string guid = m_guid;
    std::wstring path = download_path;
    // The task captures copies and not this callback, which the client may release before the task
    // runs. The owner is touched only after the life token has been asked on the UI thread.
    m_host->PostDelayed([owner, alive, guid, path, show_dialog] {
      if (alive) owner->Continue(guid, path, show_dialog);
    }, 0);
  }

 private:
  PageDownloads* m_owner;
  LifeToken::Watch m_alive;
  PageSessionHost* m_host;
  std::string m_guid;
  std::atomic<bool> m_called{false};
  IMPLEMENT_REFCOUNTING(BeforeDownloadCallback);
};

// Needs no guard against repeated calls: once the first Cancel has removed the record,
// PageDownloads::Cancel finds nothing and returns.
class DownloadItemCallback : public CefDownloadItemCallback {
 public:
  DownloadItemCallback(PageDownloads* owner, LifeToken::Watch alive, PageSessionHost* host, std::string guid)
      : m_owner(owner), m_alive(alive), m_host(host), m_guid(std::move(guid)) {}
  void Cancel() override {
    PageDownloads* owner = m_owner;
    LifeToken::Watch alive = m_alive;
    std::string guid = m_guid;
    m_host->PostDelayed([owner, alive, guid] {
      if (alive) owner->Cancel(guid);
    }, 0);
  }

 private:
  PageDownloads* m_owner;
  LifeToken::Watch m_alive;
  PageSessionHost* m_host;
  std::string m_guid;
  IMPLEMENT_REFCOUNTING(DownloadItemCallback);
};
}  // namespace

// The handlers hold a plain this, so events must not be dispatched after this object is gone. The
// session id is ignored, as the guid alone identifies a download.
PageDownloads::PageDownloads(PageContext& context, PageEvents& events) : m_context(context) {
  events.On("Browser.downloadWillBegin", [this](const std::string&, const json& params) { OnWillBegin(params); });
  events.On("Browser.downloadProgress", [this](const std::string&, const json& params) { OnProgress(params); });
}

PageDownloads::~PageDownloads() {
  std::map<std::string, Download> downloads;
  downloads.swap(m_downloads);
  for (auto& entry : downloads) {
    // Finished with a target means that Place has already moved or deleted the file and is only
    // still telling about it.
    if (entry.second.finished && !entry.second.target.empty()) continue;
    if (m_context.Sender()) m_context.Sender()->Send("", "Browser.cancelDownload", {{"guid", entry.first}});
    if (entry.second.finished) DeleteFileW(EngineFile(entry.first).c_str());
  }
}

// Folder C:\T and guid ab-1 give C:\T\ab-1. Without a folder the result is empty, which Place
// treats as a failed move.
std::wstring PageDownloads::EngineFile(const std::string& guid) const {
  const std::wstring folder = m_context.Host()->DownloadFolder();
  return folder.empty() ? std::wstring() : folder + L"\\" + CefString::Utf8ToWide(guid);
}

std::wstring PageDownloads::DefaultPath(const std::wstring& name) const {
  const std::wstring folder = FileDialog::DownloadsFolder();
  return folder.empty() ? name : folder + L"\\" + name;
}

void PageDownloads::OnWillBegin(const json& params) {
  const std::string guid = JsonFields::String(params, "guid");
  // A repeated event for a known guid must not ask the client or the player a second time.
  if (guid.empty() || m_downloads.count(guid)) return;
  BrowserWindow* window = m_context.Browser()->Window();
  // Without a window there is no user activation, so the gate is told there was none.
  const DownloadGate::Verdict verdict =
      m_gate.Decide(window && window->HasUserActivation(), static_cast<int64_t>(GetTickCount64()));
  const std::wstring url = CefString::Utf8ToWide(JsonFields::String(params, "url"));
  CefRefPtr<CefDownloadHandler> handler = m_context.Handler(&CefClient::GetDownloadHandler);
  LifeToken::Watch alive = m_context.Watch();
  bool allowed = verdict == DownloadGate::Verdict::Start;
  if (!allowed) RuntimeTrace::Write(verdict == DownloadGate::Verdict::NoGesture ? "download-no-gesture" : "download-over-limit");
  if (allowed && handler) {
    allowed = handler->CanDownload(m_context.Browser()->AsBrowser(), url, L"GET");
    // The client may have closed the page in CanDownload; no member may be touched after that.
    if (!alive) return;
  }
  if (!allowed) {
    // The engine has already begun the download when this event comes, so refusing it takes an
    // explicit cancel. The empty session id addresses the browser and not a page.
    if (m_context.Sender()) m_context.Sender()->Send("", "Browser.cancelDownload", {{"guid", guid}});
    return;
  }
  Download& download = m_downloads[guid];
  download.item.id = ++g_nextId;
  download.item.url = url;
  download.item.suggestedName = DownloadFileName::Sanitise(CefString::Utf8ToWide(JsonFields::String(params, "suggestedFilename")));
  bool handled = false;
  if (handler) {
    CefRefPtr<DownloadItemImpl> item = new DownloadItemImpl(download.item);
    CefRefPtr<CefBeforeDownloadCallback> callback =
        new BeforeDownloadCallback(this, alive, m_context.Host(), guid);
    handled = handler->OnBeforeDownload(m_context.Browser()->AsBrowser(), item.get(), download.item.suggestedName,
                                        callback);
    // The client may keep its reference to the item, so the item is invalidated as soon as the
    // callback returns.
    item->Invalidate();
    if (!alive) return;
  }
  // The reference taken above may be stale after the client's callback, hence the new lookup. If
  // the client took the download, nothing is asked here: the engine goes on saving until Continue
  // brings a path.
  auto it = m_downloads.find(guid);
  if (it == m_downloads.end() || handled) return;
  it->second.byDefault = true;
  AskWhere(guid, DefaultPath(it->second.item.suggestedName));
  Tell(guid);
}

void PageDownloads::Continue(const std::string& guid, const std::wstring& path, bool showDialog) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageDownloads::Continue (UI thread)");
  auto it = m_downloads.find(guid);
  // When the default has already asked the player, a late answer from the client is ignored.
  if (it == m_downloads.end() || it->second.asked) return;
  std::wstring where = path.empty() ? DefaultPath(it->second.item.suggestedName) : path;
  if (showDialog)
    AskWhere(guid, where);
  else
    OnChosen(guid, where);
}

void PageDownloads::AskWhere(const std::string& guid, const std::wstring& path) {
  auto it = m_downloads.find(guid);
  BrowserWindow* window = m_context.Browser()->Window();
  if (it == m_downloads.end()) return;
  // Set before the dialog opens, so that a Continue arriving while it is up cannot choose a second
  // place.
  it->second.asked = true;
  if (!window) {
    Cancel(guid);
    return;
  }
  LifeToken::Watch alive = m_context.Watch();
  window->AskSavePath(path, [this, alive, guid](const std::wstring& chosen) {
    if (alive) OnChosen(guid, chosen);
  });
}

void PageDownloads::OnChosen(const std::string& guid, const std::wstring& path) {
  auto it = m_downloads.find(guid);
  if (it == m_downloads.end()) return;
  it->second.asked = true;
  // An empty path from the dialog means no place was chosen, which ends the download.
  if (path.empty()) {
    Cancel(guid);
    return;
  }
  it->second.target = path;
  it->second.item.fullPath = path;
  // Moves the file at once if the engine finished while the dialog was open; otherwise Place only
  // reports, and the move waits for the completed event.
  Place(guid);
}

void PageDownloads::OnProgress(const json& params) {
  const std::string guid = JsonFields::String(params, "guid");
  auto it = m_downloads.find(guid);
  if (it == m_downloads.end()) return;
  Download& download = it->second;
  download.item.received = static_cast<int64_t>(JsonFields::Number(params, "receivedBytes"));
  const double total = JsonFields::Number(params, "totalBytes", -1);
  // A missing or zero total is passed on as -1, for unknown: 0 becomes -1, 2048 stays 2048.
  download.item.total = total > 0 ? static_cast<int64_t>(total) : -1;
  const std::string state = JsonFields::String(params, "state");
  if (state == "canceled") {
    download.item.state = DownloadItemImpl::State::Canceled;
    Tell(guid);
    Forget(guid);
    return;
  }
  if (state == "completed") {
    // The item's state is not Complete yet: the client hears that only after the file is in its
    // chosen place.
    download.finished = true;
    Place(guid);
    return;
  }
  Tell(guid);
}

void PageDownloads::Place(const std::string& guid) {
  auto it = m_downloads.find(guid);
  // Still waiting for one of the two halves, so only the progress is told.
  if (it == m_downloads.end() || !it->second.finished || it->second.target.empty()) {
    if (it != m_downloads.end()) Tell(guid);
    return;
  }
  Download& download = it->second;
  const std::wstring from = EngineFile(guid);
  // Replacing was agreed to in the dialog; another drive is a copy.
  const bool moved = !from.empty() && MoveFileExW(from.c_str(), download.target.c_str(),
                                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != FALSE;
  // A failed move is final: the engine's copy is deleted and the client sees Canceled, while the
  // failed flag lets the notice say Failed.
  if (!moved) {
    download.failed = true;
    RuntimeTrace::Write("download-not-placed");
    DeleteFileW(from.c_str());
  }
  download.item.state = moved ? DownloadItemImpl::State::Complete : DownloadItemImpl::State::Canceled;
  Tell(guid);
  Forget(guid);
}

void PageDownloads::Cancel(const std::string& guid) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "PageDownloads::Cancel (UI thread)");
  auto it = m_downloads.find(guid);
  if (it == m_downloads.end()) return;
  if (m_context.Sender()) m_context.Sender()->Send("", "Browser.cancelDownload", {{"guid", guid}});
  // A finished file is no longer the engine's to discard, so it is deleted here.
  if (it->second.finished) DeleteFileW(EngineFile(guid).c_str());
  it->second.item.state = DownloadItemImpl::State::Canceled;
  // Told before the record is forgotten, because Tell reads the record and does nothing without
  // it.
  Tell(guid);
  Forget(guid);
}

void PageDownloads::Tell(const std::string& guid) {
  auto it = m_downloads.find(guid);
  if (it == m_downloads.end()) return;
  // A copy, since the window or the client may end the download during the calls below and so
  // remove the record.
  const Download download = it->second;
  if (download.byDefault) {
    if (BrowserWindow* window = m_context.Browser()->Window()) {
      DownloadNotice::State state;
      // The name after the last separator: C:\Docs\a.pdf gives a.pdf. Without a separator npos + 1
      // is 0 and the whole string is taken.
      state.name = download.target.empty() ? download.item.suggestedName
                                           : download.target.substr(download.target.find_last_of(L"\\/") + 1);
      state.received = download.item.received;
      state.total = download.item.total;
      const bool failed = download.failed;
      // Failed is tested before Canceled, because a failed move sets both and would otherwise show
      // as cancelled.
      state.phase = download.item.state == DownloadItemImpl::State::Complete ? DownloadNotice::Phase::Done
                    : failed                                                  ? DownloadNotice::Phase::Failed
                    : download.item.state == DownloadItemImpl::State::Canceled ? DownloadNotice::Phase::Cancelled
                                                                                : DownloadNotice::Phase::Running;
      LifeToken::Watch alive = m_context.Watch();
      window->ShowDownload(state, download.target, [this, alive, guid] {
        if (alive) Cancel(guid);
      });
    }
  }
  // The client's handler is told of default downloads too, even though it did not take them.
  CefRefPtr<CefDownloadHandler> handler = m_context.Handler(&CefClient::GetDownloadHandler);
  if (!handler) return;
  CefRefPtr<DownloadItemImpl> item = new DownloadItemImpl(download.item);
  CefRefPtr<CefDownloadItemCallback> callback = new DownloadItemCallback(this, m_context.Watch(), m_context.Host(), guid);
  handler->OnDownloadUpdated(m_context.Browser()->AsBrowser(), item.get(), callback);
  item->Invalidate();
}

void PageDownloads::Forget(const std::string& guid) { m_downloads.erase(guid); }
