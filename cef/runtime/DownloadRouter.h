#pragma once
// The engine's downloads come on the browser's own session: each is handed to the page
// whose frame began it (by the frame's id, then by the download's id for its progress).
// The engine is told at connection to save every download, under its id, in the
// runtime's folder, and to tell of each. UI thread.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cef/runtime/BrowserImpl.h"
#include "cef/runtime/protocol/ProtocolSender.h"

class DownloadRouter {
 public:
  typedef std::function<std::vector<CefRefPtr<BrowserImpl>>()> Browsers;

  explicit DownloadRouter(Browsers browsers) : m_browsers(std::move(browsers)) {}

  // A new connection (null: none); engineFolder: the folder as the engine names it.
  void Reset(ProtocolSender* engine, const std::wstring& engineFolder);
  // True when the event is a download's (handled here); a page's attach is seen, and
  // left to others.
  bool HandleEvent(const std::string& method, const nlohmann::json& params);

 private:
  CefRefPtr<BrowserImpl> OwnerOfFrame(const std::string& frameId) const;
  // The engine saves the downloads of browserContextId (empty: its default) in the folder.
  void SetUp(const std::string& browserContextId);

  Browsers m_browsers;
  ProtocolSender* m_engine = nullptr;
  std::string m_folder;  // UTF-8, as the engine names it
  std::set<std::string> m_contexts;  // told already
  std::map<std::string, CefRefPtr<BrowserImpl>> m_byGuid;  // downloads under way
};
