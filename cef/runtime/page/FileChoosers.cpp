/*
 * Answers a page's file inputs with files the player picks. An opened chooser is resolved to its
 * input element, whose accept list is read; then the client's dialog handler is offered the
 * choice, and the window's own dialog follows if the client declines. Both routes end in Answer,
 * which sets the files or fires a cancel event. m_open holds the one chooser in progress, and its
 * id is checked at each later step, so that a late reply cannot act on another chooser.
 */
#include "cef/runtime/page/FileChoosers.h"

#include <atomic>

#include "cef/CefDialogHandler.h"
#include "cef/CefRuntime.h"
#include "cef/CefString.h"
#include "cef/RuntimeTrace.h"
#include "cef/ThreadCheck.h"
#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/window/AcceptFilter.h"

using nlohmann::json;

namespace {
const char kAcceptOf[] = "function () { return String(this.accept || ''); }";
// Browsers give a cancelled chooser's input this event.
const char kCancel[] = "function () { this.dispatchEvent(new Event('cancel', {bubbles: true})); }";

// Handed to the client, which may keep it beyond the page's life. It therefore reaches its owner
// only through the watch, and names its chooser by id.
class FileDialogCallback : public CefFileDialogCallback {
 public:
  FileDialogCallback(FileChoosers* owner, LifeToken::Watch alive, PageSessionHost* host, int chooser)
      : m_owner(owner), m_alive(alive), m_host(host), m_chooser(chooser) {}
  void Continue(const std::vector<CefString>& file_paths) override {
    std::vector<std::wstring> paths(file_paths.begin(), file_paths.end());
    Post(paths);
  }
  void Cancel() override { Post({}); }

 private:
  void Post(const std::vector<std::wstring>& paths) {
    // Only the first Continue or Cancel counts; the exchange is atomic, so two threads calling at
    // once cannot both pass.
    if (m_answered.exchange(true)) return;
    FileChoosers* owner = m_owner;
    LifeToken::Watch alive = m_alive;
    int chooser = m_chooser;
    // Goes through the host's queue even with no delay: Answer belongs to the UI thread, and a
    // client may answer while OnFileDialog is still running. The values are captured as copies
    // because this callback may be released before the task runs.
    m_host->PostDelayed([owner, alive, chooser, paths] {
      if (alive) owner->Answer(chooser, paths);
    }, 0);
  }

  FileChoosers* m_owner;
  LifeToken::Watch m_alive;
  PageSessionHost* m_host;
  int m_chooser;
  std::atomic<bool> m_answered{false};
  IMPLEMENT_REFCOUNTING(FileDialogCallback);
};
}  // namespace

FileChoosers::FileChoosers(PageContext& context, PageEvents& events) : m_context(context) {
  events.On("Page.fileChooserOpened", [this](const std::string& sessionId, const json& params) {
    OnOpened(sessionId, params);
  });
}

