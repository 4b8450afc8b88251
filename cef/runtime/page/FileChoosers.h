#pragma once
// A page's file chooser (<input type=file>, Page.fileChooserOpened once intercepted):
// only after the player's own input and one at a time; the client asked (CefDialogHandler)
// or, by default, the player with the Open dialog, with the input's accept types and its
// multiple choice. The files chosen reach the input as the engine can read them (their
// Unix paths under Wine); a cancelled choice gives the input its cancel event. UI thread.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cef/runtime/page/PageContext.h"
#include "cef/runtime/page/PageEvents.h"

class FileChoosers {
 public:
  FileChoosers(PageContext& context, PageEvents& events);

  // The client's answer, on the UI thread: chooser is the one asked about.
  void Answer(int chooser, const std::vector<std::wstring>& paths);

 private:
  struct Open {
    int id = 0;
    std::string sessionId;
    int backendNodeId = 0;
    std::string objectId;  // the input, once resolved
  };

  void OnOpened(const std::string& sessionId, const nlohmann::json& params);
  void Ask(const std::string& mode, const std::string& accept);

  PageContext& m_context;
  Open m_open;            // id 0: none open
  int m_nextId = 0;
};
