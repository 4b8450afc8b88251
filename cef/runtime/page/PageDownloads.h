#pragma once
// The page's downloads (Browser.downloadWillBegin and downloadProgress, routed to the page
// whose frame started them): only after the player's own input and at a bounded rate
// (DownloadGate); the client asked (CefDownloadHandler) or, by default, the player with
// the Save As dialog; saved by the engine under the download's id in the runtime's
// folder, then moved to the place chosen; its progress shown in the window (the
// default's notice) and told to the client. Nothing saved is ever opened. UI thread only.

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "cef/runtime/page/DownloadGate.h"
#include "cef/runtime/page/DownloadItemImpl.h"
#include "cef/runtime/page/PageContext.h"
#include "cef/runtime/page/PageEvents.h"

class PageDownloads {
 public:
  PageDownloads(PageContext& context, PageEvents& events);
  // Downloads still under way or not yet placed are cancelled: the page is gone.
  ~PageDownloads();

  // The client's callbacks (any thread) come here on the UI thread.
  void Continue(const std::string& guid, const std::wstring& path, bool showDialog);
  void Cancel(const std::string& guid);

 private:
  struct Download {
    DownloadItemImpl::Data item;
    std::wstring target;       // where it goes, once chosen
    bool byDefault = false;    // the runtime asks and shows it (no client's handler took it)
    bool asked = false;        // a place is being asked for, or was given
    bool finished = false;     // the engine has saved all of it
    bool failed = false;       // saved, but it could not be put in its place
  };

  void OnWillBegin(const nlohmann::json& params);
  void OnProgress(const nlohmann::json& params);
  void AskWhere(const std::string& guid, const std::wstring& path);
  void OnChosen(const std::string& guid, const std::wstring& path);
  // Moves the engine's file to its place once both are there.
  void Place(const std::string& guid);
  void Tell(const std::string& guid);
  void Forget(const std::string& guid);
  std::wstring EngineFile(const std::string& guid) const;
  std::wstring DefaultPath(const std::wstring& name) const;

  PageContext& m_context;
  DownloadGate m_gate;
  std::map<std::string, Download> m_downloads;  // by the engine's id
};