void FileChoosers::OnOpened(const std::string& sessionId, const json& params) {
  const int backendNodeId = static_cast<int>(JsonFields::Number(params, "backendNodeId"));
  // Without a node there is no input to give files to or to send a cancel event.
  if (backendNodeId == 0) return;
  const std::string mode = JsonFields::String(params, "mode");
  BrowserWindow* window = m_context.Browser()->Window();
  // One at a time, and only for the player's own click or key: a page that opens
  // choosers in a loop gets each cancelled.
  const bool allowed = m_open.id == 0 && window && window->HasUserActivation();
  LifeToken::Watch alive = m_context.Watch();
  // Taken even for a chooser about to be refused; it becomes the open one only once its node is
  // resolved.
  const int id = ++m_nextId;
  // Resolved for refused choosers as well, since the cancel event needs the element's object id.
  m_context.Send(sessionId, "DOM.resolveNode", {{"backendNodeId", backendNodeId}},
                 [this, alive, sessionId, backendNodeId, mode, allowed, id](bool ok, const json& result) {
                   if (!alive) return;
                   const std::string objectId =
                       ok ? JsonFields::String(JsonFields::Object(result, "object"), "objectId") : std::string();
                   if (objectId.empty()) return;
                   // The place is tested again because allowed was judged before the reply: two
                   // choosers opened in quick succession can both have found it free. The first
                   // reply takes it and the second is cancelled here.
                   if (!allowed || m_open.id != 0) {
                     RuntimeTrace::Write("file-chooser-refused");
                     m_context.Send(sessionId, "Runtime.callFunctionOn",
                                    {{"objectId", objectId}, {"functionDeclaration", kCancel}, {"silent", true}});
                     return;
                   }
                   m_open = {id, sessionId, backendNodeId, objectId};
                   m_context.Send(sessionId, "Runtime.callFunctionOn",
                                  {{"objectId", objectId}, {"functionDeclaration", kAcceptOf}, {"returnByValue", true}},
                                  [this, alive, id, mode](bool answered, const json& value) {
                                    // The chooser may have been answered and replaced while the
                                    // accept list was on its way.
                                    if (!alive || m_open.id != id) return;
                                    const json& accept = JsonFields::Field(JsonFields::Object(value, "result"), "value");
                                    // A failed read of the list only loses the filter: the dialog
                                    // is still shown, with an empty accept.
                                    Ask(mode, answered && accept.is_string() ? accept.get<std::string>() : std::string());
                                  });
                 });
}

void FileChoosers::Ask(const std::string& mode, const std::string& accept) {
  const int id = m_open.id;
  const bool multiple = mode == "selectMultiple";
  const std::vector<std::wstring> entries = AcceptFilter::Split(CefString::Utf8ToWide(accept));
  // Taken before the client is called, as its handler may bring the page down; alive is then
  // tested before any member is used.
  LifeToken::Watch alive = m_context.Watch();
  if (CefRefPtr<CefDialogHandler> handler = m_context.Handler(&CefClient::GetDialogHandler)) {
    std::vector<CefString> filters(entries.begin(), entries.end());
    CefRefPtr<CefFileDialogCallback> callback = new FileDialogCallback(this, alive, m_context.Host(), id);
    const bool handled = handler->OnFileDialog(
        m_context.Browser()->AsBrowser(),
        multiple ? CefDialogHandler::FILE_DIALOG_OPEN_MULTIPLE : CefDialogHandler::FILE_DIALOG_OPEN, CefString(),
        CefString(), filters, callback);
    // A client that returns true has taken the choice over, and the chooser stays open until its
    // callback is used.
    if (!alive || handled) return;
  }
  BrowserWindow* window = m_context.Browser()->Window();
  if (!window) {
    // No paths means a cancel, which also frees the place for the next chooser.
    Answer(id, {});
    return;
  }
  window->AskOpenFiles(AcceptFilter::DialogFilter(entries), multiple,
                       [this, alive, id](const std::vector<std::wstring>& paths) {
                         if (alive) Answer(id, paths);
                       });
}

void FileChoosers::Answer(int chooser, const std::vector<std::wstring>& paths) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "FileChoosers::Answer (UI thread)");
  // Drops answers for a chooser already settled; 0 is the id of no chooser.
  if (chooser == 0 || chooser != m_open.id) return;
  // Copied and cleared before anything is sent, so the place is free and a second answer with this
  // id finds nothing.
  const Open open = m_open;
  m_open = Open();
  if (paths.empty()) {
    m_context.Send(open.sessionId, "Runtime.callFunctionOn",
                   {{"objectId", open.objectId}, {"functionDeclaration", kCancel}, {"silent", true}});
    return;
  }
  json files = json::array();
  for (const std::wstring& path : paths) {
    const std::wstring engine = m_context.Host()->EnginePath(path);
    // A path the host has no engine form for is left out, and the others are still set.
    if (!engine.empty()) files.push_back(CefString::WideToUtf8(engine));
  }
  // Sent to the session the chooser came from, because the node id has meaning only there.
  m_context.Send(open.sessionId, "DOM.setFileInputFiles", {{"files", files}, {"backendNodeId", open.backendNodeId}});
}
